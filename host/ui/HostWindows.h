#pragma once
// The IDE's windows attached to the IDE's core: what the core asks of its windows (THostUI), and
// what a person does in the windows, passed back to the core.
#include <memory>
#include <string>

#include "core/IDE.h"
#include "ui/IdeWindows.h"

class THostWindows : public THostUI {
public:
    // Creates the windows and attaches them to the IDE; the destructor detaches them.
    explicit THostWindows(THostIDE& ide);
    ~THostWindows() override;
    THostWindows(const THostWindows&) = delete;
    THostWindows& operator=(const THostWindows&) = delete;

    THostIDE& IDE() const { return FIDE; }
    TIdeWindows& Windows() const { return *FWindows; }

    // THostUI
    HWND ShowSourceEditor(THostSourceEditor* editor) override;
    void ShowFormEditor(THostFormEditor* editor) override;
    void ShowTypeLibrary(THostModule* module) override;
    void ModuleClosing(THostModule* module) override;
    void BufferChanged(THostSourceEditor* editor) override;
    void ProjectsChanged() override;
    void MessageAdded(const std::string& group, const std::string& text) override;
    void ShowMessageView(const std::string& group) override;
    TMainMenu* MainMenu() override;
    TCustomActionList* ActionList() override;
    TCustomImageList* ImageList() override;
    TToolBar* ToolBar(const std::string& name) override;
    HWND MainWindow() override;

    // The edit control's window that shows the buffer; nullptr when no window shows it.
    HWND EditControlOf(const THostSourceEditor* editor) const;
    // The module of the document shown in the top editor window.
    THostModule* TopModule() const;

private:
    void Wire();
    void Command(const std::string& name);
    THostModule* ModuleOfDocument(TEditorDocument* doc) const;
    THostIDE& FIDE;
    std::unique_ptr<TIdeWindows> FWindows;
};
