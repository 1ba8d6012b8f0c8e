#pragma once
// Every window of the IDE, created together and found by name and class name as add-ins expect:
// the main form, the project manager, the message view, the editor windows and the type-library
// editors. The IDE's core owns one TIdeWindows and subscribes to its events; the windows know
// the core's buffers only as TEditorDocument.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppBuilder.h"
#include "EditWindow.h"
#include "MessageView.h"
#include "ProjectManager.h"

class TIdeWindows {
public:
    // The windows are owned by owner (default: the application); the main form becomes the
    // application's main form and shows, as does the project manager and one editor window.
    explicit TIdeWindows(TIdeKind kind, TComponent* owner = nullptr);
    ~TIdeWindows();
    TIdeWindows(const TIdeWindows&) = delete;
    TIdeWindows& operator=(const TIdeWindows&) = delete;

    TIdeKind Kind() const { return FKind; }
    TAppBuilder* MainForm() const { return FMainForm; }
    TProjectManagerForm* ProjectManager() const { return FProjectManager; }
    TMessageViewForm* MessageView() const { return FMessageView; }

    int EditWindowCount() const { return static_cast<int>(FEditWindows.size()); }
    TEditWindow* EditWindows(int index) const { return FEditWindows.at(static_cast<size_t>(index)); }
    // A new, shown editor window (a person's View | New Edit Window).
    TEditWindow* NewEditWindow();
    // The editor window activated last (the first one before any was); nullptr when none exists.
    TEditWindow* TopEditWindow() const;
    // The window whose front tab shows the document, else the first that has it; nullptr.
    TEditWindow* EditWindowOf(const TEditorDocument* doc) const;
    // Shows the document in its window (or in the top window, making one when there is none),
    // with activate: brings that window to the front and activates it.
    TEditWindow* ShowDocument(TEditorDocument* doc, bool activate = true);
    // Takes the document out of every window (before the core frees it).
    void CloseDocument(TEditorDocument* doc);
    // The document changed outside the windows (reload, read-only flag).
    void DocumentChanged(TEditorDocument* doc);
    // The document the top editor window shows; nullptr.
    TEditorDocument* TopDocument() const;

    // The type-library editor of the file, opened when asked to; Close frees it.
    TTypeLibEditForm* OpenTypeLibrary(const std::string& fileName);
    TTypeLibEditForm* FindTypeLibrary(const std::string& fileName) const;
    void CloseTypeLibrary(const std::string& fileName);

    // An editor window came to the front, or the front window shows another document.
    std::function<void(TEditorDocument*)> OnDocumentActivated;
    // The editor changed a document (typing).
    std::function<void(TEditorDocument*)> OnDocumentEdited;
    // Keys with Ctrl, Alt or a function key typed into an editor, before the menus' short-cuts;
    // true consumes the key (the core's keyboard bindings).
    std::function<bool(WORD key, TShiftState shift)> OnEditorShortCut;
    // The editor's local menu: close the page, toggle read-only.
    std::function<void(TEditorDocument*)> OnClosePage;
    std::function<void(TEditorDocument*)> OnToggleReadOnly;

    // Every window as text: the main menu, the editor windows, the project manager, the messages.
    std::string Describe() const;

private:
    void Hook(TEditWindow* w);
    void WindowActivated(TEditWindow* w);
    bool ShortCut(WORD key, TShiftState shift);
    TIdeKind FKind;
    TComponent* FOwner;
    TAppBuilder* FMainForm = nullptr;
    TProjectManagerForm* FProjectManager = nullptr;
    TMessageViewForm* FMessageView = nullptr;
    std::vector<TEditWindow*> FEditWindows;
    TEditWindow* FTop = nullptr;
    std::vector<TTypeLibEditForm*> FTypeLibs;
    int FEditWindowSerial = 0;
};
