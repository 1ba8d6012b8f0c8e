#pragma once
// The IDE's project manager window ("TProjectManagerForm"): the project group, its projects and
// their files, one line each; the pop-up menu "PopupMenu1" and a status bar whose simple text
// is the full name of the selected file.
#include <functional>
#include <string>
#include <vector>

#include "vcl/ComCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

struct TProjectManagerEntry {
    std::string FileName;               // the project file
    std::vector<std::string> Files;     // its files, full names
};

class TProjectManagerForm : public TForm {
    QBR_CLASS(TProjectManagerForm, TForm)
public:
    explicit TProjectManagerForm(TComponent* AOwner);
    ~TProjectManagerForm() override;

    TListBox* Tree() const { return FTree; }
    TStatusBar* StatusBar() const { return FStatusBar; }
    TPopupMenu* PopupMenu1() const { return FPopupMenu; }

    // Shows the group (empty: none) with its projects; the active project is marked in bold
    // (here: a leading "*"). Keeps the selection when the selected file is still listed.
    void SetProjects(const std::string& groupFileName, const std::vector<TProjectManagerEntry>& projects,
                     const std::string& activeProject);
    // Selects a listed file or project by full name (letter case ignored); false when not listed.
    bool SelectFile(const std::string& fileName);
    // The selected line's full file name; "" when nothing or the group line is selected.
    std::string SelectedFile() const;

    // The person chose one of the pop-up menu's own commands for the selected file.
    std::function<void(const std::string& command, const std::string& fileName)> OnCommand;
    std::function<void(const std::string& fileName)> OnSelect;

private:
    void Selected();
    void RebuildPopup();
    TListBox* FTree = nullptr;
    TStatusBar* FStatusBar = nullptr;
    TPopupMenu* FPopupMenu = nullptr;
    std::vector<std::string> FLineFiles;  // per line of the tree
};

// The type-library editor ("TTypeLibEditForm") of a type library.
class TTypeLibEditForm : public TForm {
    QBR_CLASS(TTypeLibEditForm, TForm)
public:
    TTypeLibEditForm(TComponent* AOwner, const std::string& fileName);
    const std::string& FileName() const { return FFileName; }

private:
    std::string FFileName;
};
