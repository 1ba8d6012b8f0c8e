#include "EditWindow.h"

#include <algorithm>

#include "rtl/SysUtils.h"
#include "win/Keyboard.h"

QBR_IMPLEMENT_CLASS(TEditControl);
QBR_IMPLEMENT_CLASS(TEditWindow);

namespace {

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n') lines.emplace_back();
        else if (c != '\r') lines.back() += c;
    }
    return lines;
}

bool Down(int vk) { return GetKeyState(vk) < 0; }

// Keys of the character block: space, digits, letters, the numeric keypad, punctuation.
bool GivesCharacter(WORD key) {
    return key == VK_SPACE || (key >= '0' && key <= 'Z') || (key >= 0x60 && key <= 0x6F) || (key >= 0xBA && key <= 0xE5);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TEditControl

TEditControl::TEditControl(TComponent* AOwner) : TCustomControl(AOwner) {
    SetTabStop(true);
    SetColor(clWindow);
}

void TEditControl::SetDocument(TEditorDocument* value) {
    if (FSearching && value != FDocument) SetSearch(false, "");
    FDocument = value;
    if (HandleAllocated()) Invalidate();
}

void TEditControl::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN: {
        // The editor wants every key, Tab and Enter too: nothing goes to the form as a dialog
        // key. The key is handled here, once, and the character it gives follows as WM_CHAR.
        Message.Result = 1;
        const WORD key = LOWORD(Message.WParam);
        const TShiftState shift = KeyDataToShiftState(Message.LParam);
        const bool candidate = shift.Contains(ssCtrl) || shift.Contains(ssAlt) || (key >= VK_F1 && key <= VK_F12);
        if (candidate && OnShortCut && OnShortCut(key, shift)) return;
        if (Message.Msg == CN_KEYDOWN) KeyDownMessage(Message);
        return;
    }
    case WM_KEYDOWN:
        KeyDownMessage(Message);
        Message.Result = 0;
        return;
    case WM_CHAR:
        CharMessage(Message);
        Message.Result = 0;
        return;
    default:
        inherited::WndProc(Message);
    }
}

bool TEditControl::Refuse() {
    if (FDocument == nullptr || !FDocument->IsReadOnly()) return false;
    ++FRefusedKeys;
    if (OnRefused) OnRefused(FDocument);
    return true;
}

void TEditControl::Changed() {
    Invalidate();
    if (OnChange) OnChange(FDocument);
}

void TEditControl::SetSearch(bool searching, const std::string& text) {
    FSearching = searching;
    FSearchText = searching ? text : std::string();
    if (OnSearch) OnSearch(FSearching, FSearchText);
}

void TEditControl::FindSearchText() {
    const std::vector<std::string> lines = SplitLines(FDocument->Text());
    const std::string wanted = LowerCase(FSearchText);
    for (size_t l = static_cast<size_t>(std::max(1, FSearchLine) - 1); l < lines.size(); ++l) {
        const std::string line = LowerCase(lines[l]);
        const size_t from = l + 1 == static_cast<size_t>(FSearchLine) ? static_cast<size_t>(FSearchColumn - 1) : 0;
        const size_t at = line.find(wanted, std::min(from, line.size()));
        if (at == std::string::npos) continue;
        FDocument->SetCursorPos(static_cast<int>(l) + 1, static_cast<int>(at + wanted.size()) + 1);
        Invalidate();
        if (OnChange) OnChange(FDocument);
        return;
    }
}

void TEditControl::KeyDownMessage(TMessage& Message) {
    const WORD key = LOWORD(Message.WParam);
    if (FDocument != nullptr && FSearching) {
        // Characters and Backspace go on to the search as WM_CHAR; any other key ends it and
        // does what it always does.
        const bool searchKey = key == VK_BACK || key == VK_SHIFT || (!Down(VK_CONTROL) && GivesCharacter(key));
        if (!searchKey) {
            SetSearch(false, "");
            if (key == VK_RETURN || key == VK_ESCAPE) return;
        }
    } else if (FDocument != nullptr && key == 'E' && Down(VK_CONTROL)) {
        FSearchLine = FDocument->CursorLine();
        FSearchColumn = FDocument->CursorColumn();
        SetSearch(true, "");
        return;
    }
    if (FDocument != nullptr) {
        const bool ctrl = Down(VK_CONTROL);
        const std::vector<std::string> lines = SplitLines(FDocument->Text());
        const int count = static_cast<int>(lines.size());
        int line = std::clamp(FDocument->CursorLine(), 1, count);
        int col = FDocument->CursorColumn();
        auto lineLength = [&](int l) { return static_cast<int>(lines[static_cast<size_t>(l - 1)].size()); };
        bool moved = true;
        switch (key) {
        case VK_LEFT:
            if (col > 1) --col;
            else if (line > 1) col = lineLength(--line) + 1;
            break;
        case VK_RIGHT:
            if (col <= lineLength(line)) ++col;
            else if (line < count) line++, col = 1;
            break;
        case VK_UP: line = std::max(1, line - 1); break;
        case VK_DOWN: line = std::min(count, line + 1); break;
        case VK_PRIOR: line = std::max(1, line - 20); break;
        case VK_NEXT: line = std::min(count, line + 20); break;
        case VK_HOME:
            if (ctrl) line = 1;
            col = 1;
            break;
        case VK_END:
            if (ctrl) line = count;
            col = lineLength(line) + 1;
            break;
        default: moved = false;
        }
        if (moved) {
            FDocument->SetCursorPos(line, std::clamp(col, 1, lineLength(line) + 1));
            Invalidate();
            if (OnChange) OnChange(FDocument);
        } else if (key == VK_DELETE && !Down(VK_SHIFT)) {
            if (!Refuse()) {
                FDocument->DeleteText(1);
                Changed();
            }
        } else if (key == 'Y' && ctrl) {
            if (!Refuse()) {
                FDocument->DeleteLine();
                Changed();
            }
        } else if ((key == 'V' && ctrl) || (key == VK_INSERT && Down(VK_SHIFT) && !ctrl)) {
            if (!Refuse()) {
                const std::string text = FDocument->ClipboardText();
                if (!text.empty()) {
                    FDocument->InsertText(text);
                    Changed();
                }
            }
        }
    }
    // The character of the key (if any) comes next as WM_CHAR, as the message loop would make it.
    if (Message.Msg == CN_KEYDOWN || Message.Msg == WM_KEYDOWN) {
        MSG m{};
        m.hwnd = Handle();
        m.message = WM_KEYDOWN;
        m.wParam = Message.WParam;
        m.lParam = Message.LParam;
        TranslateMessage(&m);
    }
}

void TEditControl::CharMessage(TMessage& Message) {
    if (FDocument == nullptr) return;
    const auto ch = static_cast<unsigned char>(Message.WParam & 0xFF);
    if (FSearching) {
        if (ch == 8 && !FSearchText.empty()) SetSearch(true, FSearchText.substr(0, FSearchText.size() - 1));
        else if (ch >= 32) SetSearch(true, FSearchText + static_cast<char>(ch));
        if (!FSearchText.empty()) FindSearchText();
        return;
    }
    std::string text;
    if (ch == 8) {
        if (Refuse()) return;
        if (FDocument->CursorLine() > 1 || FDocument->CursorColumn() > 1) {
            FDocument->DeleteText(-1);
            Changed();
        }
        return;
    }
    if (ch == 13) text = "\n";
    else if (ch == 9 || ch >= 32) text = std::string(1, static_cast<char>(ch));
    else return;  // control characters of Ctrl+letter commands insert nothing
    if (Refuse()) return;
    FDocument->InsertText(text);
    Changed();
}

void TEditControl::Paint() {
    TCanvas* c = Canvas();
    c->Brush()->SetColor(clWindow);
    c->FillRect(ClientRect());
    if (FDocument == nullptr) return;
    const int h = std::max(1, c->TextHeight("Wg"));
    int y = 0;
    for (const std::string& line : SplitLines(FDocument->Text())) {
        if (y > Height()) break;
        c->TextOut(2, y, line);
        y += h;
    }
}

void TEditControl::Describe(TControlDescription& d) const {
    inherited::Describe(d);
    if (FDocument == nullptr) return;
    d.Caption = ExtractFileName(FDocument->FileName());
    d.HasCaption = true;
    // The cursor's line, with the cursor marked, is what a person looks at.
    const std::vector<std::string> lines = SplitLines(FDocument->Text());
    const int line = std::clamp(FDocument->CursorLine(), 1, static_cast<int>(lines.size()));
    std::string text = lines[static_cast<size_t>(line - 1)];
    const size_t col = static_cast<size_t>(std::max(1, FDocument->CursorColumn()) - 1);
    text.insert(std::min(col, text.size()), "|");
    d.Value = Format("%d:%d %s", line, FDocument->CursorColumn(), text.c_str());
    d.HasValue = true;
    if (FDocument->IsReadOnly()) d.Notes.push_back("read-only");
    if (FDocument->IsModified()) d.Notes.push_back("modified");
}

// ---------------------------------------------------------------------------------------------
// TEditWindow

TEditWindow::TEditWindow(TComponent* AOwner) : TForm(AOwner) {
    SetCaption("Editor");
    SetPosition(poDesigned);
    SetBounds(200, 100, 600, 450);

    FStatusBar = new TStatusBar(this);
    FStatusBar->SetName("StatusBar");
    FStatusBar->SetParent(this);
    FStatusBar->SetAlign(alBottom);
    // Position, modified state, insert mode (or read only).
    for (TStatusPanel*& panel : FPanels) {
        panel = FStatusBar->Panels()->Add();
        panel->SetWidth(80);
    }

    FEditControl = new TEditControl(this);
    FEditControl->SetName("Editor");
    FEditControl->SetParent(this);
    FEditControl->SetAlign(alClient);
    FEditControl->OnChange = [this](TEditorDocument*) { UpdateStatus(); };
    // The search shows in the status bar as its one text.
    FEditControl->OnSearch = [this](bool searching, const std::string& text) {
        FStatusBar->SetSimpleText(searching ? "Searching for: " + text : std::string());
        FStatusBar->SetSimplePanel(searching);
    };
    SetActiveControl(FEditControl);

    FLocalMenu = new TPopupMenu(this);
    FLocalMenu->SetName("EditorLocalMenu");
    RebuildLocalMenu();
    // The read-only item shows the state of the document under the cursor.
    FLocalMenu->OnPopup = [this](TObject*) {
        RebuildLocalMenu();
        if (TMenuItem* ro = FLocalMenu->Items()->FindByName("ecToggleReadOnly"))
            ro->SetChecked(CurrentDocument() != nullptr && CurrentDocument()->IsReadOnly());
    };
    FEditControl->SetPopupMenu(FLocalMenu);
    UpdateStatus();
}

TEditWindow::~TEditWindow() {
    DoDestroy();
    Destroying();
    DestroyComponents();
}

void TEditWindow::RebuildLocalMenu() {
    // Items freed here may take others with them (an add-in's separator with its submenu): each
    // is freed only while the menu still holds it.
    TMenuItem* items = FLocalMenu->Items();
    std::vector<TMenuItem*> old;
    for (int i = 0; i < items->Count(); ++i) old.push_back(items->Items(i));
    for (TMenuItem* item : old)
        if (items->IndexOf(item) >= 0) delete item;
    BuildLocalMenu();
}

void TEditWindow::BuildLocalMenu() {
    struct TEntry {
        const char* Name;
        const char* Caption;
        std::function<void()> Run;
    };
    const TEntry entries[] = {
        {"ecClosePage", "&Close Page",
         [this] {
             if (OnClosePage && CurrentDocument()) OnClosePage(CurrentDocument());
         }},
        {"ecOpenFileAtCursor", "&Open File at Cursor", nullptr},
        {"N1", "-", nullptr},
        {"ecToggleReadOnly", "Read Onl&y",
         [this] {
             if (OnToggleReadOnly && CurrentDocument()) OnToggleReadOnly(CurrentDocument());
         }},
        {"N2", "-", nullptr},
        {"ecProperties", "&Properties", nullptr},
    };
    int index = 0;
    for (const TEntry& e : entries) {
        auto* item = new TMenuItem(this);
        item->SetName(e.Name);
        item->SetCaption(e.Caption);
        if (e.Run) item->OnClick = [run = e.Run](TObject*) { run(); };
        FLocalMenu->Items()->Insert(index++, item);
    }
}

int TEditWindow::IndexOfDocument(const TEditorDocument* doc) const {
    auto it = std::find(FDocuments.begin(), FDocuments.end(), doc);
    return it == FDocuments.end() ? -1 : static_cast<int>(it - FDocuments.begin());
}

TEditorDocument* TEditWindow::FindDocument(const std::string& fileName) const {
    for (TEditorDocument* d : FDocuments)
        if (SameText(d->FileName(), fileName)) return d;
    return nullptr;
}

void TEditWindow::AddDocument(TEditorDocument* doc) {
    if (doc == nullptr || IndexOfDocument(doc) >= 0) return;
    FDocuments.push_back(doc);
    if (CurrentDocument() == nullptr) ShowDocument(doc);
}

void TEditWindow::RemoveDocument(TEditorDocument* doc) {
    const int index = IndexOfDocument(doc);
    if (index < 0) return;
    FDocuments.erase(FDocuments.begin() + index);
    if (CurrentDocument() == doc) {
        TEditorDocument* next = nullptr;
        if (!FDocuments.empty()) next = FDocuments[static_cast<size_t>(std::min(index, DocumentCount() - 1))];
        FEditControl->SetDocument(nullptr);
        if (next) ShowDocument(next);
        else UpdateStatus();
        if (!next && OnDocumentShown) OnDocumentShown(this, nullptr);
    }
}

void TEditWindow::ShowDocument(TEditorDocument* doc) {
    if (doc == nullptr) return;
    if (IndexOfDocument(doc) < 0) FDocuments.push_back(doc);
    const bool changed = CurrentDocument() != doc;
    FEditControl->SetDocument(doc);
    UpdateStatus();
    if (changed && OnDocumentShown) OnDocumentShown(this, doc);
}

void TEditWindow::DocumentChanged(TEditorDocument* doc) {
    if (doc != nullptr && doc == CurrentDocument()) {
        FEditControl->Invalidate();
        UpdateStatus();
    }
}

void TEditWindow::UpdateStatus() {
    TEditorDocument* doc = CurrentDocument();
    SetCaption(doc ? doc->FileName() : std::string("Editor"));
    // Panels are kept by identity: others may insert panels of their own between them.
    FPanels[0]->SetText(doc ? Format("%d: %d", doc->CursorLine(), doc->CursorColumn()) : std::string());
    FPanels[1]->SetText(doc && doc->IsModified() ? "Modified" : "");
    FPanels[2]->SetText(doc ? (doc->IsReadOnly() ? "Read only" : "Insert") : "");
}

void TEditWindow::Activate() {
    inherited::Activate();
    if (OnWindowActivated) OnWindowActivated(this);
}

void TEditWindow::Describe(TControlDescription& d) const {
    inherited::Describe(d);
    std::string tabs;
    for (TEditorDocument* doc : FDocuments) {
        if (!tabs.empty()) tabs += " | ";
        tabs += (doc == CurrentDocument() ? "[" + ExtractFileName(doc->FileName()) + "]" : ExtractFileName(doc->FileName()));
    }
    if (!tabs.empty()) d.Notes.push_back("tabs: " + tabs);
}
