#include "dialogs/uFrmCancel.h"

#include "lifecycle/KDLSysUtils.h"
#include "rtl/SysUtils.h"
#include "win/Presenter.h"
#include "win/Windows.h"

QBR_IMPLEMENT_COMPONENT(TFrmCancel);

TFrmCancel::TFrmCancel(TComponent* AOwner, const TClassInfo& cls) : TQBRForm(AOwner, cls) {
    btnCancel = dynamic_cast<TButton*>(FindComponent("btnCancel"));
}

TFrmCancel::~TFrmCancel() {
    SaveStateOnce();
    EnableDisabledWindows();
}

void TFrmCancel::DeclareProperties(TPropertyBuilder<TFrmCancel>& p) {
    p.Method("btnCancelClick", &TFrmCancel::btnCancelClick);
}

void TFrmCancel::DisableOtherWindows() {
    if (!FDisabledWindows.empty()) EnableDisabledWindows();
    HWND self = Handle();
    const BOOL ok = EnumThreadWindows(GetCurrentThreadId(), [this, self](HWND window) {
        if (window != self && IsWindowVisible(window) && IsWindowEnabled(window)) {
            EnableWindow(window, FALSE);
            FDisabledWindows.insert(FDisabledWindows.begin(), window);
        }
        return true;
    });
    if (!ok) {
        EnableDisabledWindows();
        throw Exception("The windows of the thread could not be listed");
    }
}

void TFrmCancel::EnableDisabledWindows() {
    std::vector<HWND> windows;
    windows.swap(FDisabledWindows);
    // A window destroyed meanwhile is skipped.
    for (HWND window : windows)
        if (IsWindow(window)) EnableWindow(window, TRUE);
}

void TFrmCancel::ShowCancel() {
    DisableOtherWindows();
    Show();
}

void TFrmCancel::HideCancel() {
    EnableDisabledWindows();
    Hide();
}

bool TFrmCancel::IsCancelled() {
    Application->ProcessMessages();
    return FCancelled;
}

void TFrmCancel::btnCancelClick(TObject*) {
    if (ShowMessageBox("Are you sure you want to cancel this operation?", MB_YESNO | MB_ICONQUESTION, 0) == IDYES)
        FCancelled = true;
}
