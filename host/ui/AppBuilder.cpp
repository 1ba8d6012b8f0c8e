#include "AppBuilder.h"

#include "OpenProjectDialog.h"
#include "rtl/SysUtils.h"
#include "win/VirtualKeys.h"

QBR_IMPLEMENT_CLASS(TAppBuilder);

std::string IdeDisplayName(TIdeKind kind) { return kind == idkCBuilder ? "C++Builder 6" : "Delphi 6"; }

TAppBuilder::TAppBuilder(TComponent* AOwner, TIdeKind kind) : TForm(AOwner), FKind(kind) {
    SetName("AppBuilder");
    SetCaption(IdeDisplayName(kind));
    SetPosition(poDesigned);
    SetBounds(0, 0, 1024, 100);
    BuildImages();
    BuildCommands();
    BuildMenu();
    BuildToolBar();
    FOpenFileDialog = new TOpenDialog(this);
    FOpenFileDialog->SetName("OpenFileDialog");
    FOpenFileDialog->SetTitle("Open");
    FOpenFileDialog->SetFilter(kind == idkCBuilder
                                   ? "C++Builder file (*.cpp;*.h;*.bpr;*.bpk;*.bpg)|*.cpp;*.h;*.bpr;*.bpk;*.bpg|Any file (*.*)|*.*"
                                   : "Delphi file (*.pas;*.dpr;*.dpk;*.bpg)|*.pas;*.dpr;*.dpk;*.bpg|Any file (*.*)|*.*");
    FOpenFileDialog->SetOptions({ofHideReadOnly, ofFileMustExist, ofEnableSizing});
}

TAppBuilder::~TAppBuilder() {
    DoDestroy();
    Destroying();
    DestroyComponents();
}

void TAppBuilder::BuildImages() {
    FImageList = new TImageList(this);
    FImageList->SetName("ImageList1");
    FImageList->SetWidth(16);
    FImageList->SetHeight(16);
    // A few plain glyphs so that the IDE's commands have images of their own before any add-in
    // adds more.
    const TColor colours[] = {clYellow, clBlue, clGreen, clRed, clNavy};
    for (TColor c : colours) {
        TBitmap bmp;
        bmp.SetSize(16, 16);
        for (int y = 2; y < 14; ++y)
            for (int x = 2; x < 14; ++x) bmp.SetPixel(x, y, c);
        FImageList->AddMasked(&bmp, clWhite);
    }
}

TCommandAction* TAppBuilder::AddCommand(const std::string& name, const std::string& caption, const std::string& hint,
                                        TShortCut shortCut, int image) {
    auto* a = new TCommandAction(this);
    a->SetName(name);
    a->SetCaption(caption);
    a->SetHint(hint);
    a->SetShortCut(shortCut);
    a->SetImageIndex(image);
    a->SetActionList(FActionList);
    return a;
}

void TAppBuilder::BuildCommands() {
    FActionList = new TActionList(this);
    FActionList->SetName("ActionList1");
    FActionList->SetImages(FImageList);
    auto notify = [this](const std::string& name) {
        return [this, name](TObject*) {
            if (OnCommand) OnCommand(name);
        };
    };
    struct TDef {
        const char* Name;
        const char* Caption;
        const char* Hint;
        TShortCut Key;
        int Image;
    };
    const TDef defs[] = {
        {"FileNewUnitCommand", "New &Unit", "New Unit", 0, -1},
        {"FileOpenCommand", "&Open...", "Open", 0, 0},
        {"FileOpenProjectCommand", "Open Pro&ject...", "Open Project", static_cast<TShortCut>(scCtrl | VK_F11), 1},
        {"FileSaveCommand", "&Save", "Save", static_cast<TShortCut>(scCtrl | 'S'), 2},
        {"FileSaveAsCommand", "Save &As...", "Save As", 0, -1},
        {"FileSaveAllCommand", "Sav&e All", "Save All", static_cast<TShortCut>(scShift | scCtrl | 'S'), -1},
        {"FileCloseCommand", "&Close", "Close", 0, -1},
        {"FileCloseAllCommand", "C&lose All", "Close All", 0, -1},
        {"FileExitCommand", "E&xit", "Exit", 0, -1},
        {"EditLockControlsCommand", "Loc&k Controls", "Lock Controls", 0, -1},
        {"ViewPrjMgrCommand", "&Project Manager", "Project Manager", static_cast<TShortCut>(scCtrl | scAlt | VK_F11), 3},
        {"ViewMessagesCommand", "&Messages", "Messages", 0, -1},
        {"ViewStandardCommand", "&Standard", "Standard", 0, -1},
        {"ProjectAddCommand", "&Add to Project...", "Add to Project", static_cast<TShortCut>(scShift | VK_F11), 4},
        {"ProjectRemoveCommand", "&Remove from Project...", "Remove from Project", 0, -1},
        {"ToolsOptionsCommand", "&Environment Options...", "Environment Options", 0, -1},
        {"HelpAboutCommand", "&About...", "About", 0, -1},
    };
    for (const TDef& d : defs) AddCommand(d.Name, d.Caption, d.Hint, d.Key, d.Image)->OnExecute = notify(d.Name);

    Command("FileOpenCommand")->OnExecute = [this](TObject*) { OpenFileExecute(); };
    Command("FileOpenProjectCommand")->OnExecute = [this](TObject*) { OpenProjectExecute(); };
    Command("FileExitCommand")->OnExecute = [this](TObject*) { Close(); };
    Command("ViewPrjMgrCommand")->OnExecute = [this](TObject*) {
        if (OnViewProjectManager) OnViewProjectManager();
    };
    Command("ViewMessagesCommand")->OnExecute = [this](TObject*) {
        if (OnViewMessages) OnViewMessages();
    };
    TCommandAction* lock = Command("EditLockControlsCommand");
    lock->OnExecute = [this, lock](TObject*) {
        lock->SetChecked(!lock->Checked());
        if (OnLockControls) OnLockControls(lock->Checked());
    };
    TCommandAction* standard = Command("ViewStandardCommand");
    standard->OnExecute = [this](TObject*) {
        if (FStandardToolBar) FStandardToolBar->SetVisible(!FStandardToolBar->Visible());
    };
    standard->OnUpdate = [this, standard](TObject*) {
        standard->SetChecked(FStandardToolBar != nullptr && FStandardToolBar->Visible());
    };
}

TMenuItem* TAppBuilder::AddItem(TMenuItem* parent, const std::string& name, const std::string& caption,
                                TCommandAction* action) {
    auto* item = new TMenuItem(this);
    item->SetName(name);
    item->SetCaption(caption);
    if (action) item->SetAction(action);
    parent->Add(item);
    return item;
}

void TAppBuilder::BuildMenu() {
    FMainMenu = new TMainMenu(this);
    FMainMenu->SetName("MainMenu1");
    FMainMenu->SetImages(FImageList);
    TMenuItem* root = FMainMenu->Items();

    TMenuItem* file = AddItem(root, "FileMenu", "&File");
    AddItem(file, "FileNewUnitItem", "", Command("FileNewUnitCommand"));
    AddItem(file, "FileOpenItem", "", Command("FileOpenCommand"));
    AddItem(file, "FileOpenProjectItem", "", Command("FileOpenProjectCommand"));
    AddItem(file, "N1", "-");
    AddItem(file, "FileSaveItem", "", Command("FileSaveCommand"));
    AddItem(file, "FileSaveAsItem", "", Command("FileSaveAsCommand"));
    AddItem(file, "FileSaveAllItem", "", Command("FileSaveAllCommand"));
    AddItem(file, "FileCloseItem", "", Command("FileCloseCommand"));
    AddItem(file, "FileCloseAllItem", "", Command("FileCloseAllCommand"));
    AddItem(file, "N2", "-");
    AddItem(file, "FileExitItem", "", Command("FileExitCommand"));

    TMenuItem* edit = AddItem(root, "EditMenu", "&Edit");
    // The item's own click toggles the lock: whoever takes the click over chains to it.
    TCommandAction* lock = Command("EditLockControlsCommand");
    TMenuItem* lockItem = AddItem(edit, "EditLockControlsItem", "", lock);
    lockItem->OnClick = [lock](TObject*) { lock->Execute(); };

    TMenuItem* view = AddItem(root, "ViewMenu", "&View");
    AddItem(view, "ViewPrjMgrItem", "", Command("ViewPrjMgrCommand"));
    AddItem(view, "ViewMessagesItem", "", Command("ViewMessagesCommand"));
    TMenuItem* toolbars = AddItem(view, "ViewToolbarsItem", "&Toolbars");
    AddItem(toolbars, "ViewStandardItem", "", Command("ViewStandardCommand"));

    TMenuItem* project = AddItem(root, "ProjectMenu", "&Project");
    AddItem(project, "ProjectAddItem", "", Command("ProjectAddCommand"));
    AddItem(project, "ProjectRemoveItem", "", Command("ProjectRemoveCommand"));

    TMenuItem* tools = AddItem(root, "ToolsMenu", "&Tools");
    AddItem(tools, "ToolsOptionsItem", "", Command("ToolsOptionsCommand"));

    TMenuItem* help = AddItem(root, "HelpMenu", "&Help");
    AddItem(help, "HelpAboutItem", "", Command("HelpAboutCommand"));
    SetMenuComponent(FMainMenu);
}

void TAppBuilder::BuildToolBar() {
    FStandardToolBar = new TToolBar(this);
    FStandardToolBar->SetName("StandardToolBar");
    FStandardToolBar->SetCaption("Standard");
    FStandardToolBar->SetParent(this);
    FStandardToolBar->SetBounds(0, 0, 200, 26);
    FStandardToolBar->SetImages(FImageList);
    FStandardToolBar->SetDockSite(false);
    FStandardToolBar->SetDragKind(dkDock);
    FStandardToolBar->SetDragMode(dmAutomatic);
    FStandardToolBar->SetShowHint(true);
    FStandardToolBar->Constraints()->SetMinHeight(22);
    FStandardToolBar->Constraints()->SetMinWidth(23);
    // Each new button goes first, so the bar reads in the order listed.
    const char* const commands[] = {"ViewPrjMgrCommand", "FileSaveCommand", "FileOpenProjectCommand", "FileOpenCommand"};
    for (const char* name : commands) {
        auto* button = new TToolButton(this);
        button->SetName(std::string(name).substr(0, std::string(name).size() - 7) + "Button");
        button->SetParent(FStandardToolBar);
        button->SetAction(Command(name));
    }
}

TToolBar* TAppBuilder::ToolBar(const std::string& name) const {
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* bar = dynamic_cast<TToolBar*>(Components(i)); bar && SameText(bar->Name(), name)) return bar;
    return nullptr;
}

TCommandAction* TAppBuilder::Command(const std::string& name) const {
    auto* a = dynamic_cast<TCommandAction*>(FindComponent(name));
    if (a == nullptr) throw EComponentError("the IDE has no command " + name);
    return a;
}

bool TAppBuilder::ControlsLocked() const { return Command("EditLockControlsCommand")->Checked(); }

void TAppBuilder::OpenFileExecute() {
    if (FOpenFileDialog->Execute() && OnOpenFile) {
        for (int i = 0; i < FOpenFileDialog->Files()->Count(); ++i) OnOpenFile(FOpenFileDialog->Files()->Strings(i));
    }
}

void TAppBuilder::OpenProjectExecute() {
    // The dialog's title is the command's hint, as add-ins that watch for the dialog expect.
    const std::string file = ExecuteOpenProjectDialog(this, GetShortHint(Command("FileOpenProjectCommand")->Hint()));
    if (!file.empty() && OnOpenProject) OnOpenProject(file);
}
