#include "ConsolePresenter.h"

#include <filesystem>
#include <functional>

#include "pictures/WindowPictures.h"
#include "ui/Person.h"
#include "vcl/ComCtrls.h"
#include "vcl/ListView.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"
#include "win/VirtualKeys.h"

namespace fs = std::filesystem;

namespace {

std::string Indent(const std::string& text, const std::string& prefix = "  ") {
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t e = text.find('\n', pos);
        if (e == std::string::npos) e = text.size();
        out += prefix + text.substr(pos, e - pos) + "\n";
        pos = e + 1;
    }
    return out;
}

int ButtonByName(const std::string& name, UINT style) {
    for (int id : MessageBoxButtons(style))
        if (SameText(MessageBoxButtonName(id), name)) return id;
    return 0;
}

std::string ButtonNames(UINT style) {
    std::string out;
    for (int id : MessageBoxButtons(style)) out += (out.empty() ? "" : ", ") + LowerCase(MessageBoxButtonName(id));
    return out;
}

// Depth first over the controls of a parent, forms placed inside it included.
TControl* FindIn(TWinControl& parent, const std::string& name) {
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* c = parent.Controls(i);
        if (SameText(c->Name(), name) || (!c->Caption().empty() && SameText(RemoveAccelerators(c->Caption()), name)))
            return c;
        if (auto* w = dynamic_cast<TWinControl*>(c))
            if (TControl* found = FindIn(*w, name)) return found;
    }
    return nullptr;
}

// The forms placed inside a window (by an add-in, say).
std::vector<TCustomForm*> InsetsOf(HWND window) {
    std::vector<TCustomForm*> out;
    if (window == nullptr) return out;
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* other = Screen->Forms(i);
        if (other->HandleAllocated() && other->Handle() != window && IsChild(window, other->Handle()))
            out.push_back(other);
    }
    return out;
}

std::vector<TCustomForm*> Insets(const TCustomForm& form) {
    auto& f = const_cast<TCustomForm&>(form);
    return f.HandleAllocated() ? InsetsOf(f.Handle()) : std::vector<TCustomForm*>{};
}

TControl* FindControlOf(TCustomForm& form, const std::string& name) {
    if (TControl* c = FindIn(form, name)) return c;
    for (TCustomForm* inset : Insets(form))
        if (TControl* c = FindIn(*inset, name)) return c;
    throw ECommandError("the window has no control \"" + name + "\"");
}

// What the person did that the controls refused, as a command error.
void Person(const std::function<void()>& act) {
    try {
        act();
    } catch (const ECommandError&) {
        throw;
    } catch (const EScriptFailure&) {
        throw;
    } catch (const Exception& e) {
        throw ECommandError(e.Message());
    }
}

int ListRow(TCustomListView& list, const std::string& text) {
    int row = -1;
    Person([&] { row = FindListRow(list, text); });
    return row;
}

bool YesNo(const std::string& word) {
    if (SameText(word, "on") || SameText(word, "yes") || SameText(word, "true") || word == "1") return true;
    if (SameText(word, "off") || SameText(word, "no") || SameText(word, "false") || word == "0") return false;
    throw ECommandError("on or off expected, not " + word);
}

int IndexOfItem(const TStrings& items, const std::string& text) {
    for (int i = 0; i < items.Count(); ++i)
        if (SameText(items.Strings(i), text) || MatchesPattern(items.Strings(i), text)) return i;
    return -1;
}

// The form a tracked menu belongs to: its owner's, else the shown one under the menu's corner,
// else the active one.
TCustomForm* MenuWindow(const TPopupMenuRequest& request) {
    if (TWinControl* owner = FindControl(request.Owner))
        if (TCustomForm* f = GetParentForm(owner); f != nullptr && f->Showing()) return f;
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* f = Screen->Forms(i);
        if (f->Showing() && f->Parent() == nullptr && f->BoundsRect().Contains(request.Pos)) return f;
    }
    TCustomForm* f = Screen->ActiveForm();
    return f != nullptr && f->Showing() ? f : nullptr;
}

}  // namespace

class TConsolePresenter::TWaitingScope {
public:
    TWaitingScope(TConsolePresenter& p, const TWaiting& w) : FPresenter(p) { p.FWaiting.push_back(w); }
    ~TWaitingScope() { FPresenter.FWaiting.pop_back(); }
    TWaitingScope(const TWaitingScope&) = delete;
    TWaitingScope& operator=(const TWaitingScope&) = delete;

private:
    TConsolePresenter& FPresenter;
};

TConsolePresenter::TConsolePresenter(TCommandSource& source, std::ostream& out)
    : FSource(source), FOut(out), FPrevious(SetPresenter(this)) {}

TConsolePresenter::~TConsolePresenter() { SetPresenter(FPrevious); }

void TConsolePresenter::Expect(const std::vector<std::string>& w) {
    if (w.size() < 2) throw ECommandError("expect box|input|open-file|folder|menu PATTERN [ANSWER...]");
    static const struct {
        const char* Name;
        TKind Kind;
        bool NeedsAnswer;
    } kinds[] = {{"box", ekBox, true}, {"input", ekInput, true}, {"open-file", ekOpenFile, true},
                 {"folder", ekFolder, true}, {"menu", ekMenu, false}};
    for (const auto& k : kinds) {
        if (!SameText(w[0], k.Name)) continue;
        if (k.NeedsAnswer && w.size() < 3) throw ECommandError(std::string("expect ") + k.Name + " needs an answer");
        FQueue.push_back({k.Kind, w[1], std::vector<std::string>(w.begin() + 2, w.end())});
        return;
    }
    throw ECommandError("unknown expectation " + w[0] + " (box, input, open-file, folder, menu)");
}

std::string TConsolePresenter::DescribePending() const {
    static const char* names[] = {"box", "input", "open-file", "folder", "menu"};
    std::string out;
    for (const TExpectation& e : FQueue)
        out += std::string("expect ") + names[e.Kind] + " " + QuoteWord(e.Pattern) + " " + JoinWords(e.Answer, 0) + "\n";
    return out;
}

bool TConsolePresenter::Take(TKind kind, const std::vector<std::string>& texts, TExpectation& out) {
    for (size_t i = 0; i < FQueue.size(); ++i) {
        if (FQueue[i].Kind != kind) continue;
        for (const std::string& t : texts) {
            if (MatchesPattern(t, FQueue[i].Pattern)) {
                out = FQueue[i];
                FQueue.erase(FQueue.begin() + static_cast<long>(i));
                return true;
            }
        }
        // Expectations of a kind are met in order: the first one must match.
        return false;
    }
    return false;
}

std::vector<std::string> TConsolePresenter::Ask(const std::string& what, const std::string& prompt) {
    for (;;) {
        std::string line;
        if (!FSource.Next(line, prompt)) throw EScriptFailure("no answer for the " + what + " (the script ended)");
        std::vector<std::string> words = SplitWords(line);
        if (!FSource.Interactive()) FOut << "> " << line << "\n";
        // A picture of the window does not answer it.
        if (words.size() >= 2 && SameText(words[0], "show") && SameText(words[1], "picture")) {
            try {
                SavePicture(std::vector<std::string>(words.begin() + 2, words.end()));
            } catch (const Exception& e) {
                if (!FSource.Interactive()) throw EScriptFailure(FSource.Where() + ": " + e.what());
                FOut << "  error: " << e.what() << "\n";
            }
            continue;
        }
        if (!words.empty() && SameText(words[0], "answer")) words.erase(words.begin());
        return words;
    }
}

void TConsolePresenter::AddWaiting(TWindowPicture& picture, const TWaiting& w) const {
    if (w.Form) picture.AddForm(*w.Form);
    else if (w.Box) picture.AddMessageBox(*w.Box);
    else if (w.Prompt) picture.AddInputQuery(*w.Caption, *w.Prompt, *w.Value);
    else if (w.OpenFile) picture.AddOpenFile(*w.OpenFile);
    else if (w.Folder) picture.AddBrowseFolder(*w.Folder);
    else if (w.Menu) picture.AddPopupMenu(*w.Menu);
}

void TConsolePresenter::SavePicture(const std::vector<std::string>& w) {
    if (w.empty()) throw ECommandError("usage: show picture FILE.png [ide|WINDOW]");
    const std::string file = w[0];
    const std::string window = JoinWords(w, 1);
    TWindowPicture picture;
    const auto waiting = [&](TCustomForm* f) {
        for (const TWaiting& x : FWaiting)
            if (x.Form == f) return true;
        return false;
    };
    if (SameText(window, "ide")) {
        for (int i = Screen->FormCount() - 1; i >= 0; --i) {
            TCustomForm* f = Screen->Forms(i);
            if (f->Showing() && f->Parent() == nullptr && !waiting(f)) picture.AddForm(*f);
        }
        for (const TWaiting& x : FWaiting) AddWaiting(picture, x);
    } else if (!window.empty()) {
        TCustomForm* found = nullptr;
        for (int i = 0; i < Screen->FormCount() && !found; ++i) {
            TCustomForm* f = Screen->Forms(i);
            if (SameText(f->Name(), window) || SameText(f->ClassName(), window) ||
                MatchesPattern(RemoveAccelerators(f->Caption()), window))
                found = f;
        }
        if (!found) throw ECommandError("no window \"" + window + "\" (ide, or a form's name, class or caption)");
        picture.AddForm(*found);
        for (TCustomForm* inset : Insets(*found)) picture.AddForm(*inset);
    } else if (!FWaiting.empty()) {
        // A pop-up menu is seen over the window it belongs to.
        const TWaiting& front = FWaiting.back();
        if (front.Menu)
            if (TCustomForm* f = MenuWindow(*front.Menu)) picture.AddForm(*f);
        AddWaiting(picture, front);
        if (front.Form)
            for (TCustomForm* inset : Insets(*front.Form)) picture.AddForm(*inset);
    } else {
        TCustomForm* f = Screen->ActiveForm();
        for (int i = 0; (f == nullptr || !f->Showing()) && i < Screen->FormCount(); ++i) f = Screen->Forms(i);
        if (f == nullptr || !f->Showing()) throw ECommandError("no window is shown");
        picture.AddForm(*f);
    }
    picture.SavePng(file);
    FOut << "  picture: " << file << "\n";
}

int TConsolePresenter::MessageBox(const MSGBOXPARAMS& params) {
    TWaitingScope scope(*this, {.Box = &params});
    FOut << Indent(TTextRenderer::RenderMessageBox(params), "  | ");
    TExpectation e;
    std::vector<std::string> answer;
    if (Take(ekBox, {params.lpszText}, e)) {
        answer = e.Answer;
        FOut << "  answered: " << JoinWords(answer, 0) << "\n";
    }
    for (;;) {
        if (answer.empty()) answer = Ask("message box \"" + params.lpszText + "\"", "box> ");
        if (!answer.empty() && SameText(answer[0], "help")) {
            PressMessageBoxHelp(params);
            answer.erase(answer.begin());
            continue;
        }
        if (answer.size() == 1) {
            if (int id = ButtonByName(answer[0], params.dwStyle)) return id;
        }
        const std::string text = "the message box has no button \"" + JoinWords(answer, 0) + "\" (" +
                                 ButtonNames(params.dwStyle) + ")";
        if (!FSource.Interactive()) throw EScriptFailure(text);
        FOut << "  " << text << "\n";
        answer.clear();
    }
}

bool TConsolePresenter::WinHelp(const THelpRequest& request) {
    FOut << "  help: " << DescribeHelpRequest(request) << "\n";
    return true;
}

std::string TConsolePresenter::RenderWithInsets(const TCustomForm& form) {
    std::string out = TTextRenderer::RenderForm(form);
    for (TCustomForm* inset : Insets(form)) out += TTextRenderer::RenderForm(*inset);
    return out;
}

bool TConsolePresenter::FormCommand(TCustomForm& form, const std::vector<std::string>& w) {
    if (w.empty()) return false;
    const std::string& verb = w[0];
    auto need = [&](size_t n, const char* usage) {
        if (w.size() < n) throw ECommandError(std::string("usage: ") + usage);
    };
    if (SameText(verb, "show")) {
        FOut << Indent(RenderWithInsets(form));
    } else if (SameText(verb, "set")) {
        need(3, "set CONTROL VALUE");
        TControl* c = FindControlOf(form, w[1]);
        const std::string value = JoinWords(w, 2);
        if (auto* box = dynamic_cast<TCheckBox*>(c)) box->SetChecked(YesNo(value));
        else c->SetText(value);
    } else if ((SameText(verb, "tick") || SameText(verb, "untick") || SameText(verb, "select")) && w.size() >= 3 &&
               dynamic_cast<TCustomListView*>(FindControlOf(form, w[1])) != nullptr) {
        auto* list = dynamic_cast<TCustomListView*>(FindControlOf(form, w[1]));
        std::vector<int> rows;
        for (size_t i = 2; i < w.size(); ++i) rows.push_back(ListRow(*list, w[i]));
        if (SameText(verb, "select")) {
            SelectListRows(*list, rows);
        } else {
            for (int row : rows) Person([&] { TickListRow(*list, row, SameText(verb, "tick")); });
        }
    } else if (SameText(verb, "space")) {
        need(2, "space LIST");
        auto* list = dynamic_cast<TWinControl*>(FindControlOf(form, w[1]));
        if (!list) throw ECommandError(w[1] + " takes no keys");
        PressKey(*list, VK_SPACE);
    } else if (SameText(verb, "keys")) {
        need(2, "keys KEYS");
        Person([&] { TypeIntoForm(form, JoinWords(w, 1)); });
    } else if (SameText(verb, "whats-this")) {
        need(2, "whats-this CONTROL");
        RightClick(*FindControlOf(form, JoinWords(w, 1)));
    } else if (SameText(verb, "tick")) {
        need(2, "tick CHECKBOX [on|off]");
        auto* box = dynamic_cast<TCheckBox*>(FindControlOf(form, w[1]));
        if (!box) throw ECommandError(w[1] + " is not a check box");
        box->SetChecked(w.size() < 3 || YesNo(w[2]));
    } else if (SameText(verb, "click")) {
        need(2, "click CONTROL");
        TControl* c = FindControlOf(form, JoinWords(w, 1));
        if (!c->Enabled()) throw ECommandError(JoinWords(w, 1) + " is disabled");
        // A person's click on a check box toggles it (and so fires its click). What the click's
        // handler raises goes to the application's exception report, as from the message loop,
        // and the window stays.
        try {
            if (auto* box = dynamic_cast<TCheckBox*>(c))
                box->Toggle();
            else
                c->Click();
        } catch (const EScriptFailure&) {
            throw;
        } catch (const Exception&) {
            Application->HandleException(nullptr);
        }
    } else if (SameText(verb, "pick")) {
        need(3, "pick LIST ITEM");
        TControl* c = FindControlOf(form, w[1]);
        const std::string item = JoinWords(w, 2);
        if (auto* list = dynamic_cast<TCustomListBox*>(c)) {
            int i = IndexOfItem(*list->Items(), item);
            if (i < 0) throw ECommandError(w[1] + " has no item " + item);
            // As the person clicks it, so the list's click handler runs.
            list->SetTopIndex(i);
            const TRect r = list->ItemRect(i);
            const LPARAM at = MAKELPARAM(static_cast<WORD>(r.Left + 2), static_cast<WORD>((r.Top + r.Bottom) / 2));
            SendMessage(list->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
            SendMessage(list->Handle(), WM_LBUTTONUP, 0, at);
        } else if (auto* combo = dynamic_cast<TCustomComboBox*>(c)) {
            int i = IndexOfItem(*combo->Items(), item);
            if (i < 0) throw ECommandError(w[1] + " has no item " + item);
            combo->SelectItem(i);
        } else if (auto* pages = dynamic_cast<TPageControl*>(c)) {
            Person([&] { SelectPage(*pages, item); });
        } else {
            throw ECommandError(w[1] + " is not a list");
        }
    } else if (SameText(verb, "hotkey")) {
        need(3, "hotkey CONTROL SHORTCUT");
        auto* field = dynamic_cast<THotKey*>(FindControlOf(form, w[1]));
        if (!field) throw ECommandError(w[1] + " is not a hot-key field");
        const std::string text = JoinWords(w, 2);
        const TShortCut key = TextToShortCut(text);
        if (key == 0) throw ECommandError("\"" + text + "\" is not a short-cut (Ctrl+Alt+I, Shift+F11...)");
        Person([&] { EnterHotKey(*field, key); });
    } else if (SameText(verb, "leave")) {
        need(2, "leave CONTROL");
        auto* control = dynamic_cast<TWinControl*>(FindControlOf(form, JoinWords(w, 1)));
        if (!control) throw ECommandError(JoinWords(w, 1) + " takes no focus");
        Person([&] { LeaveControl(*control); });
    } else if (SameText(verb, "ok") || SameText(verb, "cancel")) {
        form.SetModalResult(SameText(verb, "ok") ? mrOk : mrCancel);
    } else {
        return false;
    }
    return true;
}

void TConsolePresenter::ShowModal(TCustomForm& form) {
    TWaitingScope scope(*this, {.Form = &form});
    FOut << Indent(RenderWithInsets(form), "  | ");
    while (form.ModalResult() == mrNone) {
        std::vector<std::string> words = Ask("window \"" + form.Caption() + "\"", "form> ");
        try {
            if (words.empty()) continue;
            if (SameText(words[0], "expect")) {
                Expect(std::vector<std::string>(words.begin() + 1, words.end()));
            } else if (!FormCommand(form, words)) {
                throw ECommandError("\"" + words[0] + "\" is not a command for a window (set, click, tick, untick, "
                                    "select, space, keys, hotkey, leave, whats-this, pick, ok, cancel, show, expect)");
            }
        } catch (const ECommandError& e) {
            if (!FSource.Interactive()) throw EScriptFailure(FSource.Where() + ": " + e.what());
            FOut << "  error: " << e.what() << "\n";
        }
        // As a modal loop does when the queue is empty: the form's actions catch up with what the
        // person just did (OK enabled once a row is ticked).
        Application->ProcessMessages();
        if (form.ModalResult() == mrNone) Application->Idle();
    }
    FOut << "  (" << form.Caption() << " closed: " << ModalResultName(form.ModalResult()) << ")\n";
}

bool TConsolePresenter::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    TWaitingScope scope(*this, {.Caption = &caption, .Prompt = &prompt, .Value = &value});
    FOut << Indent(TTextRenderer::RenderInputQuery(caption, prompt, value), "  | ");
    TExpectation e;
    std::vector<std::string> answer;
    if (Take(ekInput, {prompt, caption}, e)) answer = e.Answer;
    else answer = Ask("input box \"" + prompt + "\"", "input> ");
    if (answer.size() == 1 && SameText(answer[0], "cancel")) return false;
    value = JoinWords(answer, 0);
    return true;
}

bool TConsolePresenter::OpenFileDialog(TOpenFileParams& params) {
    TWaitingScope scope(*this, {.OpenFile = &params});
    FOut << Indent(TTextRenderer::RenderOpenFile(params), "  | ");
    for (TCustomForm* inset : InsetsOf(params.Dialog)) FOut << Indent(TTextRenderer::RenderForm(*inset), "  | ");
    TExpectation e;
    std::vector<std::string> answer;
    if (Take(ekOpenFile, {params.Title}, e)) {
        answer = e.Answer;
    } else {
        // The controls placed into the dialog take the window commands ("click Source Control...")
        // until the dialog closes or a file answer comes.
        for (;;) {
            answer = Ask("file dialog \"" + params.Title + "\"", "file> ");
            const std::vector<TCustomForm*> insets = InsetsOf(params.Dialog);
            // "ok" and "cancel" stay the dialog's own answers.
            if (answer.empty() || insets.empty() || SameText(answer[0], "ok") || SameText(answer[0], "cancel")) break;
            try {
                if (!FormCommand(*insets.front(), answer)) break;
            } catch (const ECommandError& err) {
                if (!FSource.Interactive()) throw EScriptFailure(FSource.Where() + ": " + err.what());
                FOut << "  error: " << err.what() << "\n";
            }
            Application->ProcessMessages();
            if (params.Closed != 0) return params.Closed == IDOK;
        }
    }
    if (answer.empty() || (answer.size() == 1 && SameText(answer[0], "cancel"))) return false;
    params.Files.clear();
    for (const std::string& f : answer) {
        fs::path p(f);
        if (p.is_relative() && !params.InitialDir.empty()) p = fs::path(params.InitialDir) / p;
        params.Files.push_back(fs::absolute(p).lexically_normal().string());
    }
    params.FileName = params.Files.front();
    return true;
}

bool TConsolePresenter::BrowseFolder(TBrowseFolderParams& params) {
    TWaitingScope scope(*this, {.Folder = &params});
    FOut << Indent(TTextRenderer::RenderBrowseFolder(params), "  | ");
    TExpectation e;
    std::vector<std::string> answer;
    if (Take(ekFolder, {params.Title}, e)) answer = e.Answer;
    else answer = Ask("folder dialog \"" + params.Title + "\"", "folder> ");
    if (answer.empty() || (answer.size() == 1 && SameText(answer[0], "cancel"))) return false;
    params.Folder = fs::absolute(fs::path(JoinWords(answer, 0))).lexically_normal().string();
    return true;
}

int TConsolePresenter::TrackPopupMenu(const TPopupMenuRequest& request) {
    TWaitingScope scope(*this, {.Menu = &request});
    FOut << Indent(TTextRenderer::RenderPopupMenu(request), "  | ");
    std::vector<std::string> captions;
    for (const TPopupMenuChoice& c : request.Items) captions.push_back(RemoveAccelerators(c.Caption));
    TExpectation e;
    std::vector<std::string> answer;
    if (Take(ekMenu, captions, e)) answer = {e.Pattern};
    for (;;) {
        if (answer.empty()) answer = Ask("pop-up menu", "menu> ");
        if (!answer.empty() && SameText(answer[0], "choose")) answer.erase(answer.begin());
        const std::string want = JoinWords(answer, 0);
        if (answer.empty() || SameText(want, "cancel")) return 0;
        std::string problem = "the menu has no entry \"" + want + "\"";
        for (const TPopupMenuChoice& c : request.Items) {
            if (c.Caption == "-" || !(SameText(RemoveAccelerators(c.Caption), want) || SameText(c.Name, want) ||
                                      MatchesPattern(RemoveAccelerators(c.Caption), want)))
                continue;
            if (c.Visible && c.Enabled) {
                FOut << "  chose: " << RemoveAccelerators(c.Caption) << "\n";
                return c.Id;
            }
            problem = "the menu entry \"" + want + "\" is " + (c.Visible ? "disabled" : "hidden");
            break;
        }
        if (!FSource.Interactive()) throw EScriptFailure(problem);
        FOut << "  " << problem << "\n";
        answer.clear();
    }
}
