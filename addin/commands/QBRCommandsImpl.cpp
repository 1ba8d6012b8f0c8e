#include "commands/QBRCommandsImpl.h"

#include <memory>

#include "config/QBRConfig.h"
#include "lifecycle/KDLSysUtils.h"
#include "settings_ui/uFrmAbout.h"
#include "settings_ui/uFrmOptions.h"
#include "vcl/Forms.h"
#include "win/Presenter.h"

void TQBRCommandsImpl::ShowOptions() {
    TOptionsChanges changes;
    {
        std::unique_ptr<TFrmOptions> dialog(NewForm<TFrmOptions>(nullptr));
        if (dialog->ShowModal() != mrOk) return;
        changes = dialog->Changes();
    }
    if (changes.Contains(ocShortCuts) && GlobalMenuManager) GlobalMenuManager->RebindKeys();
    if (changes.Contains(ocMenuVisibility) && GlobalMenuManager) GlobalMenuManager->ApplyMenuOptions();
    if (changes.Contains(ocProviders) && GlobalProviderManager) GlobalProviderManager->ReloadSettings();
    if (changes.Contains(ocProviderMessages) && GlobalMsgLog) GlobalMsgLog->ApplyOptions();
    if (GlobalConfig != nullptr) GlobalConfig->Save();
}

void TQBRCommandsImpl::ShowHelpContents() {
    // There is no help program to start by name: the IDE's own help shows the file.
    TCustomForm* ide = Application->MainForm();
    ::WinHelp(ide != nullptr ? ide->Handle() : Application->Handle(), ProductHelpFile, HELP_CONTENTS, 0);
}

void TQBRCommandsImpl::ShowAbout() {
    std::unique_ptr<TFrmAbout> about(NewForm<TFrmAbout>(nullptr));
    about->ShowModal();
}
