#pragma once
// A modeless window with a Cancel button that disables the other windows of the thread while it
// is shown; the provider learns of a confirmed cancel at its next cancel query.
#include <string>
#include <vector>

#include "settings_ui/uQBRForm.h"
#include "vcl/StdCtrls.h"

class TFrmCancel : public TQBRForm {
    QBR_CLASS(TFrmCancel, TQBRForm)
public:
    explicit TFrmCancel(TComponent* AOwner) : TFrmCancel(AOwner, TFrmCancel::ClassInfo) {}
    ~TFrmCancel() override;
    static void DeclareProperties(TPropertyBuilder<TFrmCancel>& p);

    // Disables the other windows and shows this one modelessly.
    virtual void ShowCancel();
    // Re-enables the windows it disabled and hides.
    virtual void HideCancel();
    // Processes the pending window messages, then answers whether a cancel was confirmed.
    bool IsCancelled();
    void btnCancelClick(TObject* Sender);

    // The windows this window disabled, newest first.
    const std::vector<HWND>& DisabledWindows() const { return FDisabledWindows; }
    bool Cancelled() const { return FCancelled; }
    TButton* btnCancel = nullptr;

protected:
    TFrmCancel(TComponent* AOwner, const TClassInfo& cls);
    void DisableOtherWindows();
    void EnableDisabledWindows();

private:
    std::vector<HWND> FDisabledWindows;
    bool FCancelled = false;
};
