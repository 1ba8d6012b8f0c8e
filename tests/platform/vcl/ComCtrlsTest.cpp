#include "vcl/ComCtrls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vcl/FormResource.h"
#include "vcl/Forms.h"
#include "vcl/Presenter.h"
#include "win/Keyboard.h"
#include "win/VirtualKeys.h"

namespace {

const TCanvasOp* FindText(const TCanvas& canvas, const std::string& text) {
    for (const auto& op : canvas.Operations()) {
        if ((op.Kind == coTextOut || op.Kind == coTextRect) && op.Text == text) return &op;
    }
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Status bars

class StatusBars : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 500, 300);
        bar = new TStatusBar(form.get());
        bar->SetParent(form.get());
        bar->Panels()->Add()->SetWidth(100);
        bar->Panels()->Items(0)->SetText("Line 1");
        bar->Panels()->Add()->SetWidth(80);
        bar->Panels()->Items(1)->SetText("Insert");
        form->HandleNeeded();
    }
    std::unique_ptr<TForm> form;
    TStatusBar* bar = nullptr;
};

TEST_F(StatusBars, PanelsLieSideBySideAndTheLastReachesTheEdge) {
    bar->Panels()->Add()->SetWidth(10);
    EXPECT_EQ(bar->PanelRect(0).Left, 0);
    EXPECT_EQ(bar->PanelRect(1).Left, 100);
    EXPECT_EQ(bar->PanelRect(1).Right, 180);
    EXPECT_EQ(bar->PanelRect(2).Right, bar->ClientWidth());
    bar->Perform(WM_PAINT);
    ASSERT_NE(FindText(*bar->Canvas(), "Insert"), nullptr);
    EXPECT_EQ(FindText(*bar->Canvas(), "Insert")->From.X, 102);
}

TEST_F(StatusBars, AnOwnerDrawnPanelIsDrawnByWhoeverSubclassedTheBar) {
    // An inserted owner-drawn panel, drawn from a replaced window procedure as the editor hook does.
    TStatusPanel* panel = bar->Panels()->Insert(1);
    panel->SetStyle(psOwnerDraw);
    panel->SetWidth(153);
    panel->SetText("Checked out");
    std::vector<UINT> drawn;
    TWindowProc old = GetWindowProc(bar->Handle());
    SetWindowProc(bar->Handle(), [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == CN_DRAWITEM) {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(l);
            if (dis->itemID == static_cast<UINT>(panel->Index())) {
                drawn.push_back(dis->itemID);
                TCanvas* c = TCanvas::FromHandle(dis->hDC);
                TRect r(dis->rcItem.left, dis->rcItem.top, dis->rcItem.right, dis->rcItem.bottom);
                c->Brush()->SetColor(clBtnFace);
                c->TextRect(r, r.Left + 1, r.Top + 3, panel->Text());
                c->Pen()->SetColor(clBtnShadow);
                for (int i = 0; i <= 3; ++i) {
                    c->MoveTo(r.Right - 12 + i, r.Bottom - 5 - i);
                    c->LineTo(r.Right - 5 - i, r.Bottom - 5 - i);
                }
                return 1;
            }
        }
        return CallWindowProc(old, h, m, w, l);
    });
    bar->Repaint();
    ProcessPendingMessages();
    bar->Perform(WM_PAINT);
    ASSERT_FALSE(drawn.empty());
    const TCanvasOp* text = FindText(*bar->Canvas(), "Checked out");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->From.X, 101);
    EXPECT_EQ(text->Brush.Color, clBtnFace);
    int lines = 0;
    for (const auto& op : bar->Canvas()->Operations()) {
        if (op.Kind == coLineTo) {
            EXPECT_EQ(op.Pen.Color, clBtnShadow);
            EXPECT_EQ(op.To.X - op.From.X, 7 - 2 * lines);
            ++lines;
        }
    }
    EXPECT_EQ(lines, 4);
    // The text panels around it are drawn by the bar.
    EXPECT_NE(FindText(*bar->Canvas(), "Line 1"), nullptr);
    EXPECT_EQ(FindText(*bar->Canvas(), "Insert")->From.X, 255);
    SetWindowProc(bar->Handle(), old);
}

TEST_F(StatusBars, WithoutASubclassTheDrawEventDrawsAndSimpleTextHidesThePanels) {
    bar->Panels()->Items(1)->SetStyle(psOwnerDraw);
    std::vector<TRect> rects;
    bar->OnDrawPanel = [&](TStatusBar* sb, TStatusPanel* p, const TRect& r) {
        rects.push_back(r);
        sb->Canvas()->TextOut(r.Left, r.Top, "drawn " + p->Text());
    };
    bar->Perform(WM_PAINT);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].Left, 100);
    EXPECT_NE(FindText(*bar->Canvas(), "drawn Insert"), nullptr);

    bar->SetSimpleText("C:\\Projects\\Unit1.pas");
    bar->SetSimplePanel(true);
    rects.clear();
    bar->Perform(WM_PAINT);
    EXPECT_TRUE(rects.empty());
    EXPECT_NE(FindText(*bar->Canvas(), "C:\\Projects\\Unit1.pas"), nullptr);
    EXPECT_EQ(FindText(*bar->Canvas(), "Line 1"), nullptr);
    EXPECT_EQ(TTextRenderer::RenderControl(*bar), "TStatusBar = \"C:\\Projects\\Unit1.pas\" (simple text)\n");
}

TEST_F(StatusBars, TheApplicationsLongHintsReachTheActiveFormsAutoHintBar) {
    struct Case {
        const char* name;
        bool autoHint;
        bool simplePanel;
        bool onHint;
        const char* firstPanel;  // afterwards
        const char* simpleText;
    };
    const Case cases[] = {
        {"panels: the first one shows it", true, false, false, "Checks the file in", ""},
        {"simple-text mode: the simple text", true, true, false, "Line 1", "Checks the file in"},
        {"an OnHint handler shows it itself", true, false, true, "Line 1", ""},
        {"without AutoHint nothing", false, false, false, "Line 1", ""},
    };
    form->Show();
    ASSERT_EQ(Screen->ActiveForm(), form.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->OnHint = nullptr;
        Application->SetHint("");
        bar->Panels()->Items(0)->SetText("Line 1");
        bar->SetSimpleText("");
        bar->SetAutoHint(c.autoHint);
        bar->SetSimplePanel(c.simplePanel);
        std::string seen;
        if (c.onHint) bar->OnHint = [&](TObject*) { seen = Application->Hint(); };
        Application->SetHint("Checks the file in");
        EXPECT_EQ(bar->Panels()->Items(0)->Text(), c.firstPanel);
        EXPECT_EQ(bar->SimpleText(), c.simpleText);
        EXPECT_EQ(bar->SimplePanel(), c.simplePanel);
        EXPECT_EQ(seen, c.onHint ? "Checks the file in" : "");
    }
    // A bar without panels uses its simple text.
    bar->OnHint = nullptr;
    bar->SetAutoHint(true);
    bar->SetSimplePanel(false);
    bar->Panels()->Clear();
    Application->SetHint("Shows the history");
    EXPECT_EQ(bar->SimpleText(), "Shows the history");

    // Another form active: the main form's bar takes it, while the main form shows.
    TForm other(nullptr);
    other.Show();
    ASSERT_EQ(Screen->ActiveForm(), &other);
    Application->SetMainForm(form.get());
    Application->SetHint("Gets the file");
    EXPECT_EQ(bar->SimpleText(), "Gets the file");
    form->Hide();
    Application->SetHint("Checks the file out");
    EXPECT_EQ(bar->SimpleText(), "Gets the file");
    Application->SetMainForm(nullptr);
    Application->SetHint("");
}

// ---------------------------------------------------------------------------------------------
// List views

class OwnerDataList : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 400, 300);
        lv = new TListView(form.get());
        lv->SetParent(form.get());
        lv->SetBounds(0, 0, 350, 0);
        lv->SetViewStyle(vsReport);
        lv->SetOwnerData(true);
        lv->SetMultiSelect(true);
        lv->SetRowSelect(true);
        TListColumn* name = lv->Columns()->Add();
        name->SetCaption("Name");
        name->SetWidth(225);
        TListColumn* status = lv->Columns()->Add();
        status->SetCaption("Status");
        status->SetWidth(120);
        // Room for five rows below the header.
        lv->SetHeight(lv->HeaderHeight() + 5 * lv->RowHeight());
        lv->OnData = [this](TObject*, TListItem* item) {
            fetched.push_back(item->Index());
            item->SetCaption("File" + std::to_string(item->Index()) + ".pas");
            item->SubItems()->Add(item->Index() % 2 ? "Checked out" : "Checked in");
            item->SetImageIndex(7);
        };
        lv->OnDataHint = [this](TObject*, int from, int to) { hints.emplace_back(from, to); };
        lv->OnSelectItem = [this](TObject*, TListItem* item, bool selected) {
            selections.push_back((selected ? "+" : "-") + std::to_string(item->Index()));
        };
        lv->Items()->SetCount(20);
        form->HandleNeeded();
    }
    void Click(int index, WPARAM keys = 0) {
        TRect r = lv->ItemRect(index, drBounds);
        lv->Perform(WM_LBUTTONDOWN, keys | MK_LBUTTON, MAKEPOINTLPARAM(r.Left + 30, r.Top + 2));
        lv->Perform(WM_LBUTTONUP, keys, MAKEPOINTLPARAM(r.Left + 30, r.Top + 2));
    }
    std::unique_ptr<TForm> form;
    TListView* lv = nullptr;
    std::vector<int> fetched;
    std::vector<std::pair<int, int>> hints;
    std::vector<std::string> selections;
};

TEST_F(OwnerDataList, PaintingAsksForTheVisibleRowsOnlyAfterAHint) {
    lv->Perform(WM_PAINT);
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0], std::make_pair(0, 5));
    for (int i : fetched) EXPECT_LE(i, 5);
    EXPECT_NE(FindText(*lv->Canvas(), "File3.pas"), nullptr);
    EXPECT_NE(FindText(*lv->Canvas(), "Checked out"), nullptr);
    EXPECT_EQ(FindText(*lv->Canvas(), "File9.pas"), nullptr);
    EXPECT_NE(FindText(*lv->Canvas(), "Status"), nullptr);  // the header

    hints.clear();
    lv->Scroll(0, 10 * lv->RowHeight());
    EXPECT_EQ(lv->TopIndex(), 10);
    lv->Perform(WM_PAINT);
    EXPECT_EQ(hints[0], std::make_pair(10, 15));
    EXPECT_NE(FindText(*lv->Canvas(), "File12.pas"), nullptr);
    // Scrolling stops where the last row is at the bottom.
    lv->Scroll(0, 100 * lv->RowHeight());
    EXPECT_EQ(lv->TopIndex(), 15);
    lv->Scroll(0, -100 * lv->RowHeight());
    EXPECT_EQ(lv->TopIndex(), 0);
}

TEST_F(OwnerDataList, ClicksAndKeysSelectAndReportEveryChange) {
    Click(2);
    EXPECT_EQ(selections, (std::vector<std::string>{"+2"}));
    Click(4, MK_CONTROL);
    Click(2, MK_CONTROL);
    EXPECT_EQ(selections, (std::vector<std::string>{"+2", "+4", "-2"}));
    selections.clear();
    // The range runs from the row clicked last with Ctrl.
    Click(6, MK_SHIFT);
    EXPECT_EQ(lv->SelCount(), 5);
    EXPECT_EQ(lv->Selected()->Index(), 2);
    EXPECT_EQ(lv->ItemFocused()->Index(), 6);
    selections.clear();
    lv->Perform(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(lv->SelCount(), 1);
    EXPECT_TRUE(lv->IsSelected(7));
    EXPECT_EQ(selections, (std::vector<std::string>{"-2", "-3", "-4", "-5", "-6", "+7"}));
    lv->Perform(WM_KEYDOWN, VK_END);
    EXPECT_TRUE(lv->IsSelected(19));
    EXPECT_EQ(lv->TopIndex(), 15);  // scrolled into view
    // Fewer rows drop the selection of those that went; a click below the last row clears it.
    lv->Items()->SetCount(3);
    EXPECT_EQ(lv->SelCount(), 0);
    Click(1);
    lv->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKEPOINTLPARAM(10, lv->ItemRect(4, drBounds).Top + 1));
    EXPECT_EQ(lv->SelCount(), 0);
}

TEST_F(OwnerDataList, TypingAsksTheOwnerToFindACaption) {
    struct Find {
        TItemFind kind;
        std::string text;
        int start;
        bool wrap;
    };
    std::vector<Find> finds;
    lv->OnDataFind = [&](TObject*, TItemFind kind, const std::string& text, const TPoint&, void*, int start,
                         TSearchDirection, bool wrap, int& index) {
        finds.push_back({kind, text, start, wrap});
        index = text == "F" ? 12 : -1;
    };
    Click(3);
    lv->Perform(WM_CHAR, 'F');
    ASSERT_EQ(finds.size(), 1u);
    EXPECT_EQ(finds[0].kind, ifPartialString);
    EXPECT_EQ(finds[0].start, 4);
    EXPECT_TRUE(finds[0].wrap);
    EXPECT_TRUE(lv->IsSelected(12));
    EXPECT_FALSE(lv->IsSelected(3));
    EXPECT_EQ(lv->TopIndex(), 8);
    // Within a second the typed letters add up and the search includes the focused row.
    AdvanceClock(200);
    lv->Perform(WM_CHAR, 'i');
    EXPECT_EQ(finds[1].text, "Fi");
    EXPECT_EQ(finds[1].start, 12);
    EXPECT_TRUE(lv->IsSelected(12));  // nothing found: unchanged
    AdvanceClock(1500);
    lv->Perform(WM_CHAR, 'x');
    EXPECT_EQ(finds[2].text, "x");
}

TEST_F(OwnerDataList, CustomDrawSetsTheFontColourOfARow) {
    lv->OnCustomDrawItem = [](TCustomListView* sender, TListItem* item, TCustomDrawState, bool&) {
        if (item->Index() == 1) sender->Canvas()->Font()->SetColor(clGrayText);
    };
    lv->Perform(WM_PAINT);
    const TCanvasOp* grey = FindText(*lv->Canvas(), "File1.pas");
    const TCanvasOp* plain = FindText(*lv->Canvas(), "File2.pas");
    ASSERT_NE(grey, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(grey->Font.Color, clGrayText);
    EXPECT_EQ(plain->Font.Color, clWindowText);
    // Sub-items of the row share its colour.
    EXPECT_EQ(FindText(*lv->Canvas(), "Checked out")->Font.Color, clGrayText);
    // A handler that skips a row's default drawing leaves it out.
    lv->OnCustomDrawItem = [](TCustomListView*, TListItem* item, TCustomDrawState, bool& defaultDraw) {
        defaultDraw = item->Index() != 2;
    };
    lv->Perform(WM_PAINT);
    EXPECT_EQ(FindText(*lv->Canvas(), "File2.pas"), nullptr);
    EXPECT_NE(FindText(*lv->Canvas(), "File3.pas"), nullptr);
}

TEST_F(OwnerDataList, BoundsBeginAtTheStateImageOnlyWithFullRowSelection) {
    TImageList state(form.get());
    state.SetWidth(15);
    state.SetHeight(15);
    TImageList small(form.get());
    lv->SetStateImages(&state);
    lv->SetSmallImages(&small);
    TRect sel = lv->ItemRect(0, drSelectBounds);
    EXPECT_EQ(sel.Left, 0);
    EXPECT_EQ(sel.Right, 345);
    lv->SetRowSelect(false);
    sel = lv->ItemRect(0, drSelectBounds);
    EXPECT_EQ(sel.Left, 15);
    EXPECT_EQ(sel.Right, 225);
    EXPECT_EQ(lv->ItemRect(0, drIcon), TRect(15, sel.Top, 31, sel.Bottom));
    EXPECT_EQ(lv->Items()->Item(3)->Position().Y, lv->HeaderHeight() + 3 * lv->RowHeight());
    // Without full-row selection a press on a sub-item hits no row.
    EXPECT_EQ(lv->IndexAt(300, lv->HeaderHeight() + 1), -1);
    EXPECT_EQ(lv->IndexAt(100, lv->HeaderHeight() + 1), 0);
}

TEST_F(OwnerDataList, HeaderClicksAndHeaderImages) {
    TImageList small(form.get());
    small.SetName("imglImages");
    TBitmap strip;
    strip.SetSize(16 * 17, 16);
    small.Add(&strip, nullptr);
    lv->SetSmallImages(&small);
    std::vector<std::string> clicked;
    lv->OnColumnClick = [&](TObject*, TListColumn* c) { clicked.push_back(c->Caption()); };
    lv->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKEPOINTLPARAM(260, 3));
    lv->ClickColumn(0);
    EXPECT_EQ(clicked, (std::vector<std::string>{"Status", "Name"}));
    lv->Column(1)->SetImageIndex(16);
    lv->Perform(WM_PAINT);
    bool headerImage = false;
    for (const auto& op : lv->Canvas()->Operations())
        if (op.Kind == coDrawImage && op.ImageIndex == 16 && op.Rect.Top < lv->HeaderHeight()) headerImage = true;
    EXPECT_TRUE(headerImage);
    EXPECT_THROW(lv->ClickColumn(5), EInvalidOperation);
}

TEST_F(OwnerDataList, ItsTextRenderingShowsOnlyTheRowsInView) {
    lv->Items()->SetCount(100000);
    lv->Scroll(0, 40 * lv->RowHeight());
    fetched.clear();
    TControlDescription d;
    lv->Describe(d);
    // The five rows in view and the one cut at the bottom, as painting fetches them.
    ASSERT_EQ(d.Items.size(), 6u);
    EXPECT_EQ(d.Items.front().Text, "File40.pas");
    EXPECT_LE(fetched.size(), 2 * d.Items.size());
    for (int i : fetched) EXPECT_TRUE(i >= 40 && i <= 45) << i;
    EXPECT_NE(std::find(d.Notes.begin(), d.Notes.end(), "rows 41 to 46 of 100000"), d.Notes.end());
}

// A descendant that takes the notifications over, as a virtual list does.
class TTestVirtualList : public TCustomListView {
public:
    explicit TTestVirtualList(TComponent* owner) : TCustomListView(owner) {}
    std::vector<std::string> log;
    bool OwnerDataFetch(TListItem* item, TItemRequest) override {
        item->SetCaption("Row" + std::to_string(item->Index()));
        item->SetStateIndex(item->Index() % 4);
        return true;
    }
    int OwnerDataFind(TItemFind, const std::string& text, const TPoint&, void*, int start, TSearchDirection,
                      bool) override {
        log.push_back("find " + text + " from " + std::to_string(start));
        return 1;
    }

protected:
    void WndProc(TMessage& m) override {
        if (m.Msg == CN_NOTIFY && reinterpret_cast<NMHDR*>(m.LParam)->code == LVN_ITEMCHANGED) {
            auto* nm = reinterpret_cast<NMLISTVIEW*>(m.LParam);
            log.push_back("changed " + std::to_string(nm->iItem) + " " + std::to_string(nm->uOldState) + "->" +
                          std::to_string(nm->uNewState));
            return;
        }
        TCustomListView::WndProc(m);
    }
};

TEST(ListViewDescendants, TakeOverFetchFindAndItemChanged) {
    TForm form(nullptr);
    auto* lv = new TTestVirtualList(&form);
    lv->SetParent(&form);
    lv->SetViewStyle(vsReport);
    lv->SetOwnerData(true);
    lv->Columns()->Add()->SetCaption("Name");
    TImageList state(&form);
    lv->SetStateImages(&state);
    lv->Items()->SetCount(3);
    form.HandleNeeded();
    int selected = 0;
    lv->OnSelectItem = [&](TObject*, TListItem*, bool) { ++selected; };
    lv->SelectIndex(2, true);
    lv->Perform(WM_CHAR, 'R');
    EXPECT_EQ(lv->log, (std::vector<std::string>{"changed 2 0->2", "find R from 0", "changed 2 2->0",
                                                 "changed 1 0->2", "changed 1 2->3"}));
    EXPECT_EQ(selected, 0);
    TControlDescription d;
    lv->Describe(d);
    ASSERT_EQ(d.Items.size(), 3u);
    EXPECT_EQ(d.Items[1].Text, "Row1");
    EXPECT_EQ(d.Items[1].Checked, 1);
    EXPECT_EQ(d.Items[2].Checked, 2);
}

TEST(ListViews, RowsOfTheirOwnAsATable) {
    TForm form(nullptr);
    auto* lv = new TListView(&form);
    lv->SetName("lvFiles");
    lv->SetParent(&form);
    lv->SetViewStyle(vsReport);
    lv->SetMultiSelect(true);
    for (const char* c : {"Name", "Type"}) lv->Columns()->Add()->SetCaption(c);
    for (const char* f : {"C:\\src\\a.pas", "C:\\src\\res", "C:\\src\\b.dfm"}) {
        TListItem* it = lv->Items()->Add();
        it->SetCaption(f);
        it->SubItems()->Add(std::string(f).find('.') == std::string::npos ? "Directory" : "File");
    }
    std::vector<std::string> deleted;
    lv->OnDeletion = [&](TObject*, TListItem* it) { deleted.push_back(it->Caption()); };
    lv->Items()->Item(0)->SetSelected(true);
    lv->Items()->Item(2)->SetSelected(true);
    EXPECT_EQ(TTextRenderer::RenderControl(*lv),
              "TListView lvFiles = \"Name (50) | Type (50)\" (multiple selection)\n"
              "    > C:\\src\\a.pas | File\n"
              "      C:\\src\\res | Directory\n"
              "    > C:\\src\\b.dfm | File\n");
    // Removing the selected rows, last first.
    for (int i = lv->Items()->Count() - 1; i >= 0; --i)
        if (lv->Items()->Item(i)->Selected()) lv->Items()->Delete(i);
    EXPECT_EQ(deleted, (std::vector<std::string>{"C:\\src\\b.dfm", "C:\\src\\a.pas"}));
    ASSERT_EQ(lv->Items()->Count(), 1);
    EXPECT_EQ(lv->Items()->Item(0)->Index(), 0);
    EXPECT_EQ(lv->SelCount(), 0);
    lv->Items()->SetCount(5);  // a count is for owner-data lists; others keep their rows
    EXPECT_EQ(lv->Items()->Count(), 1);
}

// ---------------------------------------------------------------------------------------------
// Hot-key fields

TEST(HotKeys, CombinationsWithoutAModifierAreNotAccepted) {
    THotKey hk(nullptr);
    struct Case {
        WORD key;
        TShiftState shift;
        TShortCut defaultRules;  // invalid: none and Shift alone, Alt added to them
        TShortCut noModifier;    // the same invalid keys, nothing to replace them with
    };
    const Case cases[] = {
        {'A', {}, static_cast<TShortCut>('A' | scAlt), 0},
        {'A', {ssShift}, static_cast<TShortCut>('A' | scShift | scAlt), 0},
        {'A', {ssCtrl}, static_cast<TShortCut>('A' | scCtrl), static_cast<TShortCut>('A' | scCtrl)},
        {VK_F5, {ssCtrl, ssShift}, static_cast<TShortCut>(VK_F5 | scCtrl | scShift),
         static_cast<TShortCut>(VK_F5 | scCtrl | scShift)},
        {'Q', {ssAlt}, static_cast<TShortCut>('Q' | scAlt), static_cast<TShortCut>('Q' | scAlt)},
        {VK_CONTROL, {ssCtrl}, 0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(hk.Accept(c.key, c.shift), c.defaultRules) << c.key;
    hk.SetModifiers({});
    for (const auto& c : cases) EXPECT_EQ(hk.Accept(c.key, c.shift), c.noModifier) << c.key;
}

TEST(HotKeys, TypingIntoTheFieldChangesItOnlyForAcceptedKeys) {
    TForm form(nullptr);
    auto* hk = new THotKey(&form);
    hk->SetParent(&form);
    hk->SetModifiers({});
    hk->SetHotKey(0);
    int changes = 0;
    hk->OnChange = [&](TObject*) { ++changes; };
    ResetKeyboard();
    hk->Perform(WM_KEYDOWN, 'K');
    EXPECT_EQ(hk->HotKey(), 0);
    EXPECT_EQ(hk->Text(), "None");
    SetKeyDown(VK_SHIFT, true);
    hk->Perform(WM_KEYDOWN, 'K');
    EXPECT_EQ(hk->HotKey(), 0);
    SetKeyDown(VK_CONTROL, true);
    hk->Perform(WM_KEYDOWN, 'K');
    EXPECT_EQ(hk->HotKey(), static_cast<TShortCut>('K' | scCtrl | scShift));
    EXPECT_EQ(hk->Text(), "Shift+Ctrl+K");
    EXPECT_EQ(changes, 1);
    ResetKeyboard();
    hk->Perform(WM_KEYDOWN, VK_BACK);
    EXPECT_EQ(hk->HotKey(), 0);
    EXPECT_EQ(changes, 2);
}

// ---------------------------------------------------------------------------------------------
// Tool bars, page controls, animations

TEST(ToolBars, NewButtonsAtTheLeftTakeTheFirstPlace) {
    TForm form(nullptr);
    auto* bar = new TToolBar(&form);
    bar->SetParent(&form);
    TImageList images(&form);
    TBitmap strip;
    strip.SetSize(64, 16);
    images.Add(&strip, nullptr);
    bar->SetImages(&images);
    std::vector<TToolButton*> made;
    for (const char* name : {"Undo", "CheckIn", "CheckOut", "Get"}) {
        auto* b = new TToolButton(&form);
        b->SetName(name);
        b->SetParent(bar);
        made.push_back(b);
    }
    ASSERT_EQ(bar->ButtonCount(), 4);
    EXPECT_EQ(bar->Buttons(0)->Name(), "Get");
    EXPECT_EQ(bar->Buttons(3)->Name(), "Undo");
    EXPECT_EQ(bar->Buttons(1)->Left(), 23);
    // A button moved right of another goes after it.
    made[3]->SetLeft(50);
    EXPECT_EQ(bar->Buttons(2)->Name(), "Get");
    delete made[1];
    EXPECT_EQ(bar->ButtonCount(), 3);
    EXPECT_EQ(bar->Buttons(2)->Left(), 46);

    made[0]->SetImageIndex(3);
    made[0]->Perform(WM_PAINT);
    ASSERT_FALSE(made[0]->Canvas()->Operations().empty());
    EXPECT_EQ(made[0]->Canvas()->Operations().back().Kind, coDrawImage);
    EXPECT_EQ(made[0]->Canvas()->Operations().back().ImageIndex, 3);
}

TEST(ToolBars, CheckButtonsOfAGroupStayExclusive) {
    TForm form(nullptr);
    auto* bar = new TToolBar(&form);
    bar->SetParent(&form);
    std::vector<TToolButton*> b;
    for (int i = 0; i < 3; ++i) {
        b.push_back(new TToolButton(&form));
        b.back()->SetLeft(100 * i);
        b.back()->SetParent(bar);
        b.back()->SetStyle(tbsCheck);
        b.back()->SetGrouped(true);
    }
    b[0]->Click();
    b[2]->Click();
    EXPECT_FALSE(b[0]->Down());
    EXPECT_TRUE(b[2]->Down());
    b[2]->Click();  // a group keeps one down
    EXPECT_TRUE(b[2]->Down());
}

TEST(PageControls, TabsShowOnePageAndMayBeRefused) {
    TForm form(nullptr);
    auto* pc = new TPageControl(&form);
    pc->SetParent(&form);
    std::vector<TTabSheet*> pages;
    for (const char* c : {"General", "Advanced", "Providers"}) {
        auto* p = new TTabSheet(&form);
        p->SetCaption(c);
        p->SetPageControl(pc);
        pages.push_back(p);
    }
    EXPECT_EQ(pc->ActivePage(), pages[0]);
    EXPECT_FALSE(pages[1]->Visible());
    bool allow = false;
    int changes = 0;
    pc->OnChanging = [&](TObject*, bool& a) { a = allow; };
    pc->OnChange = [&](TObject*) { ++changes; };
    EXPECT_FALSE(pc->SelectTab(2));
    EXPECT_EQ(pc->ActivePageIndex(), 0);
    allow = true;
    EXPECT_TRUE(pc->SelectTab(2));
    EXPECT_EQ(pc->ActivePage(), pages[2]);
    EXPECT_TRUE(pages[2]->Visible());
    EXPECT_FALSE(pages[0]->Visible());
    EXPECT_EQ(changes, 1);
    pages[1]->SetPageIndex(0);
    EXPECT_EQ(pc->Pages(0), pages[1]);
    delete pages[2];
    EXPECT_EQ(pc->PageCount(), 2);
    EXPECT_EQ(pc->ActivePage(), pages[0]);
    TControlDescription d;
    pc->Describe(d);
    ASSERT_EQ(d.Items.size(), 2u);
    EXPECT_EQ(d.Items[0].Text, "Advanced");
    EXPECT_TRUE(d.Items[1].Selected);
}

TEST(Animations, PlayOnlyWithSomethingToPlay) {
    TAnimate ani(nullptr);
    EXPECT_THROW(ani.SetActive(true), EInvalidOperation);
    int starts = 0;
    ani.OnStart = [&](TObject*) { ++starts; };
    ani.SetCommonAVI(aviCopyFile);
    ani.SetActive(true);
    ani.SetActive(true);
    EXPECT_TRUE(ani.Active());
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(TTextRenderer::RenderControl(ani), "TAnimate = \"aviCopyFile\" (playing)\n");
    ani.Stop();
    EXPECT_FALSE(ani.Active());
}

TEST(CommonControlForms, CollectionsAndReferencesReadFromAFormText) {
    TDfmObject tree = ParseDfm(R"(object FrmItemList: TForm
  object pgcOptions: TPageControl
    ActivePage = tabsAdvanced
    object tabsGeneral: TTabSheet
      Caption = 'General'
      object hkeyOperation: THotKey
        HotKey = 0
        InvalidKeys = [hcNone, hcShift]
        Modifiers = []
      end
    end
    object tabsAdvanced: TTabSheet
      Caption = 'Advanced'
    end
  end
  object lvFileList: TListView
    Columns = <
      item
        Caption = 'Name'
        Width = 225
      end
      item
        Caption = 'Status'
        Width = 120
      end>
    HideSelection = False
    MultiSelect = True
    RowSelect = True
    SmallImages = imglImages
    ViewStyle = vsReport
  end
  object sbStatus: TStatusBar
    Panels = <
      item
        Width = 100
      end
      item
        Style = psOwnerDraw
        Width = 153
      end>
    SimplePanel = False
  end
  object imglImages: TImageList
  end
  object tbMain: TToolBar
    Images = imglImages
    object tbGet: TToolButton
      Left = 0
      ImageIndex = 0
    end
    object tbCheckOut: TToolButton
      Left = 23
      ImageIndex = 1
    end
  end
  object aniCopying: TAnimate
    CommonAVI = aviCopyFiles
  end
end
)");
    TDfmLoader loader;
    std::unique_ptr<TComponent> form(loader.Load(tree, nullptr));
    ASSERT_NE(form, nullptr);
    auto* lv = dynamic_cast<TListView*>(form->FindComponent("lvFileList"));
    ASSERT_NE(lv, nullptr);
    ASSERT_EQ(lv->Columns()->Count(), 2);
    EXPECT_EQ(lv->Column(1)->Width(), 120);
    EXPECT_EQ(lv->SmallImages(), form->FindComponent("imglImages"));
    EXPECT_FALSE(lv->HideSelection());
    auto* sb = dynamic_cast<TStatusBar*>(form->FindComponent("sbStatus"));
    ASSERT_EQ(sb->Panels()->Count(), 2);
    EXPECT_EQ(sb->Panels()->Items(1)->Style(), psOwnerDraw);
    auto* pc = dynamic_cast<TPageControl*>(form->FindComponent("pgcOptions"));
    EXPECT_EQ(pc->PageCount(), 2);
    EXPECT_EQ(pc->ActivePage(), form->FindComponent("tabsAdvanced"));
    auto* hk = dynamic_cast<THotKey*>(form->FindComponent("hkeyOperation"));
    EXPECT_EQ(hk->HotKey(), 0);
    EXPECT_EQ(hk->Modifiers().Bits(), 0u);
    auto* bar = dynamic_cast<TToolBar*>(form->FindComponent("tbMain"));
    ASSERT_EQ(bar->ButtonCount(), 2);
    EXPECT_EQ(bar->Buttons(0)->Name(), "tbGet");
    EXPECT_EQ(dynamic_cast<TAnimate*>(form->FindComponent("aniCopying"))->CommonAVI(), aviCopyFiles);
    // And back to text.
    std::string text = WriteDfm(ComponentToDfm(form.get()));
    EXPECT_NE(text.find("Style = psOwnerDraw"), std::string::npos);
    EXPECT_NE(text.find("object tbCheckOut: TToolButton"), std::string::npos);
}

TEST_F(OwnerDataList, FreedImageListsAreForgottenByTheView) {
    auto* small = new TImageList(nullptr);
    auto* state = new TImageList(nullptr);
    lv->SetSmallImages(small);
    lv->SetStateImages(state);
    delete small;
    delete state;
    EXPECT_EQ(lv->SmallImages(), nullptr);
    EXPECT_EQ(lv->StateImages(), nullptr);
    lv->Perform(WM_PAINT);  // draws without the freed lists
}
