#include "settings_ui/KDLBrowseFolder.h"

#include "vcl/Dialogs.h"

bool TKDLBrowseFolderDialog::Execute() {
    BROWSEINFO info;
    info.hwndOwner = Owner;
    info.pidlRoot = Root;
    info.lpszTitle = Title;
    info.ulFlags = BIF_EDITBOX | BIF_NEWDIALOGSTYLE;
    info.lParam = reinterpret_cast<LPARAM>(this);
    // Once the browser is up, it opens at Directory.
    info.lpfn = [](HWND window, UINT msg, LPARAM, LPARAM data) {
        auto* self = reinterpret_cast<TKDLBrowseFolderDialog*>(data);
        if (msg == BFFM_INITIALIZED && !self->Directory.empty())
            SendMessage(window, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(self->Directory.c_str()));
        return 0;
    };
    const std::string chosen = SHBrowseForFolder(info);
    if (chosen.empty()) return false;
    Directory = chosen;
    return true;
}

bool BrowseForFolder(const std::string& title, const std::string& initialFolder, const std::string& root,
                     std::string& folder, HWND owner) {
    folder.clear();
    TKDLBrowseFolderDialog dialog;
    dialog.Title = title;
    dialog.Directory = initialFolder;
    dialog.Root = root;
    dialog.Owner = owner;
    if (!dialog.Execute()) return false;
    folder = dialog.Directory;
    return true;
}
