#pragma once
// The add-in's face in the IDE: the menu after Tools, its actions in the IDE's action list, the
// tool bar with its View command, the project manager's pop-up entries and the key binding of
// the stored short-cuts. The enabling rule of every action answers from a small cache, so the
// IDE's idle updates stay cheap.
#include <string>
#include <vector>

#include "model/QBRTypes.h"
#include "ota/ToolsAPI.h"
#include "vcl/ActnList.h"
#include "vcl/ComCtrls.h"
#include "vcl/Controls.h"
#include "vcl/Forms.h"
#include "vcl/ImgList.h"
#include "vcl/Menus.h"

// The menu data module: MnuSourceControl, alSourceControl and imglActions come from its form
// text; the handlers and the state cache are here.
class TQBRMenu : public TDataModule {
    QBR_CLASS(TQBRMenu, TDataModule)
public:
    explicit TQBRMenu(TComponent* AOwner);
    ~TQBRMenu() override;
    static void DeclareProperties(TPropertyBuilder<TQBRMenu>& p);

    TPopupMenu* MnuSourceControl() const { return FMnuSourceControl; }
    TActionList* alSourceControl() const { return FalSourceControl; }
    TImageList* imglActions() const { return FimglActions; }
    // A designed action or menu item by name; raises EComponentError naming a missing one.
    TCustomAction* Action(const std::string& name) const;
    TMenuItem* Item(const std::string& name) const;
    // What the module added to the IDE; nullptr where the IDE offered no place for it.
    TToolBar* ToolBar() const { return FToolBar; }
    TAction* ViewAction() const { return FViewAction; }
    TPopupMenu* PMPopupMenu() const { return FPMPopupMenu; }

    void ApplyMenuOptions();
    void ResetState();

    // Menu handlers.
    void MenuFirstClick(TObject* Sender);
    void MenuDropDown(TObject* Sender);
    void PMPopup(TObject* Sender);
    void PMCommandClick(TObject* Sender);

    // Action handlers, named after the action.
    void acGetCurrnetFileExecute(TObject* Sender);
    void acGetCurrnetFileUpdate(TObject* Sender);
    void acCheckoutCurrentFileExecute(TObject* Sender);
    void acCheckoutCurrentFileUpdate(TObject* Sender);
    void acCheckInCurrentFileExecute(TObject* Sender);
    void acCheckInCurrentFileUpdate(TObject* Sender);
    void acUndoCheckoutCurrentFileExecute(TObject* Sender);
    void acUndoCheckoutCurrentFileUpdate(TObject* Sender);
    void acShowDiffExecute(TObject* Sender);
    void acShowDiffUpdate(TObject* Sender);
    void acGetFilesExecute(TObject* Sender);
    void acGetFilesUpdate(TObject* Sender);
    void acCheckoutFilesExecute(TObject* Sender);
    void acCheckInFilesExecute(TObject* Sender);
    void acUndoCheckoutFilesExecute(TObject* Sender);
    void acGetUpdatedFilesExecute(TObject* Sender);
    void acCheckInModifiedExecute(TObject* Sender);
    void acRefreshStatusExecute(TObject* Sender);
    void acConnectedUpdate(TObject* Sender);
    void acSynchronizeExecute(TObject* Sender);
    void acSynchronizeUpdate(TObject* Sender);
    void acSynchronizeAllUpdate(TObject* Sender);
    void acShowHistoryExecute(TObject* Sender);
    void acShowHistoryUpdate(TObject* Sender);
    void acFilePropertiesExecute(TObject* Sender);
    void acFilePropertiesUpdate(TObject* Sender);
    void acProjectPropertiesExecute(TObject* Sender);
    void acProjectPropertiesUpdate(TObject* Sender);
    void acAddCurrentFileExecute(TObject* Sender);
    void acAddCurrentFileUpdate(TObject* Sender);
    void acAddCurrentProjectExecute(TObject* Sender);
    void acAddCurrentProjectUpdate(TObject* Sender);
    void acConnectProjectToSSExecute(TObject* Sender);
    void acConnectProjectToSSUpdate(TObject* Sender);
    void acAddFilesExecute(TObject* Sender);
    void acRemoveCurrentFileExecute(TObject* Sender);
    void acRemoveCurrentFileUpdate(TObject* Sender);
    void acRemoveFilesExecute(TObject* Sender);
    void acRemoveFilesUpdate(TObject* Sender);
    void acDatabasesExecute(TObject* Sender);
    void acShareExecute(TObject* Sender);
    void acShareUpdate(TObject* Sender);
    void acExecSourceControlExecute(TObject* Sender);
    void acExecSourceControlUpdate(TObject* Sender);
    void acOptionsExecute(TObject* Sender);
    // The plain items of Tools and Help.
    void QBRMnuCheckUpdatesClick(TObject* Sender);
    void QBRMnuWebSiteClick(TObject* Sender);
    void QBRMnuJoinListClick(TObject* Sender);
    void QBRMnuBrowseMailingListClick(TObject* Sender);
    void QBRMnuSubmitSuggestionClick(TObject* Sender);
    void QBRMnuReportBugClick(TObject* Sender);
    void QBRMnuHelpContentsClick(TObject* Sender);
    void QBRMnuHelpAboutClick(TObject* Sender);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void MoveActionsToIDE();
    void AddImages();
    void CreateToolBar();
    void CreateViewCommand();
    void HookProjectManager();
    void UnhookProjectManager();
    void RemovePMEntries();

    // The cache behind the enabling rules.
    void CheckContext();
    void DropCache();
    void EndIdlePass();
    bool HasItem();
    int Status();
    bool Connected();
    const std::string& ProjectName();
    std::string FileLabel();
    std::string ProjectLabel();
    TComPtr<IQBRProvider> ContextProvider();
    bool Can(int capability);
    // Update handlers' common form: the context check, then the rule.
    void SetEnabled(TObject* Sender, bool enabled);
    void SetCaption(TObject* Sender, const std::string& caption);

    static void RunSingle(int kind);
    static void RunList(int kind);
    static TComPtr<IQBRProject> CurrentProject();

    TPopupMenu* FMnuSourceControl = nullptr;
    TActionList* FalSourceControl = nullptr;
    TImageList* FimglActions = nullptr;
    TToolBar* FToolBar = nullptr;
    TAction* FViewAction = nullptr;
    std::vector<TMenuItem*> FPMItems;  // the pop-up entries added last

    TStatusBar* FPMStatusBar = nullptr;
    TPopupMenu* FPMPopupMenu = nullptr;
    TNotifyEvent FPMOldOnPopup;
    bool FHideDisabled = false;
    std::string FModuleFileName;
    std::string FModuleShortName;
    std::string FProjectFileName;
    bool FProjectNameValid = false;
    std::string FProjectName;
    bool FStatusValid = false;
    int FStatus = 3;
    bool FHasItem = false;
    bool FConnectedValid = false;
    bool FConnected = false;
    // The providers of the cache period: the item's, and the one in charge.
    TComPtr<IQBRProvider> FItemProvider;
    bool FContextProviderValid = false;
    TComPtr<IQBRProvider> FContextProvider;

    // One idle pass of the IDE reads the current names once: the pass runs from the
    // application's idle turn until the next message the loop takes or the next command.
    TIdleEvent FOldOnIdle;
    bool FIdleHooked = false;
    bool FIdlePass = false;
    bool FPassChecked = false;
    HHOOK FMessageHook = nullptr;
};

// The key binding handed to the IDE: the stored short-cut of each menu command.
class TQBRMenuKeyboards : public TNotifierObject<IOTAKeyboardBinding> {
public:
    explicit TQBRMenuKeyboards(TQBRMenu* menu) : FMenu(menu) {}
    TBindingType GetBindingType() override { return btPartial; }
    std::string GetDisplayName() override { return "Quillbridge"; }
    std::string GetName() override { return "Brenwick.Quillbridge"; }
    void BindKeyboard(IOTAKeyBindingServices* bindingServices) override;

private:
    TQBRMenu* FMenu;  // not owned
};

class TQBRMenuManagerImpl : public TInterfaced<IQBRMenuManager> {
public:
    // Raises EAssertionFailed when the IDE's main menu has no Tools menu.
    TQBRMenuManagerImpl();
    ~TQBRMenuManagerImpl() override;

    void ApplyMenuOptions() override;
    void RebindKeys() override;
    void ResetState() override;

    TQBRMenu* Menu() const { return FMenu.get(); }
    int KeyBindingIndex() const { return FKeyBindingIndex; }

private:
    void InsertMenu();
    void RegisterKeys();
    void UnregisterKeys();
    std::unique_ptr<TQBRMenu> FMenu;
    int FKeyBindingIndex = -1;
};

// The menu manager's step of the central manager: none in an IDE without a main menu (nothing to
// extend); a main menu without the Tools menu is reported and the add-in goes on without a menu.
TComPtr<IQBRMenuManager> NewMenuManager();
