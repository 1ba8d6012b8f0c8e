#include "Session.h"

#include <filesystem>

#include "rtl/SysUtils.h"
#include "ui/Keys.h"
#include "vcl/Menus.h"

namespace fs = std::filesystem;

namespace {

struct TVerbHelp {
    const char* Name;
    const char* Usage;
    const char* Summary;
};

const TVerbHelp VerbHelp[] = {
    {"open", "open FILE...", "opens files, projects (.dpr .dpk .bpr .bpk) and project groups (.bpg)"},
    {"close", "close [FILE]", "closes a file (the current one without FILE), asking to save it"},
    {"activate", "activate FILE", "brings the file's editor window to the front and activates it"},
    {"window", "window new | window N", "opens another editor window, or activates editor window N (from 1)"},
    {"type", "type KEYS", "types into the top editor: text, {Enter} {Tab} {BS} {Del} {Left}..., ^ Ctrl, + Shift, % Alt"},
    {"cursor", "cursor LINE COLUMN", "moves the top editor's cursor"},
    {"save", "save [FILE]", "saves a file (the current one without FILE)"},
    {"save-as", "save-as [FILE] NEWFILE", "saves a file under a new name"},
    {"reload", "reload FILE", "reads a file again from disk"},
    {"new-unit", "new-unit", "adds a new unit with a form to the active project"},
    {"add", "add FILE", "adds a file to the active project"},
    {"remove", "remove FILE", "removes a file from the active project"},
    {"form", "form FILE set COMPONENT PROPERTY VALUE | move LEFT TOP | select COMPONENT... | show",
     "changes, moves, selects on or shows the form of a unit"},
    {"select", "select FILE", "selects a file in the project manager"},
    {"menu", "menu PATH", "picks a main menu item by captions or names: menu \"File|Save As...\""},
    {"popup", "popup editor|project-manager|MENUNAME [ENTRY]",
     "pops up the editor's local menu, the project manager's menu or a pop-up menu by name"},
    {"status-click", "status-click [PANEL]", "clicks a panel of the top editor's status bar (default: the one before the last)"},
    {"switch", "switch away|back", "switches to another application, or back to the IDE"},
    {"run", "run [MS]", "lets the message loop run (after MS milliseconds of the clock)"},
    {"expect", "expect box|input|open-file|folder|menu PATTERN ANSWER... | expect press WINDOW BUTTON [when TEXT]",
     "answers the next such window in advance, or presses a button of a modeless window once it shows (and shows TEXT)"},
    {"answer", "answer BUTTON|VALUE", "answers the window being shown (only while one waits)"},
    {"show", "show [state|windows|editor|text [FILE]|menu [PATH]|messages|events|modules|project-manager|status|exceptions|addins]",
     "prints the IDE's state"},
    {"show picture", "show picture FILE.png [ide|WINDOW]",
     "saves a picture of the window in front (also one waiting for an answer), the whole IDE, or a form"},
    {"check", "check text|line|status|caption|readonly|modified|locked|message|event|exception|menu ... PATTERN",
     "fails unless the IDE shows what is expected (* and ? are wildcards)"},
    {"scc", "scc open PROJECT FOLDER|project|add FILE...|checkout FILE...|checkin FILE...|history FILE|add-from|options CMD|close",
     "calls the default SCC provider as an add-in would, so that its own dialogs show"},
    {"echo", "echo TEXT", "prints the text"},
    {"help", "help [VERB]", "lists the verbs"},
    {"quit", "quit", "shuts the IDE down and ends"},
};

bool IsOn(const std::string& w) {
    if (SameText(w, "yes") || SameText(w, "true") || SameText(w, "on")) return true;
    if (SameText(w, "no") || SameText(w, "false") || SameText(w, "off")) return false;
    throw ECommandError("yes or no expected, not " + w);
}

std::string Expand(const std::string& file) { return fs::absolute(fs::path(file)).lexically_normal().string(); }

std::string LineOf(const std::string& text, int line) {
    int n = 1;
    size_t pos = 0;
    while (n < line && pos != std::string::npos) {
        pos = text.find('\n', pos);
        if (pos != std::string::npos) ++pos, ++n;
    }
    if (pos == std::string::npos) return {};
    size_t e = text.find('\n', pos);
    std::string l = text.substr(pos, e == std::string::npos ? std::string::npos : e - pos);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    return l;
}

// Follows captions (accelerators ignored) or names separated by "|", opening each submenu on the
// way as a person would, so that its handlers prepare it; nullptr for a missing step.
TMenuItem* WalkMenu(TMenuItem* root, const std::string& path) {
    TMenuItem* item = root;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('|', start);
        if (end == std::string::npos) end = path.size();
        const std::string step = Trim(path.substr(start, end - start));
        start = end + 1;
        if (item != root) item->OpenSubmenu();
        TMenuItem* next = nullptr;
        for (int i = 0; i < item->Count() && !next; ++i) {
            TMenuItem* c = item->Items(i);
            if (SameText(c->Name(), step) || SameText(RemoveAccelerators(c->Caption()), step)) next = c;
        }
        if (!next) return nullptr;
        item = next;
    }
    return item;
}

void Need(const std::vector<std::string>& a, size_t n, const char* usage) {
    if (a.size() < n) throw ECommandError(std::string("usage: ") + usage);
}

}  // namespace

std::string TIdeSession::HelpText() {
    std::string out;
    for (const TVerbHelp& v : VerbHelp) out += Format("  %-44s %s\n", v.Usage, v.Summary);
    return out;
}

TIdeSession::TIdeSession(TCommandSource& source, std::ostream& out, const TSessionOptions& options)
    : FSource(source), FOut(out), FOptions(options) {
    FPresenter = std::make_unique<TConsolePresenter>(source, out);
    // Reports are printed after each command from the recorded list.
    Application->OnException = [](TObject*, const std::exception&) {};
    FIDE = std::make_unique<THostIDE>(options.Kind);
    FWindows = std::make_unique<THostWindows>(*FIDE);
    FDriver = std::make_unique<TIDEDriver>(*FIDE, fs::current_path().string());
    DefineVerbs();
    FOut << FWindows->Windows().MainForm()->Caption() << " (" << FIDE->BaseRegistryKey() << ")\n";
    if (options.LoadAddIns) {
        FIDE->LoadAddIns();
        for (const THostAddIn& a : FIDE->AddIns()) FOut << "  add-in " << a.Name << ": " << a.Path << "\n";
        for (const std::string& e : FIDE->LoadErrors()) FOut << "  add-in failed: " << e << "\n";
    }
    Application->ProcessMessages();
    Report();
}

TIdeSession::~TIdeSession() {
    FProviderCalls.reset();
    FPresses.clear();
    if (!FShutDown) {
        try {
            FIDE->Shutdown();
        } catch (const std::exception& e) {
            FOut << "error while shutting down: " << e.what() << "\n";
        }
    }
    FWindows.reset();
    FIDE.reset();
    Application->OnException = nullptr;
}

void TIdeSession::Report() {
    const auto& events = FIDE->Events();
    if (events.size() < FEventsSeen) FEventsSeen = 0;
    for (; FEventsSeen < events.size(); ++FEventsSeen) FOut << "  event: " << events[FEventsSeen].Text << "\n";
    const auto& messages = FIDE->Messages();
    if (messages.size() < FMessagesSeen) FMessagesSeen = 0;
    for (; FMessagesSeen < messages.size(); ++FMessagesSeen)
        FOut << "  message [" << messages[FMessagesSeen].Group << "]: " << messages[FMessagesSeen].Text << "\n";
    // What the designer could not make of a form, shown once with the form.
    std::map<const THostFormEditor*, size_t> shown;
    for (int i = 0; i < FIDE->ModuleCount(); ++i) {
        const THostFormEditor* fe = FIDE->Module(i)->FormEditor();
        if (fe == nullptr) continue;
        auto it = FWarningsShown.find(fe);
        size_t from = it == FWarningsShown.end() || it->second > fe->LoadWarnings().size() ? 0 : it->second;
        for (size_t w = from; w < fe->LoadWarnings().size(); ++w)
            FOut << "  warning: " << ExtractFileName(fe->EditorFileName()) << ": " << fe->LoadWarnings()[w] << "\n";
        shown[fe] = fe->LoadWarnings().size();
    }
    FWarningsShown = std::move(shown);
    const auto& reports = Application->Exceptions();
    if (reports.size() < FExceptionsSeen) FExceptionsSeen = 0;
    for (; FExceptionsSeen < reports.size(); ++FExceptionsSeen)
        FOut << "  exception report: " << reports[FExceptionsSeen].ClassName << ": " << reports[FExceptionsSeen].Message
             << "\n";
}

THostModule* TIdeSession::ModuleOf(const std::string& file) const {
    THostModule* m = FIDE->FindModule(Expand(file));
    if (!m) m = FIDE->FindModule(file);
    if (!m) throw ECommandError("no open file " + file);
    return m;
}

THostModule* TIdeSession::ModuleOrCurrent(const std::vector<std::string>& args, size_t index) const {
    if (args.size() > index) return ModuleOf(args[index]);
    if (THostModule* m = FIDE->CurrentModule()) return m;
    throw ECommandError("no file is current");
}

THostSourceEditor* TIdeSession::TopBuffer() const {
    if (THostSourceEditor* e = FIDE->TopBuffer()) return e;
    throw ECommandError("no editor is open");
}

TEditWindow* TIdeSession::TopWindow() const {
    if (TEditWindow* w = FWindows->Windows().TopEditWindow()) return w;
    throw ECommandError("no editor window");
}

THostFormEditor* TIdeSession::FormOf(const std::string& file) const {
    THostModule* m = ModuleOf(file);
    if (THostFormEditor* f = m->FormEditor()) return f;
    throw ECommandError(file + " has no form");
}

void TIdeSession::DefineVerbs() {
    auto verb = [this](const char* name, TVerb run) {
        for (const TVerbHelp& v : VerbHelp)
            if (std::string(v.Name) == name) FVerbs.push_back({v.Name, v.Usage, v.Summary, std::move(run)});
    };
    verb("open", [this](const auto& a) {
        Need(a, 1, "open FILE...");
        for (const std::string& f : a) FIDE->OpenFile(Expand(f));
    });
    verb("close", [this](const auto& a) {
        if (!FIDE->CloseModule(ModuleOrCurrent(a, 0), false)) FOut << "  (not closed)\n";
    });
    verb("activate", [this](const auto& a) {
        Need(a, 1, "activate FILE");
        THostModule* m = ModuleOf(a[0]);
        THostEditor* e = m->FindEditor(Expand(a[0]));
        if (!e) e = m->SourceEditor();
        if (!e) throw ECommandError(a[0] + " has no editor");
        FIDE->ShowEditor(e);
    });
    verb("window", [this](const auto& a) {
        Need(a, 1, "window new | window N");
        TIdeWindows& w = FWindows->Windows();
        if (SameText(a[0], "new")) {
            TEditWindow* win = w.NewEditWindow();
            SetActiveWindow(win->Handle());
            FOut << "  editor window " << w.EditWindowCount() << "\n";
            return;
        }
        const int n = StrToIntDef(a[0], 0);
        if (n < 1 || n > w.EditWindowCount()) throw ECommandError("no editor window " + a[0]);
        TEditWindow* win = w.EditWindows(n - 1);
        win->BringToFront();
        SetActiveWindow(win->Handle());
    });
    verb("type", [this](const auto& a) {
        Need(a, 1, "type KEYS");
        THostSourceEditor* buffer = TopBuffer();
        HWND target = FWindows->EditControlOf(buffer);
        if (!target) throw ECommandError("the top buffer has no editor window");
        const std::vector<TKeyStroke> keys = ParseKeys(JoinWords(a, 0));
        const int refusedBefore = TopWindow()->EditControl()->RefusedKeys();
        for (const TKeyStroke& k : keys) TypeKey(target, k);
        const int refused = TopWindow()->EditControl()->RefusedKeys() - refusedBefore;
        if (refused > 0) FOut << "  " << refused << " key(s) refused: the file is read-only\n";
    });
    verb("cursor", [this](const auto& a) {
        Need(a, 2, "cursor LINE COLUMN");
        TopBuffer()->SetCursorPos(StrToIntDef(a[0], 1), StrToIntDef(a[1], 1));
        FWindows->BufferChanged(TopBuffer());
    });
    verb("save", [this](const auto& a) {
        if (!FIDE->SaveModule(ModuleOrCurrent(a, 0))) FOut << "  (not saved)\n";
    });
    verb("save-as", [this](const auto& a) {
        Need(a, 1, "save-as [FILE] NEWFILE");
        THostModule* m = a.size() >= 2 ? ModuleOf(a[0]) : ModuleOrCurrent({}, 0);
        FIDE->SaveModuleAs(m, Expand(a.back()));
    });
    verb("reload", [this](const auto& a) {
        Need(a, 1, "reload FILE");
        FDriver->Reload(a[0]);
    });
    verb("new-unit", [this](const auto&) {
        THostModule* m = FIDE->NewUnit(FIDE->ActiveProject());
        if (m == nullptr) throw ECommandError("no new unit: an IDE notifier refused to open it");
        FOut << "  new unit " << m->ModuleFileName() << "\n";
    });
    verb("add", [this](const auto& a) {
        Need(a, 1, "add FILE");
        THostProject* p = FIDE->ActiveProject();
        if (!p) throw ECommandError("no project is open");
        FIDE->AddToProject(p, Expand(a[0]));
    });
    verb("remove", [this](const auto& a) {
        Need(a, 1, "remove FILE");
        THostProject* p = FIDE->ActiveProject();
        if (!p) throw ECommandError("no project is open");
        FIDE->RemoveFromProject(p, Expand(a[0]));
    });
    verb("form", [this](const auto& a) { Form(a); });
    verb("select", [this](const auto& a) {
        Need(a, 1, "select FILE");
        if (!FWindows->Windows().ProjectManager()->SelectFile(Expand(a[0])))
            throw ECommandError("the project manager does not list " + a[0]);
    });
    verb("menu", [this](const auto& a) {
        Need(a, 1, "menu PATH");
        FWindows->MainMenu()->ChooseItem(JoinWords(a, 0));
    });
    verb("popup", [this](const auto& a) { Popup(a); });
    verb("status-click", [this](const auto& a) { StatusClick(a); });
    verb("switch", [](const auto& a) {
        Need(a, 1, "switch away|back");
        if (SameText(a[0], "away")) SimulateOtherApplicationActive();
        else if (SameText(a[0], "back")) SimulateApplicationActive();
        else throw ECommandError("switch away or switch back");
    });
    verb("run", [](const auto& a) {
        if (!a.empty()) AdvanceClock(static_cast<DWORD>(StrToIntDef(a[0], 0)));
        Application->ProcessMessages();
    });
    verb("expect", [this](const auto& a) {
        if (!a.empty() && SameText(a[0], "press")) {
            Need(a, 3, "expect press WINDOW BUTTON [when TEXT]");
            std::string text;
            if (a.size() > 4 && SameText(a[3], "when")) text = JoinWords(a, 4);
            else if (a.size() > 3) throw ECommandError("usage: expect press WINDOW BUTTON [when TEXT]");
            FPresses.push_back(std::make_unique<TModelessPress>(a[1], a[2], text));
            return;
        }
        FPresenter->Expect(a);
    });
    verb("answer", [](const auto&) { throw ECommandError("nothing is waiting for an answer"); });
    verb("show", [this](const auto& a) { Show(a); });
    verb("check", [this](const auto& a) { Check(a); });
    verb("scc", [this](const auto& a) {
        if (!FProviderCalls)
            FProviderCalls = std::make_unique<TProviderCalls>(FOut, FWindows->Windows().MainForm()->Handle());
        FProviderCalls->Run(a);
    });
    verb("echo", [this](const auto& a) { FOut << JoinWords(a, 0) << "\n"; });
    verb("help", [this](const auto& a) {
        for (const TVerbInfo& v : FVerbs)
            if (a.empty() || SameText(a[0], v.Name)) FOut << Format("  %-44s %s\n", v.Usage, v.Summary);
    });
}

void TIdeSession::Form(const std::vector<std::string>& a) {
    Need(a, 2, "form FILE set|move|select|show ...");
    FormOf(a[0]);
    const std::string& op = a[1];
    if (SameText(op, "set")) {
        Need(a, 5, "form FILE set COMPONENT PROPERTY VALUE");
        FDriver->ChangeForm(a[0], a[2], a[3], JoinWords(a, 4));
    } else if (SameText(op, "move")) {
        Need(a, 4, "form FILE move LEFT TOP");
        FDriver->MoveForm(a[0], StrToIntDef(a[2], 0), StrToIntDef(a[3], 0));
    } else if (SameText(op, "select")) {
        Need(a, 3, "form FILE select COMPONENT...");
        for (size_t i = 2; i < a.size(); ++i) FDriver->SelectComponent(a[0], a[i], i > 2);
    } else if (SameText(op, "show")) {
        FDriver->ShowForm(a[0]);
    } else {
        throw ECommandError("form FILE set|move|select|show");
    }
}

void TIdeSession::Popup(const std::vector<std::string>& a) {
    Need(a, 1, "popup editor|project-manager [ENTRY]");
    TPopupMenu* menu = nullptr;
    TControl* control = nullptr;
    if (SameText(a[0], "editor")) {
        TEditWindow* w = TopWindow();
        menu = w->LocalMenu();
        control = w->EditControl();
    } else if (SameText(a[0], "project-manager") || SameText(a[0], "pm")) {
        TProjectManagerForm* pm = FWindows->Windows().ProjectManager();
        menu = pm->PopupMenu1();
        control = pm->Tree();
    }
    if (a.size() > 1) FPresenter->Expect({"menu", JoinWords(a, 1)});
    if (menu == nullptr) {
        // Any other pop-up menu of the shown windows, by name.
        FDriver->Popup(a[0]);
        return;
    }
    menu->SetPopupComponent(control);
    const TPoint at = control->ClientToScreen(TPoint{10, 10});
    menu->Popup(at.X, at.Y);
}

void TIdeSession::StatusClick(const std::vector<std::string>& a) {
    TStatusBar* bar = TopWindow()->StatusBar();
    const int count = bar->Panels()->Count();
    const int index = a.empty() ? count - 2 : StrToIntDef(a[0], -1);
    if (index < 0 || index >= count) throw ECommandError(Format("the status bar has panels 0 to %d", count - 1));
    const TRect r = bar->PanelRect(index);
    const LPARAM at = MAKELPARAM(static_cast<WORD>((r.Left + r.Right) / 2), static_cast<WORD>((r.Top + r.Bottom) / 2));
    SendMessage(bar->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessage(bar->Handle(), WM_LBUTTONUP, 0, at);
}

std::string TIdeSession::StateSummary() const {
    std::string out;
    if (THostProjectGroup* g = FIDE->ProjectGroup()) out += "  group: " + g->ModuleFileName() + "\n";
    if (THostProject* p = FIDE->ActiveProject()) out += "  active project: " + p->ModuleFileName() + "\n";
    for (int i = 0; i < FIDE->ModuleCount(); ++i) {
        THostModule* m = FIDE->Module(i);
        out += "  module: " + m->ModuleFileName() + (m->IsModified() ? " (modified)" : "") +
               (m == FIDE->CurrentModule() ? " (current)" : "") + "\n";
    }
    if (THostSourceEditor* top = FIDE->TopBuffer())
        out += Format("  top buffer: %s, line %d column %d%s\n", top->FileName().c_str(), top->CursorLine(),
                      top->CursorColumn(), top->IsReadOnly() ? ", read-only" : "");
    out += std::string("  controls locked: ") + (FWindows->Windows().MainForm()->ControlsLocked() ? "yes" : "no") + "\n";
    return out;
}

void TIdeSession::Show(const std::vector<std::string>& a) {
    const std::string what = a.empty() ? "state" : LowerCase(a[0]);
    TIdeWindows& w = FWindows->Windows();
    if (what == "state") {
        FOut << StateSummary();
    } else if (what == "picture") {
        FPresenter->SavePicture(std::vector<std::string>(a.begin() + 1, a.end()));
    } else if (what == "windows") {
        FOut << w.Describe();
    } else if (what == "editor") {
        FOut << TTextRenderer::RenderForm(*TopWindow());
    } else if (what == "text") {
        THostSourceEditor* e = a.size() > 1 ? ModuleOf(a[1])->SourceEditor() : TopBuffer();
        if (!e) throw ECommandError("no text");
        FOut << e->Text() << (e->Text().empty() || e->Text().back() == '\n' ? "" : "\n");
    } else if (what == "menu") {
        TMenuItem* root = FWindows->MainMenu()->Items();
        if (a.size() > 1) {
            root = WalkMenu(root, JoinWords(a, 1));
            if (!root) throw ECommandError("the main menu has no " + JoinWords(a, 1));
            root->OpenSubmenu();
        }
        FOut << DescribeMenu(root, true);
    } else if (what == "messages") {
        for (const THostMessage& m : FIDE->Messages())
            if (a.size() < 2 || SameText(m.Group, a[1])) FOut << "  [" << m.Group << "] " << m.Text << "\n";
    } else if (what == "events") {
        for (const THostEvent& e : FIDE->Events()) FOut << "  " << e.Text << "\n";
    } else if (what == "modules") {
        for (int i = 0; i < FIDE->ModuleCount(); ++i) FOut << "  " << FIDE->Module(i)->ModuleFileName() << "\n";
    } else if (what == "project-manager" || what == "pm") {
        FOut << TTextRenderer::RenderForm(*w.ProjectManager());
    } else if (what == "status") {
        TStatusBar* bar = TopWindow()->StatusBar();
        for (int i = 0; i < bar->Panels()->Count(); ++i) FOut << "  [" << i << "] " << bar->Panels()->Items(i)->Text() << "\n";
    } else if (what == "exceptions") {
        for (const TExceptionRecord& r : Application->Exceptions()) FOut << "  " << r.ClassName << ": " << r.Message << "\n";
    } else if (what == "addins") {
        for (const THostAddIn& ai : FIDE->AddIns()) FOut << "  " << ai.Name << ": " << ai.Path << "\n";
        FOut << "  wizards: " << FIDE->WizardCount() << "\n";
    } else {
        throw ECommandError("show what? state, picture, windows, editor, text, menu, messages, events, modules, project-manager, "
                            "status, exceptions, addins");
    }
}

void TIdeSession::Check(const std::vector<std::string>& a) {
    Need(a, 2, "check WHAT PATTERN");
    const std::string what = LowerCase(a[0]);
    const std::string pattern = JoinWords(a, 1);
    auto fail = [&](const std::string& actual) {
        throw ECommandError("check " + what + " failed: expected " + QuoteWord(pattern) + ", got " + QuoteWord(actual));
    };
    auto any = [&](const std::vector<std::string>& texts, const char* none) {
        for (const std::string& t : texts)
            if (MatchesPattern(t, pattern)) return;
        fail(texts.empty() ? none : texts.back());
    };
    if (what == "text") {
        const std::string t = TopBuffer()->Text();
        if (!MatchesPattern(t, pattern)) fail(t);
    } else if (what == "line") {
        THostSourceEditor* e = TopBuffer();
        const std::string l = LineOf(e->Text(), e->CursorLine());
        if (!MatchesPattern(l, pattern)) fail(l);
    } else if (what == "caption") {
        const std::string c = TopWindow()->Caption();
        if (!MatchesPattern(c, pattern)) fail(c);
    } else if (what == "status") {
        TStatusBar* bar = TopWindow()->StatusBar();
        std::string s;
        for (int i = 0; i < bar->Panels()->Count(); ++i) s += (i ? " | " : "") + bar->Panels()->Items(i)->Text();
        if (!MatchesPattern(s, pattern)) fail(s);
    } else if (what == "readonly" || what == "modified" || what == "locked") {
        bool actual = what == "readonly"   ? TopBuffer()->IsReadOnly()
                      : what == "modified" ? TopBuffer()->IsModified()
                                           : FWindows->Windows().MainForm()->ControlsLocked();
        if (actual != IsOn(a[1])) fail(actual ? "yes" : "no");
    } else if (what == "message") {
        std::vector<std::string> texts;
        for (const THostMessage& m : FIDE->Messages()) texts.push_back(m.Text);
        any(texts, "no messages");
    } else if (what == "event") {
        std::vector<std::string> texts;
        for (const THostEvent& e : FIDE->Events()) texts.push_back(e.Text);
        any(texts, "no events");
    } else if (what == "exception") {
        std::vector<std::string> texts;
        for (const TExceptionRecord& r : Application->Exceptions()) texts.push_back(r.ClassName + ": " + r.Message);
        any(texts, "no exception reports");
    } else if (what == "menu") {
        Need(a, 3, "check menu PATH enabled|disabled|visible|hidden|checked|unchecked|exists");
        TMenuItem* item = WalkMenu(FWindows->MainMenu()->Items(), a[1]);
        const std::string state = LowerCase(a[2]);
        if (state == "exists") {
            if (!item) fail("missing");
            return;
        }
        if (!item) fail("missing");
        item->InitiateAction();
        const bool ok = state == "enabled"     ? item->Enabled()
                        : state == "disabled"  ? !item->Enabled()
                        : state == "visible"   ? item->Visible()
                        : state == "hidden"    ? !item->Visible()
                        : state == "checked"   ? item->Checked()
                        : state == "unchecked" ? !item->Checked()
                                               : throw ECommandError("unknown menu state " + a[2]);
        if (!ok) fail(DescribeMenu(item).empty() ? item->Caption() : Trim(DescribeMenu(item)));
    } else {
        throw ECommandError("check what? text, line, caption, status, readonly, modified, locked, message, event, "
                            "exception, menu");
    }
}

bool TIdeSession::Execute(const std::string& line) {
    std::vector<std::string> words = SplitWords(line);
    if (words.empty()) return true;
    const std::string name = LowerCase(words[0]);
    if (name == "quit" || name == "exit") return false;
    words.erase(words.begin());
    for (const TVerbInfo& v : FVerbs) {
        if (name == v.Name) {
            v.Run(words);
            Application->ProcessMessages();
            // The IDE then waits for the person: idle, its actions are brought up to date.
            Application->Idle();
            Application->ProcessMessages();
            return true;
        }
    }
    throw ECommandError("unknown command \"" + name + "\" (help lists the commands)");
}

int TIdeSession::Run() {
    std::string line;
    while (FSource.Next(line, "qbr> ")) {
        if (!FSource.Interactive()) FOut << "> " << line << "\n";
        bool go = true;
        try {
            go = Execute(line);
        } catch (const std::exception& e) {
            Report();
            FOut << "error: " << FSource.Where() << ": " << e.what() << "\n";
            FExitCode = 1;
            if (FOptions.StopOnError && !FSource.Interactive()) break;
            continue;
        }
        Report();
        // File | Exit closes the main window, which ends the application.
        if (!go || Application->Terminated()) break;
    }
    if (FPresenter->Pending() > 0) {
        FOut << "error: expected windows that never came:\n" << FPresenter->DescribePending();
        FExitCode = 1;
    }
    for (const auto& press : FPresses) {
        if (press->Pressed()) continue;
        FOut << "error: never pressed: " << press->Describe() << "\n";
        FExitCode = 1;
    }
    FPresses.clear();
    FProviderCalls.reset();
    FShutDown = true;
    try {
        FIDE->Shutdown();
    } catch (const std::exception& e) {
        FOut << "error while shutting down: " << e.what() << "\n";
        FExitCode = 1;
    }
    Report();
    return FExitCode;
}
