#pragma once
// The IDE's editor windows: a form of class "TEditWindow" that shows one of its documents (tabs)
// in a "TEditControl", with the editor's local menu "EditorLocalMenu" and a status bar.
//
// Every key reaches the edit control through its window procedure (the reflected key-down
// first), so code that subclasses the control's window sees every keystroke before the editor
// acts on it. A read-only document refuses every key that would change it.
#include <functional>
#include <string>
#include <vector>

#include "vcl/ComCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"

// What an editor window shows and edits: the IDE's edit buffer behind it. Lines and columns
// count from 1, as the IDE's status bar shows them.
class TEditorDocument {
public:
    virtual ~TEditorDocument() = default;
    virtual std::string FileName() const = 0;
    virtual bool IsReadOnly() const = 0;
    virtual bool IsModified() const = 0;
    virtual std::string Text() const = 0;
    virtual int CursorLine() const = 0;
    virtual int CursorColumn() const = 0;
    virtual void SetCursorPos(int line, int column) = 0;
    // At the cursor, which moves past the text.
    virtual void InsertText(const std::string& text) = 0;
    // count characters after the cursor, or before it when negative (the cursor moves back);
    // a line end counts as one character.
    virtual void DeleteText(int count) = 0;
    // The cursor's line, its line end included.
    virtual void DeleteLine() = 0;
    // What a paste inserts (the IDE's clipboard).
    virtual std::string ClipboardText() const { return {}; }
};

class TEditWindow;

class TEditControl : public TCustomControl {
    QBR_CLASS(TEditControl, TCustomControl)
public:
    explicit TEditControl(TComponent* AOwner);

    TEditorDocument* Document() const { return FDocument; }
    void SetDocument(TEditorDocument* value);
    // Keys refused because the document is read-only, since the control was made.
    int RefusedKeys() const { return FRefusedKeys; }
    // Called after every change the control made to its document.
    std::function<void(TEditorDocument*)> OnChange;
    // A key was refused (read-only document).
    std::function<void(TEditorDocument*)> OnRefused;
    // Offered every key with Ctrl or Alt and every function key before the editor acts on it;
    // true consumes it (the IDE's short-cuts and key bindings).
    std::function<bool(WORD key, TShiftState shift)> OnShortCut;
    // Incremental search (Ctrl+E): the typed characters find text instead of changing it, until
    // Enter, Esc or a key that moves the cursor ends it. Told when it starts, grows and ends.
    bool Searching() const { return FSearching; }
    const std::string& SearchText() const { return FSearchText; }
    std::function<void(bool searching, const std::string& text)> OnSearch;

    void WndProc(TMessage& Message) override;
    void Describe(TControlDescription& d) const override;

protected:
    void Paint() override;

private:
    void KeyDownMessage(TMessage& Message);
    void CharMessage(TMessage& Message);
    bool Refuse();
    void Changed();
    void SetSearch(bool searching, const std::string& text);
    // Moves the cursor past the next occurrence of the search text from where the search began.
    void FindSearchText();
    TEditorDocument* FDocument = nullptr;
    bool FSearching = false;
    std::string FSearchText;
    int FSearchLine = 1;
    int FSearchColumn = 1;
    int FRefusedKeys = 0;
};

class TEditWindow : public TForm {
    QBR_CLASS(TEditWindow, TForm)
public:
    explicit TEditWindow(TComponent* AOwner);
    ~TEditWindow() override;

    TEditControl* EditControl() const { return FEditControl; }
    TStatusBar* StatusBar() const { return FStatusBar; }
    TPopupMenu* LocalMenu() const { return FLocalMenu; }

    // Documents in tab order; the window does not own them. Removing the shown one shows its
    // neighbour.
    int DocumentCount() const { return static_cast<int>(FDocuments.size()); }
    TEditorDocument* Documents(int index) const { return FDocuments.at(static_cast<size_t>(index)); }
    int IndexOfDocument(const TEditorDocument* doc) const;
    TEditorDocument* FindDocument(const std::string& fileName) const;
    void AddDocument(TEditorDocument* doc);
    void RemoveDocument(TEditorDocument* doc);
    // Brings the document's tab to the front (adding it when it is not there).
    void ShowDocument(TEditorDocument* doc);
    TEditorDocument* CurrentDocument() const { return FEditControl->Document(); }
    // The document changed outside the window (reload, read-only flag): the caption, the status
    // bar and the text are shown again.
    void DocumentChanged(TEditorDocument* doc);

    // The shown document changed (another tab, or the first document).
    std::function<void(TEditWindow*, TEditorDocument*)> OnDocumentShown;
    // The window was activated.
    std::function<void(TEditWindow*)> OnWindowActivated;
    // The local menu, rebuilt at every pop-up as the IDE's is: the items there when it pops up go
    // (whoever added them), and the editor's own entries come first again.
    void RebuildLocalMenu();
    // The local menu's commands: close the page, toggle read-only.
    std::function<void(TEditorDocument*)> OnClosePage;
    std::function<void(TEditorDocument*)> OnToggleReadOnly;

    void Describe(TControlDescription& d) const override;

protected:
    void Activate() override;

private:
    void UpdateStatus();
    void BuildLocalMenu();
    TEditControl* FEditControl = nullptr;
    TStatusBar* FStatusBar = nullptr;
    TPopupMenu* FLocalMenu = nullptr;
    TStatusPanel* FPanels[3] = {};
    std::vector<TEditorDocument*> FDocuments;
};
