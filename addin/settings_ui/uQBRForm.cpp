#include "settings_ui/uQBRForm.h"

#include <algorithm>

#include "config/QBRConfig.h"
#include "rtl/SysUtils.h"
#include "vcl/ListView.h"
#include "win/Messages.h"
#include "win/Presenter.h"

// The form texts of the add-in's windows, compiled into its library.
void QbrEmbeddedResources_qbr_addin_core();

const TClassInfo* QBRHintWindowClass = nullptr;

QBR_IMPLEMENT_COMPONENT(TQBRForm);

namespace {

const TClassInfo& WithResources(const TClassInfo& cls) {
    QbrEmbeddedResources_qbr_addin_core();
    return cls;
}

}  // namespace

TQBRForm::TQBRForm(TComponent* AOwner, const TClassInfo& cls) : TForm(AOwner, WithResources(cls)) {
    pmWhatsThis = dynamic_cast<TPopupMenu*>(FindComponent("pmWhatsThis"));
    WhatsThis = dynamic_cast<TMenuItem*>(FindComponent("WhatsThis"));
    FWindowConfig = std::make_unique<TWindowConfig>(this);
}

TQBRForm::~TQBRForm() {
    SaveStateOnce();
    FWindowConfig.reset();
}

void TQBRForm::DeclareProperties(TPropertyBuilder<TQBRForm>& p) {
    p.Method("FormContextPopup", &TQBRForm::FormContextPopup);
    p.Method("WhatsThisClick", &TQBRForm::WhatsThisClick);
}

void TQBRForm::AfterConstruction() {
    if (!FConstructed) {
        LoadState();
        FConstructed = true;
    }
    TForm::AfterConstruction();
}

void TQBRForm::SaveStateOnce() {
    if (FStateSaved || !FConstructed || !FWindowConfig) return;
    FStateSaved = true;
    SaveState();
}

void TQBRForm::LoadState() {
    // Fixed dialogs open centred.
    if (BorderStyle() != bsSizeable && BorderStyle() != bsSizeToolWin) return;
    // Restored bounds stand unless the placement says to centre (first opening, or a form
    // without a minimise box).
    SetPosition(poDesigned);
    FWindowConfig->Restore();
}

void TQBRForm::SaveState() { FWindowConfig->Save(); }

void TQBRForm::LoadColumnWidths(TCustomListView& list) {
    TListColumns* columns = list.Columns();
    for (int i = 0; i < columns->Count(); ++i)
        columns->Items(i)->SetWidth(FWindowConfig->ReadValue("ColumnWidth" + std::to_string(i), columns->Items(i)->Width()));
}

void TQBRForm::SaveColumnWidths(TCustomListView& list) {
    if (!list.HandleAllocated()) return;
    TListColumns* columns = list.Columns();
    for (int i = 0; i < columns->Count(); ++i)
        FWindowConfig->WriteValue("ColumnWidth" + std::to_string(i), columns->Items(i)->Width());
}

bool TQBRForm::CustomizeHint(std::string& HintStr, bool& CanShow, THintInfo& HintInfo) {
    TControl* control = HintInfo.HintControl;
    if (control == nullptr || control->Owner() != this) return false;
    CanShow = true;
    if (QBRHintWindowClass != nullptr) HintInfo.HintWindowClass = QBRHintWindowClass;
    HintInfo.HintMaxWidth = 300;
    HintInfo.HideTimeout = Application->HintHidePause + 1000;
    // A number as hint text only carries a help context.
    int number = 0;
    if (TryStrToInt(control->Hint(), number) && number != 0) HintStr.clear();
    return true;
}

void TQBRForm::FormContextPopup(TObject*, TPoint MousePos, bool& Handled) {
    if (MousePos.X == -1 && MousePos.Y == -1) return;
    TControl* control = this;
    TPoint pt = MousePos;
    while (auto* parent = dynamic_cast<TWinControl*>(control)) {
        TControl* child = parent->ControlAtPos(pt, true, true);
        if (child == nullptr) break;
        if (dynamic_cast<TWinControl*>(child) != nullptr) pt = child->ScreenToClient(parent->ClientToScreen(pt));
        control = child;
    }
    auto* windowed = dynamic_cast<TWinControl*>(control);
    if (windowed == nullptr || windowed == this || windowed->HelpContext() == 0 || pmWhatsThis == nullptr) return;
    const TPoint screen = ClientToScreen(MousePos);
    pmWhatsThis->SetPopupComponent(windowed);
    pmWhatsThis->Popup(screen.X, screen.Y);
    Handled = true;
}

void TQBRForm::WhatsThisClick(TObject*) {
    auto* control = dynamic_cast<TWinControl*>(pmWhatsThis->PopupComponent());
    if (control == nullptr) return;
    const TPoint at = control->ClientToScreen(TPoint(0, 0));
    const auto packed = static_cast<std::uintptr_t>(MAKELONG(static_cast<WORD>(at.X), static_cast<WORD>(at.Y)));
    ::WinHelp(Handle(), HelpFile(), HELP_SETPOPUP_POS, packed);
    ::WinHelp(Handle(), HelpFile(), HELP_CONTEXTPOPUP, static_cast<std::uintptr_t>(control->HelpContext()));
}

void TQBRForm::WndProc(TMessage& Message) {
    if (Message.Msg == WM_SIZING && Message.LParam != 0) {
        auto* r = reinterpret_cast<RECT*>(Message.LParam);
        const int minWidth = Constraints()->MinWidth();
        const int minHeight = Constraints()->MinHeight();
        const WPARAM edge = Message.WParam;
        if (r->right - r->left < minWidth) {
            if (edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT)
                r->right = r->left + minWidth;
            else
                r->left = r->right - minWidth;
        }
        if (r->bottom - r->top < minHeight) {
            if (edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT)
                r->bottom = r->top + minHeight;
            else
                r->top = r->bottom - minHeight;
        }
    }
    TForm::WndProc(Message);
}
