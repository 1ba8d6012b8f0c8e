#pragma once
// The panel with "&Source Control..." that the add-in fits under the IDE's Open Project and File
// Open dialogs, and the extension of the IDE's File Open dialog component that shows it there.
#include <string>

#include "settings_ui/uQBRForm.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"

class TFrmOpenDialog : public TQBRForm {
    QBR_CLASS(TFrmOpenDialog, TQBRForm)
public:
    explicit TFrmOpenDialog(TComponent* AOwner) : TFrmOpenDialog(AOwner, TFrmOpenDialog::ClassInfo) {}
    ~TFrmOpenDialog() override;
    static void DeclareProperties(TPropertyBuilder<TFrmOpenDialog>& p);

    // The panel for a dialog window, placed at its bottom; the panel frees itself when the
    // dialog's windows go.
    static TFrmOpenDialog* CreateForDialog(HWND dialog);
    // The same for the dialog of an open-dialog component while it shows.
    static TFrmOpenDialog* CreateForOpenDialog(TOpenDialog* dialog);
    // The one panel that exists, if any: while there is one, no other dialog gets a panel.
    static TFrmOpenDialog* ActivePanel();
    static bool PanelActive() { return ActivePanel() != nullptr; }
    // Frees every panel, also those waiting for their release, so that nothing of the add-in is
    // left to run once it has gone.
    static void FreePanels();

    HWND DialogWindow() const { return FDialogWindow; }
    void btnSourceSafeClick(TObject* Sender);

    // Its place is its dialog's, never one of its own.
    void LoadState() override {}
    void SaveState() override {}

    TBevel* bvlTopLine = nullptr;
    TLabel* lblOpenFromSS = nullptr;
    TButton* btnSourceSafe = nullptr;

protected:
    TFrmOpenDialog(TComponent* AOwner, const TClassInfo& cls);
    void WndProc(TMessage& Message) override;

private:
    void Setup(HWND dialog);
    HWND FDialogWindow = nullptr;
};

// Takes over the show event of the IDE's File Open dialog ("OpenFileDialog" of the main form) to
// put the panel into it; gives the event back when freed.
class TKDLOpenDialog : public TComponent {
    QBR_CLASS(TKDLOpenDialog, TComponent)
public:
    TKDLOpenDialog();
    ~TKDLOpenDialog() override;

    TOpenDialog* Dialog() const { return FDialog; }
    // The panel made at the last show while it exists.
    TFrmOpenDialog* Panel() const;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void DialogShow(TObject* Sender);
    TOpenDialog* FDialog = nullptr;
    TNotifyEvent FOldOnShow;
    TFrmOpenDialog* FPanel = nullptr;
};
