#pragma once
// Acts as the user of the IDE, for tests and the command language: opens files and projects,
// brings editors to the front, types keys into the edit control's window (so whoever subclassed
// it sees every key), saves, renames, adds and removes files, changes and moves forms, selects
// components, picks menu items, pops up menus and switches between applications. Dialogs and
// message boxes are answered by whatever presenter is installed (a TScriptedPresenter in tests).
//
// Files are named as the user names them: absolute, or relative to the driver's folder.
// Every verb raises EHostError (or the IDE's own error) with a readable reason when it fails.
#include <string>
#include <vector>

#include "core/IDE.h"

class TPopupMenu;

class TIDEDriver {
public:
    explicit TIDEDriver(THostIDE& ide, std::string folder = "");

    THostIDE& IDE() const { return FIDE; }
    std::string FullName(const std::string& fileName) const;

    // Files and projects.
    THostModule* OpenFile(const std::string& fileName);
    THostProject* OpenProject(const std::string& fileName, bool newGroup = false);
    // Closes the file's module; without force a modified module asks to be saved.
    bool Close(const std::string& fileName, bool force = false);
    void CloseAll();
    // Saves the file's module (the current module when fileName is empty).
    bool Save(const std::string& fileName = "");
    void SaveAs(const std::string& fileName, const std::string& newName);
    void Reload(const std::string& fileName);
    THostModule* NewUnit(bool withForm = true);
    void AddToProject(const std::string& fileName);
    void RemoveFromProject(const std::string& fileName);
    // An option of the active project (Project | Options).
    void SetProjectOption(const std::string& name, const std::string& value);

    // Editors and keys.
    // Brings the file's editor to the front; a source file gets its editor window activated.
    void ActivateEditor(const std::string& fileName);
    // Keys in the notation of ui/Keys.h: "ab{Enter}^V+{Ins}"; typed into the top buffer's edit
    // control and handled as the message loop would.
    void Type(const std::string& keys);
    // The top buffer's text.
    std::string Text() const;
    THostSourceEditor* TopBuffer() const;

    // The designer.
    void ShowForm(const std::string& fileName);
    // A property of a component ("" or the form's name for the form) in form-text notation.
    void ChangeForm(const std::string& fileName, const std::string& component, const std::string& property,
                    const std::string& value);
    void MoveForm(const std::string& fileName, int left, int top);
    void SelectComponent(const std::string& fileName, const std::string& component, bool add = false);

    // Menus: "File|Open..." by captions (accelerators ignored) or names, from the main menu.
    void PickMenu(const std::string& path);
    // A pop-up menu found by name on the shown forms: pops it up (the presenter picks) or, with
    // a path, opens it and clicks the item at the path.
    void Popup(const std::string& menuName, const std::string& itemPath = "");

    // Another application comes to the front, and the IDE again.
    void SwitchToOtherApplication();
    void SwitchBack();
    // Delivers every queued message.
    void RunMessageLoop();

private:
    THostModule* ModuleOf(const std::string& fileName) const;
    THostFormEditor* FormOf(const std::string& fileName) const;
    THostIDE& FIDE;
    std::string FFolder;
};

// The menu item at a path of captions or names below root ("File|Open..." or "FileMenu|FileOpenItem");
// nullptr when a step is missing.
TMenuItem* FindMenuPath(TMenuItem* root, const std::string& path);
