#include "Person.h"

#include "Keys.h"
#include "rtl/SysUtils.h"
#include "vcl/Presenter.h"
#include "win/Keyboard.h"
#include "win/VirtualKeys.h"

namespace {

constexpr UINT WM_QUEUEDPRESS = WM_USER + 0x51;

void PressAt(TWinControl& control, UINT down, UINT up, WPARAM keys, TPoint p) {
    const LPARAM at = MAKEPOINTLPARAM(p.X, p.Y);
    SendMessage(control.Handle(), down, keys | (down == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON), at);
    SendMessage(control.Handle(), up, keys, at);
}

int RowState(TCustomListView& list, int row) { return list.Items()->Item(row)->StateIndex(); }

// A control of the form by caption (accelerators ignored) or component name, depth first.
TControl* FindByCaptionOrName(TWinControl& parent, const std::string& name) {
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* c = parent.Controls(i);
        if (SameText(c->Name(), name) || SameText(RemoveAccelerators(c->Caption()), name)) return c;
        if (auto* w = dynamic_cast<TWinControl*>(c))
            if (TControl* found = FindByCaptionOrName(*w, name)) return found;
    }
    return nullptr;
}

}  // namespace

int FindListRow(TCustomListView& list, const std::string& text) {
    const int count = list.Items()->Count();
    if (text.size() > 1 && text[0] == '@') {
        const int n = StrToIntDef(text.substr(1), 0);
        if (n >= 1 && n <= count) return n - 1;
        throw Exception(Format("%s has no row %s (%d rows)", list.Name().c_str(), text.c_str(), count));
    }
    for (int i = 0; i < count; ++i) {
        const std::string caption = list.Items()->Item(i)->Caption();
        if (SameText(caption, text) || MatchesPattern(caption, text)) return i;
    }
    throw Exception(list.Name() + " has no row \"" + text + "\"");
}

void ClickListCheckBox(TCustomListView& list, int row) {
    list.MakeIndexVisible(row, false);
    const TRect r = list.ItemRect(row, drBounds);
    PressAt(list, WM_LBUTTONDOWN, WM_LBUTTONUP, 0, TPoint(r.Left + 4, (r.Top + r.Bottom) / 2));
    Application->ProcessMessages();
}

void TickListRow(TCustomListView& list, int row, bool ticked) {
    if ((RowState(list, row) == 1) == ticked) return;
    ClickListCheckBox(list, row);
    if ((RowState(list, row) == 1) != ticked)
        throw Exception("the row \"" + list.Items()->Item(row)->Caption() + "\" cannot be " +
                        (ticked ? "ticked" : "unticked"));
}

void SelectListRows(TCustomListView& list, const std::vector<int>& rows) {
    for (size_t k = 0; k < rows.size(); ++k) {
        list.MakeIndexVisible(rows[k], false);
        const TRect r = list.ItemRect(rows[k], drLabel);
        // On the caption, clear of the check box.
        PressAt(list, WM_LBUTTONDOWN, WM_LBUTTONUP, k == 0 ? 0 : MK_CONTROL,
                TPoint(std::max(r.Left + 8, 24), (r.Top + r.Bottom) / 2));
    }
    Application->ProcessMessages();
}

void PressKey(TWinControl& control, WORD key, bool shift, bool ctrl) {
    TKeyStroke k;
    k.Key = key;
    k.Shift = shift;
    k.Ctrl = ctrl;
    TypeKey(control.Handle(), k);
}

void TypeIntoForm(TCustomForm& form, const std::string& keys) {
    TWinControl* target = form.ActiveControl();
    if (HWND focus = GetFocus()) {
        TWinControl* focused = FindControl(focus);
        if (focused != nullptr && GetParentForm(focused) == &form) target = focused;
    }
    TypeKeys((target != nullptr ? target : &form)->Handle(), keys);
}

void SelectPage(TPageControl& pages, const std::string& page) {
    for (int i = 0; i < pages.PageCount(); ++i) {
        TTabSheet* sheet = pages.Pages(i);
        if (!SameText(sheet->Name(), page) && !SameText(RemoveAccelerators(sheet->Caption()), page)) continue;
        if (!sheet->TabVisible()) throw Exception("the page " + page + " has no tab");
        if (!pages.SelectTab(i)) throw Exception(pages.Name() + " did not change to " + page);
        Application->ProcessMessages();
        return;
    }
    throw Exception(pages.Name() + " has no page " + page);
}

void EnterHotKey(THotKey& field, TShortCut shortCut) {
    if (!field.CanFocus()) throw Exception(field.Name() + " cannot take the focus");
    field.SetFocus();
    TKeyStroke k;
    k.Key = static_cast<WORD>(shortCut & 0xFF);
    k.Shift = (shortCut & scShift) != 0;
    k.Ctrl = (shortCut & scCtrl) != 0;
    k.Alt = (shortCut & scAlt) != 0;
    TypeKey(field.Handle(), k);
}

void LeaveControl(TWinControl& control) {
    if (!control.Focused()) {
        if (!control.CanFocus()) throw Exception(control.Name() + " cannot take the focus");
        control.SetFocus();
    }
    PressKey(control, VK_TAB);
    if (!control.Focused()) return;
    if (TCustomForm* form = GetParentForm(&control)) ::SetFocus(form->Handle());
    Application->ProcessMessages();
}

void RightClick(TControl& control) { RightClick(control, TPoint(control.Width() / 2, control.Height() / 2)); }

void RightClick(TControl& control, TPoint clientPoint) {
    if (auto* w = dynamic_cast<TWinControl*>(&control)) {
        PressAt(*w, WM_RBUTTONDOWN, WM_RBUTTONUP, 0, clientPoint);
    } else {
        TWinControl* parent = control.Parent();
        if (parent == nullptr) throw Exception(control.Name() + " is not placed on a window");
        PressAt(*parent, WM_RBUTTONDOWN, WM_RBUTTONUP, 0,
                TPoint(control.Left() + clientPoint.X, control.Top() + clientPoint.Y));
    }
    Application->ProcessMessages();
}

// ---------------------------------------------------------------------------------------------

TModelessPress::TModelessPress(std::string windowPattern, std::string button, std::string textPattern)
    : FWindowPattern(std::move(windowPattern)), FButton(std::move(button)), FTextPattern(std::move(textPattern)) {
    FWindow = AllocateHWnd([this](TMessage& m) {
        if (m.Msg == WM_QUEUEDPRESS) {
            TControl* target = FTarget;
            FTarget = nullptr;
            FPressed = true;
            if (target != nullptr && target->Enabled()) target->Click();
            return;
        }
        m.Result = DefWindowProc(FWindow, m.Msg, m.WParam, m.LParam);
    });
    FHook = SetWindowsHookEx(
        WH_CALLWNDPROCRET,
        [this](int code, WPARAM wParam, LPARAM lParam) {
            // Looking at the window sends messages of its own.
            if (code == HC_ACTION && !FQueued && !FWatching) {
                FWatching = true;
                try {
                    Watch(reinterpret_cast<CWPRETSTRUCT*>(lParam)->hwnd);
                } catch (...) {
                    FWatching = false;
                    throw;
                }
                FWatching = false;
            }
            return CallNextHookEx(FHook, code, wParam, lParam);
        },
        nullptr, 0);
}

TModelessPress::~TModelessPress() {
    if (FHook != nullptr) UnhookWindowsHookEx(FHook);
    DeallocateHWnd(FWindow);
}

std::string TModelessPress::Describe() const {
    return "press " + FButton + " of " + FWindowPattern + (FTextPattern.empty() ? "" : " when " + FTextPattern);
}

void TModelessPress::Watch(HWND window) {
    TWinControl* control = window != nullptr ? FindControl(window) : nullptr;
    TCustomForm* form = control != nullptr ? GetParentForm(control) : nullptr;
    if (form == nullptr || form->Modal() || !form->Visible() || !IsWindowEnabled(form->Handle())) return;
    if (!MatchesPattern(form->Caption(), FWindowPattern) && !SameText(form->ClassName(), FWindowPattern) &&
        !SameText(form->Name(), FWindowPattern))
        return;
    if (!FTextPattern.empty() && !MatchesPattern(TTextRenderer::RenderForm(*form), "*" + FTextPattern + "*")) return;
    TControl* button = FindByCaptionOrName(*form, FButton);
    if (button == nullptr || !button->Enabled()) return;
    FTarget = button;
    FQueued = true;
    PostMessage(FWindow, WM_QUEUEDPRESS, 0, 0);
}
