#pragma once
// The shell's folder browser as a small dialog object, and the one call most callers need.
#include <string>

#include "win/Windows.h"

class TKDLBrowseFolderDialog {
public:
    // True when a folder was chosen; Directory holds it then.
    bool Execute();

    HWND Owner = nullptr;
    std::string Title;
    // The tree's root; empty: the whole file system.
    std::string Root;
    // Selected when the browser opens; after a successful Execute, the chosen folder.
    std::string Directory;
};

// folder is cleared first and receives the chosen folder on success.
bool BrowseForFolder(const std::string& title, const std::string& initialFolder, const std::string& root,
                     std::string& folder, HWND owner);
