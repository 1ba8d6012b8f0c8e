#include "IdeWindows.h"

#include <algorithm>

#include "rtl/SysUtils.h"
#include "vcl/Presenter.h"

TIdeWindows::TIdeWindows(TIdeKind kind, TComponent* owner) : FKind(kind), FOwner(owner ? owner : Application) {
    FMainForm = new TAppBuilder(FOwner, kind);
    if (Application->MainForm() == nullptr) Application->SetMainForm(FMainForm);
    FMainForm->OnViewProjectManager = [this] { FProjectManager->Show(); };
    FMainForm->OnViewMessages = [this] { FMessageView->Show(); };
    FProjectManager = new TProjectManagerForm(FOwner);
    FMessageView = new TMessageViewForm(FOwner);
    FMainForm->Show();
    FProjectManager->Show();
    NewEditWindow();
}

TIdeWindows::~TIdeWindows() {
    // Windows going away activate others: nobody is told any more.
    OnDocumentActivated = nullptr;
    OnDocumentEdited = nullptr;
    for (TEditWindow* w : FEditWindows) {
        w->OnWindowActivated = nullptr;
        w->OnDocumentShown = nullptr;
        w->EditControl()->OnChange = nullptr;
    }
    for (TTypeLibEditForm* f : FTypeLibs) delete f;
    for (TEditWindow* w : FEditWindows) delete w;
    delete FMessageView;
    delete FProjectManager;
    if (Application->MainForm() == FMainForm) Application->SetMainForm(nullptr);
    delete FMainForm;
}

TEditWindow* TIdeWindows::NewEditWindow() {
    auto* w = new TEditWindow(FOwner);
    w->SetName(Format("EditWindow_%d", ++FEditWindowSerial));
    Hook(w);
    FEditWindows.push_back(w);
    if (FTop == nullptr) FTop = w;
    w->Show();
    return w;
}

void TIdeWindows::Hook(TEditWindow* w) {
    w->OnWindowActivated = [this](TEditWindow* win) { WindowActivated(win); };
    w->OnDocumentShown = [this](TEditWindow* win, TEditorDocument* doc) {
        if (win == FTop && OnDocumentActivated) OnDocumentActivated(doc);
    };
    w->OnClosePage = [this](TEditorDocument* doc) {
        if (OnClosePage) OnClosePage(doc);
    };
    w->OnToggleReadOnly = [this](TEditorDocument* doc) {
        if (OnToggleReadOnly) OnToggleReadOnly(doc);
    };
    TEditControl* edit = w->EditControl();
    edit->OnChange = [this, w](TEditorDocument* doc) {
        w->DocumentChanged(doc);
        if (OnDocumentEdited) OnDocumentEdited(doc);
    };
    edit->OnShortCut = [this](WORD key, TShiftState shift) { return ShortCut(key, shift); };
}

bool TIdeWindows::ShortCut(WORD key, TShiftState shift) {
    if (OnEditorShortCut && OnEditorShortCut(key, shift)) return true;
    // The main menu's short-cuts, as the main form would find them for the focused control.
    return FMainForm->MainMenu()->IsShortCut(key, shift);
}

void TIdeWindows::WindowActivated(TEditWindow* w) {
    FTop = w;
    if (OnDocumentActivated) OnDocumentActivated(w->CurrentDocument());
}

TEditWindow* TIdeWindows::TopEditWindow() const { return FTop; }

TEditWindow* TIdeWindows::EditWindowOf(const TEditorDocument* doc) const {
    for (TEditWindow* w : FEditWindows)
        if (w->CurrentDocument() == doc) return w;
    for (TEditWindow* w : FEditWindows)
        if (w->IndexOfDocument(doc) >= 0) return w;
    return nullptr;
}

TEditWindow* TIdeWindows::ShowDocument(TEditorDocument* doc, bool activate) {
    TEditWindow* w = EditWindowOf(doc);
    if (w == nullptr) w = FTop ? FTop : NewEditWindow();
    w->ShowDocument(doc);
    if (activate) {
        if (!w->Visible()) w->Show();
        w->BringToFront();
        SetActiveWindow(w->Handle());
        // Activating a window that already was active sends nothing; the front document still
        // changed.
        if (FTop != w) WindowActivated(w);
    }
    return w;
}

void TIdeWindows::CloseDocument(TEditorDocument* doc) {
    for (TEditWindow* w : FEditWindows) w->RemoveDocument(doc);
}

void TIdeWindows::DocumentChanged(TEditorDocument* doc) {
    for (TEditWindow* w : FEditWindows) w->DocumentChanged(doc);
}

TEditorDocument* TIdeWindows::TopDocument() const { return FTop ? FTop->CurrentDocument() : nullptr; }

TTypeLibEditForm* TIdeWindows::FindTypeLibrary(const std::string& fileName) const {
    for (TTypeLibEditForm* f : FTypeLibs)
        if (SameText(f->FileName(), fileName)) return f;
    return nullptr;
}

TTypeLibEditForm* TIdeWindows::OpenTypeLibrary(const std::string& fileName) {
    TTypeLibEditForm* f = FindTypeLibrary(fileName);
    if (f == nullptr) {
        f = new TTypeLibEditForm(FOwner, fileName);
        FTypeLibs.push_back(f);
    }
    f->Show();
    return f;
}

void TIdeWindows::CloseTypeLibrary(const std::string& fileName) {
    TTypeLibEditForm* f = FindTypeLibrary(fileName);
    if (f == nullptr) return;
    FTypeLibs.erase(std::find(FTypeLibs.begin(), FTypeLibs.end(), f));
    delete f;
}

std::string TIdeWindows::Describe() const {
    std::string out = TTextRenderer::RenderForm(*FMainForm);
    for (TEditWindow* w : FEditWindows)
        if (w->Visible()) out += TTextRenderer::RenderForm(*w);
    if (FProjectManager->Visible()) out += TTextRenderer::RenderForm(*FProjectManager);
    if (FMessageView->Visible()) out += TTextRenderer::RenderForm(*FMessageView);
    return out;
}
