#pragma once
// The IDE's main window: the main menu, the IDE's action list and image list, the tool bars and
// the File Open dialog component, all owned by the form and found by name as add-ins expect.
#include <functional>
#include <string>

#include "vcl/ActnList.h"
#include "vcl/ComCtrls.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "vcl/ImgList.h"
#include "vcl/Menus.h"

enum TIdeKind { idkDelphi, idkCBuilder };

// "Delphi 6" or "C++Builder 6".
std::string IdeDisplayName(TIdeKind kind);

class TAppBuilder : public TForm {
    QBR_CLASS(TAppBuilder, TForm)
public:
    TAppBuilder(TComponent* AOwner, TIdeKind kind);
    ~TAppBuilder() override;

    TIdeKind Kind() const { return FKind; }
    TMainMenu* MainMenu() const { return FMainMenu; }
    TActionList* ActionList() const { return FActionList; }
    TImageList* ImageList() const { return FImageList; }
    TOpenDialog* OpenFileDialog() const { return FOpenFileDialog; }
    // A tool bar of the form by name ("StandardToolBar"), letter case ignored; nullptr.
    TToolBar* ToolBar(const std::string& name) const;
    // One of the IDE's commands ("FileOpenCommand"); raises EComponentError naming a missing one.
    TCommandAction* Command(const std::string& name) const;
    // The designer's controls are locked (Edit | Lock Controls).
    bool ControlsLocked() const;

    // What the commands do beyond the window layer; unset ones do nothing.
    std::function<void(const std::string& fileName)> OnOpenFile;
    std::function<void(const std::string& fileName)> OnOpenProject;
    std::function<void(const std::string& command)> OnCommand;  // FileSave, FileSaveAs, ...
    std::function<void(bool locked)> OnLockControls;
    // Shows the project manager / the message view.
    std::function<void()> OnViewProjectManager;
    std::function<void()> OnViewMessages;


private:
    TCommandAction* AddCommand(const std::string& name, const std::string& caption, const std::string& hint,
                               TShortCut shortCut, int image);
    TMenuItem* AddItem(TMenuItem* parent, const std::string& name, const std::string& caption,
                       TCommandAction* action = nullptr);
    void BuildImages();
    void BuildCommands();
    void BuildMenu();
    void BuildToolBar();
    void OpenFileExecute();
    void OpenProjectExecute();
    TIdeKind FKind;
    TMainMenu* FMainMenu = nullptr;
    TActionList* FActionList = nullptr;
    TImageList* FImageList = nullptr;
    TOpenDialog* FOpenFileDialog = nullptr;
    TToolBar* FStandardToolBar = nullptr;
};
