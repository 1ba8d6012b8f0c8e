#pragma once
// The message hook on the IDE's main thread: attaches the editor hook to every editor window that
// is activated and fits the source-control panel into the IDE's Open Project dialog while it opens.
#include <functional>
#include <string>

#include "win/Windows.h"

class TWinControl;

// Attaches the editor hook to an editor window; empty while there is no editor hook manager.
using TEditWindowHooker = std::function<void(TWinControl* window)>;

class TQBRIDEHook {
public:
    // Editor windows get their hook from the editor hook manager, while there is one.
    TQBRIDEHook();
    // Installs the hook for the current thread; hookEditWindow is called for every editor window
    // that is activated (only with UseEI on).
    explicit TQBRIDEHook(TEditWindowHooker hookEditWindow);
    ~TQBRIDEHook();
    TQBRIDEHook(const TQBRIDEHook&) = delete;
    TQBRIDEHook& operator=(const TQBRIDEHook&) = delete;

    bool UseEditorHooks() const { return FUseEditorHooks; }
    HWND DialogWindow() const { return FDialogWindow; }
    const std::string& OpenProjectTitle() const { return FOpenProjectTitle; }

    // The title of the IDE's Open Project dialog: the stored one, else the hint of the IDE's
    // "FileOpenProjectCommand", else "Open Project" (stored for the next start).
    static std::string ReadOpenProjectTitle();

private:
    LRESULT HookProc(int code, WPARAM wParam, LPARAM lParam);
    void MessageSent(const CWPSTRUCT& message);

    bool FUseEditorHooks = false;
    HWND FDialogWindow = nullptr;
    std::string FOpenProjectTitle;
    TEditWindowHooker FHookEditWindow;
    HHOOK FHook = nullptr;
};

extern TQBRIDEHook* GlobalIDEHook;
