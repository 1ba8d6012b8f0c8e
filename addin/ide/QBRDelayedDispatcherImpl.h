#pragma once
// Work that must wait until the IDE has finished what it is doing: the refresh of the editor
// status panels and the menu after a source-control operation, and the check-out question for
// a read-only form the user just changed. Requests are posted to a hidden window of the add-in;
// the same window sees the IDE become the active application again and refreshes every status.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lifecycle/KDLSysUtils.h"
#include "vcl/Controls.h"

// The dispatcher's message; its first parameter says what to do.
constexpr UINT QBRDispatchMessage = 5687;
constexpr WPARAM DispatchRefresh = 1;
constexpr WPARAM DispatchCheckOutPrompt = 2;

// The editor hooks' forced status update (the edit hook manager's); empty: none to update.
extern std::function<void()> RefreshEditorStatusHook;

// The text of the question asked before a changed read-only form is checked out.
std::string CheckOutPromptText(const std::string& fileName);

class TQBRDelayedDispatcher {
public:
    TQBRDelayedDispatcher();
    // Frees the blocks of questions still on their way; their messages are lost.
    ~TQBRDelayedDispatcher();
    TQBRDelayedDispatcher(const TQBRDelayedDispatcher&) = delete;
    TQBRDelayedDispatcher& operator=(const TQBRDelayedDispatcher&) = delete;

    // One refresh for all the requests made before it runs.
    void PostRefresh();
    // Asks, after the IDE's current operation, whether to check the file out.
    void PostCheckOutPrompt(const std::string& fileName);

    HWND Window() const { return FWindow; }
    // Requests that arrived while a file operation or a provider call was running; they run
    // once neither is.
    bool HoldsBack() const { return FRefreshHeld || !FHeldPrompts.empty(); }

private:
    void WndProc(TMessage& message);
    void Refresh();
    void CheckOutPrompt(const std::string& fileName);
    // Posts again what was held back, when nothing runs any more.
    void ResumeHeldBack();
    static bool Busy();

    HWND FWindow = nullptr;
    bool FRefreshPosted = false;
    bool FRefreshHeld = false;
    std::vector<std::string> FHeldPrompts;
    // The file names of the questions posted and not yet taken.
    TPostedTexts FPrompts;
};

extern TQBRDelayedDispatcher* GlobalDelayedDispatcher;

// The dispatcher's refresh; nothing when there is no dispatcher.
void PostDelayedRefresh();
