#include "vcl/StdCtrls.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/FormResource.h"
#include "vcl/Forms.h"
#include "vcl/Presenter.h"
#include "win/Keyboard.h"
#include "win/VirtualKeys.h"

namespace {

void Type(TWinControl* c, const std::string& text) {
    for (char ch : text) c->Perform(WM_CHAR, static_cast<unsigned char>(ch));
}

}  // namespace

TEST(Buttons, EnterAndEscapePressTheDefaultAndCancelButtons) {
    TForm form(nullptr);
    auto* ok = new TButton(&form);
    ok->SetParent(&form);
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    auto* cancel = new TButton(&form);
    cancel->SetParent(&form);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    int okClicks = 0;
    ok->OnClick = [&](TObject*) { ++okClicks; };
    form.Show();
    edit->SetFocus();

    EXPECT_EQ(edit->Perform(CN_KEYDOWN, VK_RETURN), 1);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(form.ModalResult(), mrOk);
    form.SetModalResult(mrNone);
    EXPECT_EQ(edit->Perform(CN_KEYDOWN, VK_ESCAPE), 1);
    EXPECT_EQ(form.ModalResult(), mrCancel);
    // A disabled default button does not take Enter.
    form.SetModalResult(mrNone);
    ok->SetEnabled(false);
    EXPECT_EQ(edit->Perform(CN_KEYDOWN, VK_RETURN), 0);
    EXPECT_EQ(form.ModalResult(), mrNone);
    EXPECT_EQ(okClicks, 1);
    form.Hide();
}

TEST(Memos, AMemoKeepsEnterAndEscapeFromTheFormUnlessItDoesNotWantReturns) {
    struct Case {
        const char* name;
        bool wantReturns;
        bool wantTabs;
        WORD key;
        bool toTheForm;
    };
    const Case cases[] = {
        {"Enter for a new line", true, false, VK_RETURN, false},
        {"Escape for its own key handler", true, false, VK_ESCAPE, false},
        {"Tab moves on", true, false, VK_TAB, true},
        {"Tab kept with WantTabs", true, true, VK_TAB, false},
        {"Enter without WantReturns presses the default button", false, false, VK_RETURN, true},
        {"Escape without WantReturns presses the cancel button", false, false, VK_ESCAPE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TForm form(nullptr);
        auto* ok = new TButton(&form);
        ok->SetParent(&form);
        ok->SetDefault(true);
        ok->SetModalResult(mrOk);
        auto* cancel = new TButton(&form);
        cancel->SetParent(&form);
        cancel->SetCancel(true);
        cancel->SetModalResult(mrCancel);
        auto* memo = new TMemo(&form);
        memo->SetParent(&form);
        memo->SetWantReturns(c.wantReturns);
        memo->SetWantTabs(c.wantTabs);
        form.Show();
        memo->SetFocus();
        EXPECT_EQ(memo->Perform(CN_KEYDOWN, c.key), c.toTheForm ? 1 : 0);
        EXPECT_EQ(form.ModalResult() != mrNone || !memo->Focused(), c.toTheForm);
        form.Hide();
    }
}

TEST(CheckBoxes, EveryChangeOfTheTickIsAClick) {
    TForm form(nullptr);
    auto* box = new TCheckBox(&form);
    box->SetParent(&form);
    box->SetCaption("&Keep checked out");
    std::vector<bool> clicks;
    box->OnClick = [&](TObject*) { clicks.push_back(box->Checked()); };
    box->SetChecked(true);  // by code, as the options dialog loads its values
    box->SetChecked(true);
    box->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKEPOINTLPARAM(3, 3));
    box->Perform(WM_LBUTTONUP, 0, MAKEPOINTLPARAM(3, 3));
    box->Perform(WM_KEYUP, VK_SPACE);
    EXPECT_EQ(clicks, (std::vector<bool>{true, false, true}));
    box->SetAllowGrayed(true);
    box->Toggle();
    EXPECT_EQ(box->State(), cbUnchecked);
    box->Toggle();
    EXPECT_EQ(box->State(), cbGrayed);
    EXPECT_EQ(TTextRenderer::RenderControl(*box), "TCheckBox [-] \"&Keep checked out\"\n");
}

TEST(Edits, TypingRespectsReadOnlyAndMaximumLength) {
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    edit->SetMaxLength(5);
    Type(edit, "Unit1.pas");
    EXPECT_EQ(edit->Text(), "Unit1");
    EXPECT_EQ(changes, 5);
    edit->Perform(WM_CHAR, '\b');
    EXPECT_EQ(edit->Text(), "Unit");
    edit->SetText("Set by code is not limited");
    EXPECT_EQ(changes, 7);
    edit->SetReadOnly(true);
    Type(edit, "x");
    EXPECT_EQ(edit->Text(), "Set by code is not limited");
    edit->SetSelStart(4);
    edit->SetSelLength(3);
    EXPECT_EQ(edit->SelText(), "by ");
    edit->SetPasswordChar('*');
    edit->SetText("abc");
    EXPECT_EQ(TTextRenderer::RenderControl(*edit), "TEdit = \"***\" (read-only, at most 5)\n");
}

TEST(Memos, LinesAndTextStayInStep) {
    TForm form(nullptr);
    auto* memo = new TMemo(&form);
    memo->SetParent(&form);
    form.HandleNeeded();
    memo->Lines()->Add("First line");
    memo->Lines()->Add("Second");
    EXPECT_EQ(memo->Text(), "First line\r\nSecond");
    memo->SetText("One\r\nTwo\nThree\r\n");
    ASSERT_EQ(memo->Lines()->Count(), 3);
    EXPECT_EQ(memo->Lines()->Get(2), "Three");
    memo->Clear();
    memo->SetMaxLength(8);
    Type(memo, "abc\rdefgh");
    EXPECT_EQ(memo->Text(), "abc\r\ndef");
    EXPECT_EQ(memo->Lines()->Count(), 2);
    memo->SetWantReturns(false);
    memo->Clear();
    Type(memo, "a\rb");
    EXPECT_EQ(memo->Text(), "ab");
}

TEST(ComboBoxes, DropDownListsShowOnlyTheirItemsAndCarryObjects) {
    TForm form(nullptr);
    auto* combo = new TComboBox(&form);
    combo->SetParent(&form);
    combo->SetStyle(csDropDownList);
    TObject week;
    TObject day;
    combo->Items()->AddObject("Day", &day);
    combo->Items()->AddObject("Week", &week);
    int changes = 0;
    combo->OnChange = [&](TObject*) { ++changes; };
    EXPECT_EQ(combo->Text(), "");
    combo->SetItemIndex(1);
    EXPECT_EQ(combo->Text(), "Week");
    EXPECT_EQ(combo->Items()->Objects(combo->ItemIndex()), &week);
    EXPECT_EQ(changes, 0);  // code changes do not count as a choice
    combo->SetText("Month");
    EXPECT_EQ(combo->ItemIndex(), 1);
    combo->SelectItem(0);
    EXPECT_EQ(changes, 1);
    combo->Perform(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(changes, 2);
    EXPECT_THROW(combo->SelectItem(5), EInvalidOperation);
    combo->SetItemIndex(9);
    EXPECT_EQ(combo->ItemIndex(), -1);
    combo->SetStyle(csDropDown);
    combo->SetText("Fortnight");
    EXPECT_EQ(combo->Text(), "Fortnight");
    EXPECT_EQ(combo->ItemIndex(), -1);
}

TEST(ListBoxes, SortedItemsAndMultipleSelection) {
    TForm form(nullptr);
    auto* list = new TListBox(&form);
    list->SetParent(&form);
    list->SetSorted(true);
    for (const char* p : {"VSS", "ClearCase", "teamcoherence", "CVS"}) list->Items()->Add(p);
    EXPECT_EQ(list->Items()->CommaText(), "ClearCase,CVS,teamcoherence,VSS");
    EXPECT_EQ(list->SelCount(), -1);
    list->SetItemIndex(2);
    EXPECT_TRUE(list->Selected(2));
    list->SetItemIndex(0);
    EXPECT_FALSE(list->Selected(2));

    list->SetMultiSelect(true);
    list->ClearSelection();
    int clicks = 0;
    list->OnClick = [&](TObject*) { ++clicks; };
    int h = list->ItemHeight();
    list->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKEPOINTLPARAM(5, h / 2));
    list->Perform(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKEPOINTLPARAM(5, 2 * h + 1));
    EXPECT_EQ(list->SelCount(), 3);
    list->Perform(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKEPOINTLPARAM(5, h + 1));
    EXPECT_EQ(list->SelCount(), 2);
    EXPECT_FALSE(list->Selected(1));
    EXPECT_EQ(clicks, 3);
    // Deleting the selected entries from the last one keeps the others.
    for (int i = list->Items()->Count() - 1; i >= 0; --i)
        if (list->Selected(i)) list->Items()->Delete(i);
    EXPECT_EQ(list->Items()->CommaText(), "CVS,VSS");
    // The sort order holds for later additions too.
    list->Items()->Add("Perforce");
    EXPECT_EQ(list->Items()->Get(1), "Perforce");
}

TEST(ListBoxes, TheChosenEntryFollowsItsEntryWhenOthersComeAndGo) {
    struct Case {
        const char* name;
        std::function<void(TStrings*)> change;
        int chosen;  // afterwards; the list starts as ".cpp .dfm .pas" with ".dfm" chosen
    };
    const std::vector<Case> cases = {
        {"an entry before it deleted", [](TStrings* s) { s->Delete(0); }, 0},
        {"an entry after it deleted", [](TStrings* s) { s->Delete(2); }, 1},
        {"the chosen entry deleted", [](TStrings* s) { s->Delete(1); }, -1},
        {"an entry sorted in before it", [](TStrings* s) { s->Add(".bpr"); }, 2},
        {"an entry sorted in after it", [](TStrings* s) { s->Add(".res"); }, 1},
        {"an entry inserted at its place", [](TStrings* s) { s->Insert(1, ".c"); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TListBox list(nullptr);
        TComboBox combo(nullptr);
        combo.SetStyle(csDropDownList);
        for (TControlStrings* items : {list.Items(), combo.Items()}) {
            items->SetSorted(std::string(c.name).find("sorted") != std::string::npos);
            for (const char* e : {".cpp", ".dfm", ".pas"}) items->Add(e);
        }
        list.SetItemIndex(1);
        combo.SetItemIndex(1);
        c.change(list.Items());
        c.change(combo.Items());
        EXPECT_EQ(list.ItemIndex(), c.chosen);
        EXPECT_EQ(combo.ItemIndex(), c.chosen);
        EXPECT_EQ(combo.Text(), c.chosen < 0 ? "" : ".dfm");
    }
}

TEST(Labels, TheAcceleratorFocusesTheControlAndAutoSizeFollowsTheText) {
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    label->SetCaption("&Files");
    label->SetFocusControl(edit);
    form.Show();
    EXPECT_EQ(label->Perform(CM_DIALOGCHAR, 'f'), 1);
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(label->Perform(CM_DIALOGCHAR, 'x'), 0);
    int w = label->Width();
    label->SetCaption("&Files and folders");
    EXPECT_GT(label->Width(), w);
    delete edit;
    EXPECT_EQ(label->FocusControl(), nullptr);
    form.Hide();
}

TEST(StandardControls, ReadFromAFormText) {
    TDfmObject tree = ParseDfm(R"(object Frm: TForm
  Caption = 'Feature Suggestion'
  object cboxCategory: TComboBox
    Style = csDropDownList
    Items.Strings = (
      'Product Features'
      'Web Site')
    ItemIndex = 0
  end
  object memSuggestion: TMemo
    Lines.Strings = (
      'First')
    MaxLength = 2000
    ScrollBars = ssVertical
  end
  object chkbAutoCheck: TCheckBox
    Caption = 'Check for updates'
    Checked = True
  end
  object btnSubmit: TButton
    Caption = '&Submit'
    Default = True
    ModalResult = 1
  end
  object lbProviders: TListBox
    Sorted = True
    Items.Strings = (
      'b'
      'a')
  end
end
)");
    TDfmLoader loader;
    std::unique_ptr<TComponent> form(loader.Load(tree, nullptr));
    ASSERT_NE(form, nullptr);
    auto* combo = dynamic_cast<TComboBox*>(form->FindComponent("cboxCategory"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->Text(), "Product Features");
    auto* memo = dynamic_cast<TMemo*>(form->FindComponent("memSuggestion"));
    EXPECT_EQ(memo->MaxLength(), 2000);
    EXPECT_EQ(memo->Lines()->Get(0), "First");
    EXPECT_TRUE(dynamic_cast<TCheckBox*>(form->FindComponent("chkbAutoCheck"))->Checked());
    EXPECT_EQ(dynamic_cast<TButton*>(form->FindComponent("btnSubmit"))->ModalResult(), mrOk);
    EXPECT_EQ(dynamic_cast<TListBox*>(form->FindComponent("lbProviders"))->Items()->Get(0), "a");
}
