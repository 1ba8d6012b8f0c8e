#include "ProjectManager.h"

#include "rtl/SysUtils.h"

QBR_IMPLEMENT_CLASS(TProjectManagerForm);
QBR_IMPLEMENT_CLASS(TTypeLibEditForm);

TProjectManagerForm::TProjectManagerForm(TComponent* AOwner) : TForm(AOwner) {
    SetName("ProjectManagerForm");
    SetCaption("Project Manager");
    SetPosition(poDesigned);
    SetBounds(700, 100, 300, 400);

    FStatusBar = new TStatusBar(this);
    FStatusBar->SetName("StatusBar");
    FStatusBar->SetParent(this);
    FStatusBar->SetAlign(alBottom);
    FStatusBar->SetSimplePanel(true);

    FTree = new TListBox(this);
    FTree->SetName("ProjectTree");
    FTree->SetParent(this);
    FTree->SetAlign(alClient);
    FTree->OnClick = [this](TObject*) { Selected(); };

    FPopupMenu = new TPopupMenu(this);
    FPopupMenu->SetName("PopupMenu1");
    // The IDE builds its pop-up afresh at every pop-up, so entries others append do not pile up.
    FPopupMenu->OnPopup = [this](TObject*) { RebuildPopup(); };
    RebuildPopup();
    FTree->SetPopupMenu(FPopupMenu);
}

TProjectManagerForm::~TProjectManagerForm() {
    DoDestroy();
    Destroying();
    DestroyComponents();
}

void TProjectManagerForm::RebuildPopup() {
    FPopupMenu->Items()->Clear();
    struct TEntry {
        const char* Name;
        const char* Caption;
    };
    const TEntry entries[] = {{"OpenItem", "&Open"}, {"AddItem", "&Add..."}, {"RemoveItem", "&Remove File..."},
                              {"N1", "-"},           {"SaveItem", "&Save"}};
    for (const TEntry& e : entries) {
        auto* item = new TMenuItem(this);
        item->SetName(e.Name);
        item->SetCaption(e.Caption);
        if (std::string(e.Caption) != "-") {
            const std::string command = e.Name;
            item->OnClick = [this, command](TObject*) {
                if (OnCommand) OnCommand(command.substr(0, command.size() - 4), SelectedFile());
            };
        }
        FPopupMenu->Items()->Add(item);
    }
}

void TProjectManagerForm::SetProjects(const std::string& groupFileName, const std::vector<TProjectManagerEntry>& projects,
                                      const std::string& activeProject) {
    const std::string selected = SelectedFile();
    FTree->Items()->Clear();
    FLineFiles.clear();
    auto add = [this](const std::string& text, const std::string& file) {
        FTree->Items()->Add(text);
        FLineFiles.push_back(file);
    };
    add(groupFileName.empty() ? "ProjectGroup1" : ExtractFileName(groupFileName), "");
    for (const TProjectManagerEntry& p : projects) {
        add(std::string(SameText(p.FileName, activeProject) ? "* " : "  ") + ExtractFileName(p.FileName), p.FileName);
        for (const std::string& f : p.Files) add("    " + ExtractFileName(f), f);
    }
    if (selected.empty() || !SelectFile(selected)) {
        FTree->SetItemIndex(-1);
        FStatusBar->SetSimpleText("");
    }
}

bool TProjectManagerForm::SelectFile(const std::string& fileName) {
    for (size_t i = 0; i < FLineFiles.size(); ++i) {
        if (!FLineFiles[i].empty() && SameText(FLineFiles[i], fileName)) {
            FTree->SetItemIndex(static_cast<int>(i));
            Selected();
            return true;
        }
    }
    return false;
}

std::string TProjectManagerForm::SelectedFile() const {
    const int i = FTree->ItemIndex();
    return i >= 0 && i < static_cast<int>(FLineFiles.size()) ? FLineFiles[static_cast<size_t>(i)] : std::string();
}

void TProjectManagerForm::Selected() {
    const std::string file = SelectedFile();
    FStatusBar->SetSimpleText(file);
    if (OnSelect) OnSelect(file);
}

TTypeLibEditForm::TTypeLibEditForm(TComponent* AOwner, const std::string& fileName) : TForm(AOwner), FFileName(fileName) {
    SetCaption(ExtractFileName(fileName));
    SetPosition(poDesigned);
    SetBounds(250, 150, 500, 350);
}
