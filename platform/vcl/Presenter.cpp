#include "vcl/Presenter.h"

#include <algorithm>
#include <iostream>
#include <sstream>

#include "vcl/Controls.h"
#include "vcl/Forms.h"
#include "vcl/Menus.h"

// ---------------------------------------------------------------------------------------------
// Helpers

bool MatchesPattern(const std::string& text, const std::string& pattern) {
    // Iterative glob with backtracking to the last "*".
    size_t t = 0, p = 0, star = std::string::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (star != std::string::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::string RemoveAccelerators(const std::string& caption) {
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

namespace {

std::string OneLine(std::string s) {
    for (auto& c : s) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return s;
}

std::string Quote(const std::string& s) { return "\"" + OneLine(s) + "\""; }

}  // namespace

TUIPresenter* GetUIPresenter() { return dynamic_cast<TUIPresenter*>(GetPresenter()); }

TUIPresenter& RequireUIPresenter(const std::string& description) {
    TUIPresenter* p = GetUIPresenter();
    if (p == nullptr) throw Exception("No presenter is installed to show " + description);
    return *p;
}

TUIPresenter& RequireUIPresenter(const TCustomForm& form) {
    TUIPresenter* p = GetUIPresenter();
    if (p == nullptr) throw Exception("No presenter is installed to show the modal form\n" + TTextRenderer::RenderForm(form));
    return *p;
}

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    return RequireUIPresenter(TTextRenderer::RenderInputQuery(caption, prompt, value)).InputQuery(caption, prompt, value);
}

std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultValue) {
    std::string value = defaultValue;
    return InputQuery(caption, prompt, value) ? value : defaultValue;
}

bool PresentOpenFileDialog(TOpenFileParams& params) {
    return RequireUIPresenter(TTextRenderer::RenderOpenFile(params)).OpenFileDialog(params);
}

bool PresentBrowseFolder(TBrowseFolderParams& params) {
    return RequireUIPresenter(TTextRenderer::RenderBrowseFolder(params)).BrowseFolder(params);
}

int PresentPopupMenu(const TPopupMenuRequest& request) {
    return RequireUIPresenter(TTextRenderer::RenderPopupMenu(request)).TrackPopupMenu(request);
}

// ---------------------------------------------------------------------------------------------
// TTextRenderer

namespace {

void RenderTree(const TControl& c, int depth, std::string& out) {
    std::string indent(static_cast<size_t>(depth) * 2, ' ');
    TControlDescription d;
    c.Describe(d);
    std::string line = indent + c.ClassName();
    if (!c.Name().empty()) line += " " + c.Name();
    if (d.Checked == 0) line += " [ ]";
    if (d.Checked == 1) line += " [x]";
    if (d.Checked == 2) line += " [-]";
    if (d.HasCaption) line += " " + Quote(d.Caption);
    if (d.HasValue) line += " = " + Quote(d.Value);
    std::vector<std::string> notes;
    if (!c.Enabled()) notes.push_back("disabled");
    if (!c.Visible()) notes.push_back("hidden");
    if (const auto* w = dynamic_cast<const TWinControl*>(&c); w != nullptr && w->Focused()) notes.push_back("focused");
    for (const auto& n : d.Notes) notes.push_back(n);
    if (!notes.empty()) {
        line += " (";
        for (size_t i = 0; i < notes.size(); ++i) line += (i ? ", " : "") + notes[i];
        line += ")";
    }
    out += line + "\n";
    for (const auto& item : d.Items) {
        std::string l = indent + "    " + (item.Selected ? "> " : "  ");
        if (item.Checked == 0) l += "[ ] ";
        if (item.Checked == 1) l += "[x] ";
        if (item.Checked == 2) l += "[-] ";
        l += OneLine(item.Text);
        for (const auto& col : item.Columns) l += " | " + OneLine(col);
        out += l + "\n";
    }
    if (d.HasItems && d.Items.empty()) out += indent + "    (no items)\n";
    if (const auto* w = dynamic_cast<const TWinControl*>(&c)) {
        std::vector<const TControl*> kids;
        for (int i = 0; i < w->ControlCount(); ++i) kids.push_back(w->Controls(i));
        // A person reads a window from top to bottom, left to right.
        std::stable_sort(kids.begin(), kids.end(), [](const TControl* a, const TControl* b) {
            if (a->Top() != b->Top()) return a->Top() < b->Top();
            return a->Left() < b->Left();
        });
        for (const TControl* k : kids) RenderTree(*k, depth + 1, out);
    }
}

}  // namespace

std::string TTextRenderer::RenderControl(const TControl& control, int depth) {
    std::string out;
    RenderTree(control, depth, out);
    return out;
}

std::string TTextRenderer::RenderForm(const TCustomForm& form) {
    std::string out = "form " + Quote(form.Caption()) + " (" + form.ClassName();
    if (!form.Name().empty()) out += " " + form.Name();
    out += ", " + std::to_string(form.Width()) + " x " + std::to_string(form.Height());
    if (form.Modal()) out += ", modal";
    if (!form.Visible()) out += ", hidden";
    if (!form.Enabled()) out += ", disabled";
    out += ")\n";
    // The menu bar first, as it sits above the controls.
    if (const auto* menu = dynamic_cast<const TMenu*>(form.MenuComponent())) {
        out += "  " + menu->ClassName();
        if (!menu->Name().empty()) out += " " + menu->Name();
        out += "\n";
        std::istringstream items(DescribeMenu(menu->Items()));
        for (std::string line; std::getline(items, line);) out += "    " + line + "\n";
    }
    std::vector<const TControl*> kids;
    for (int i = 0; i < form.ControlCount(); ++i) kids.push_back(form.Controls(i));
    std::stable_sort(kids.begin(), kids.end(), [](const TControl* a, const TControl* b) {
        if (a->Top() != b->Top()) return a->Top() < b->Top();
        return a->Left() < b->Left();
    });
    for (const TControl* k : kids) RenderTree(*k, 1, out);
    return out;
}

std::string TTextRenderer::RenderMessageBox(const MSGBOXPARAMS& params) { return DescribeMessageBox(params); }

std::string TTextRenderer::RenderInputQuery(const std::string& caption, const std::string& prompt,
                                            const std::string& value) {
    return "input box " + Quote(caption) + ": " + Quote(prompt) + " = " + Quote(value) + " [OK, Cancel]";
}

std::string TTextRenderer::RenderOpenFile(const TOpenFileParams& params) {
    std::string out = std::string(params.Save ? "save-file" : "open-file") + " dialog " + Quote(params.Title);
    if (!params.InitialDir.empty()) out += " in " + Quote(params.InitialDir);
    if (!params.FileName.empty()) out += ", file " + Quote(params.FileName);
    if (!params.Filter.empty()) out += ", filter " + Quote(params.Filter) + " #" + std::to_string(params.FilterIndex);
    if (params.AllowMultiSelect) out += ", several files";
    return out;
}

std::string TTextRenderer::RenderBrowseFolder(const TBrowseFolderParams& params) {
    std::string out = "folder dialog " + Quote(params.Title);
    if (!params.Root.empty()) out += " under " + Quote(params.Root);
    if (!params.Folder.empty()) out += ", at " + Quote(params.Folder);
    return out;
}

std::string TTextRenderer::RenderPopupMenu(const TPopupMenuRequest& request) {
    std::string out = "pop-up menu at " + std::to_string(request.Pos.X) + ", " + std::to_string(request.Pos.Y);
    if (request.HasExclude)
        out += " (not covering " + std::to_string(request.Exclude.Left) + ", " + std::to_string(request.Exclude.Top) +
               " - " + std::to_string(request.Exclude.Right) + ", " + std::to_string(request.Exclude.Bottom) + ")";
    out += "\n";
    for (const auto& it : request.Items) {
        std::string line(static_cast<size_t>(it.Level + 1) * 2, ' ');
        if (it.Caption == "-") {
            line += "----";
        } else {
            line += it.Checked ? "[x] " : "";
            line += Quote(it.Caption);
            if (!it.ShortCut.empty()) line += " " + it.ShortCut;
        }
        std::vector<std::string> notes;
        if (!it.Enabled) notes.push_back("disabled");
        if (!it.Visible) notes.push_back("hidden");
        if (it.Default) notes.push_back("default");
        if (!notes.empty()) {
            line += " (";
            for (size_t i = 0; i < notes.size(); ++i) line += (i ? ", " : "") + notes[i];
            line += ")";
        }
        out += line + "\n";
    }
    return out;
}

std::string TTextRenderer::RenderHelp(const THelpRequest& request) { return DescribeHelpRequest(request); }

// ---------------------------------------------------------------------------------------------
// TScriptedPresenter

TScriptedPresenter::TScriptedPresenter() { FPrevious = SetPresenter(this); }

TScriptedPresenter::~TScriptedPresenter() {
    if (GetPresenter() == this) SetPresenter(FPrevious);
    if (FVerified || (FFailures.empty() && FQueue.empty())) return;
    std::string text;
    try {
        Verify();
    } catch (const EScriptFailure& e) {
        text = e.what();
    }
    try {
        if (OnUnverified)
            OnUnverified(text);
        else
            std::cerr << "Scripted presenter never verified:\n" << text;
    } catch (...) {
        std::cerr << "Scripted presenter never verified:\n" << text;
    }
}

std::string TScriptedPresenter::TExpectation::Describe() const {
    switch (Kind) {
    case ikMessageBox:
        return "a message box " + Quote(Pattern);
    case ikModal:
        return "the modal form " + Quote(Pattern);
    case ikInputQuery:
        return "an input box " + Quote(Pattern);
    case ikOpenFile:
        return "an open-file dialog " + Quote(Pattern);
    case ikBrowseFolder:
        return "a folder dialog " + Quote(Pattern);
    case ikPopupMenu:
        return Menu ? std::string("a pop-up menu") : "a pop-up menu to choose " + Quote(Pattern);
    }
    return "?";
}

TScriptedPresenter& TScriptedPresenter::ExpectMessageBox(const std::string& textPattern, int answer) {
    return ExpectMessageBox(textPattern, [answer](const MSGBOXPARAMS&) { return answer; });
}

TScriptedPresenter& TScriptedPresenter::ExpectMessageBoxHelp(const std::string& textPattern, int answer) {
    TExpectation e{ikMessageBox, textPattern};
    e.Box = [answer](const MSGBOXPARAMS&) { return answer; };
    e.PressHelp = true;
    FQueue.push_back(std::move(e));
    return *this;
}

TScriptedPresenter& TScriptedPresenter::ExpectMessageBox(const std::string& textPattern,
                                                         std::function<int(const MSGBOXPARAMS&)> play) {
    TExpectation e{ikMessageBox, textPattern};
    e.Box = std::move(play);
    FQueue.push_back(std::move(e));
    return *this;
}

TScriptedPresenter& TScriptedPresenter::ExpectModal(const std::string& formPattern,
                                                    std::function<void(TCustomForm&)> play) {
    TExpectation e{ikModal, formPattern};
    e.Modal = std::move(play);
    FQueue.push_back(std::move(e));
    return *this;
}

TScriptedPresenter& TScriptedPresenter::ExpectInputQuery(const std::string& promptPattern,
                                                         std::optional<std::string> answer) {
    TExpectation e{ikInputQuery, promptPattern};
    e.Answer = std::move(answer);
    FQueue.push_back(std::move(e));
    return *this;
}

TScriptedPresenter& TScriptedPresenter::ExpectOpenFile(const std::string& titlePattern, std::vector<std::string> files) {
    return ExpectOpenFile(titlePattern, [files = std::move(files)](TOpenFileParams& p) {
        if (files.empty()) return false;
        p.Files = files;
        p.FileName = files.front();
        return true;
    });
}

TScriptedPresenter& TScriptedPresenter::ExpectOpenFile(const std::string& titlePattern,
                                                       std::function<bool(TOpenFileParams&)> play) {
    TExpectation e{ikOpenFile, titlePattern};
    e.File = std::move(play);
    FQueue.push_back(std::move(e));
    return *this;
}

TScriptedPresenter& TScriptedPresenter::ExpectBrowseFolder(const std::string& titlePattern,
                                                           std::optional<std::string> folder) {
    TExpectation e{ikBrowseFolder, titlePattern};
    e.Answer = std::move(folder);
    FQueue.push_back(std::move(e));
    return *this;
}

TScriptedPresenter& TScriptedPresenter::ExpectPopupMenu(const std::string& choicePattern) {
    FQueue.push_back(TExpectation{ikPopupMenu, choicePattern});
    return *this;
}

TScriptedPresenter& TScriptedPresenter::ExpectPopupMenu(std::function<int(const TPopupMenuRequest&)> play) {
    TExpectation e{ikPopupMenu, ""};
    e.Menu = std::move(play);
    FQueue.push_back(std::move(e));
    return *this;
}

void TScriptedPresenter::Fail(const std::string& text) {
    FFailures.push_back(text);
    throw EScriptFailure(text);
}

TScriptedPresenter::TExpectation TScriptedPresenter::Take(TKind kind, const std::string& what,
                                                          const std::string& rendering,
                                                          const std::function<bool(const TExpectation&)>& matches) {
    FLog.push_back(rendering);
    if (FQueue.empty()) Fail("Unexpected " + what + " (nothing more was expected):\n" + rendering);
    const TExpectation& next = FQueue.front();
    if (next.Kind != kind || !matches(next))
        Fail("Unexpected " + what + " (expected " + next.Describe() + "):\n" + rendering);
    TExpectation e = next;
    FQueue.erase(FQueue.begin());
    return e;
}

int TScriptedPresenter::MessageBox(const MSGBOXPARAMS& params) {
    std::string rendering = TTextRenderer::RenderMessageBox(params);
    TExpectation e = Take(ikMessageBox, "message box", rendering, [&](const TExpectation& x) {
        return MatchesPattern(params.lpszText, x.Pattern);
    });
    if (e.PressHelp) {
        if ((params.dwStyle & MB_HELP) == 0) Fail("The message box has no Help button to press:\n" + rendering);
        PressMessageBoxHelp(params);
    }
    int answer = e.Box(params);
    std::vector<int> buttons = MessageBoxButtons(params.dwStyle);
    if (std::find(buttons.begin(), buttons.end(), answer) == buttons.end())
        Fail("The script answers " + MessageBoxButtonName(answer) + ", which the box does not offer:\n" + rendering);
    return answer;
}

bool TScriptedPresenter::WinHelp(const THelpRequest& request) {
    FLog.push_back(TTextRenderer::RenderHelp(request));
    FHelp.push_back(request);
    return true;
}

void TScriptedPresenter::ShowModal(TCustomForm& form) {
    std::string rendering = TTextRenderer::RenderForm(form);
    TExpectation e = Take(ikModal, "modal form", rendering, [&](const TExpectation& x) {
        return SameText(form.ClassName(), x.Pattern) || (!form.Name().empty() && SameText(form.Name(), x.Pattern)) ||
               MatchesPattern(form.Caption(), x.Pattern);
    });
    if (e.Modal) e.Modal(form);
    if (form.ModalResult() == mrNone)
        Fail("The script left the modal form open (no ModalResult):\n" + TTextRenderer::RenderForm(form));
}

bool TScriptedPresenter::InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    TExpectation e = Take(ikInputQuery, "input box", TTextRenderer::RenderInputQuery(caption, prompt, value),
                          [&](const TExpectation& x) { return MatchesPattern(prompt, x.Pattern); });
    if (!e.Answer) return false;
    value = *e.Answer;
    return true;
}

bool TScriptedPresenter::OpenFileDialog(TOpenFileParams& params) {
    TExpectation e = Take(ikOpenFile, "open-file dialog", TTextRenderer::RenderOpenFile(params),
                          [&](const TExpectation& x) { return MatchesPattern(params.Title, x.Pattern); });
    bool ok = e.File(params);
    if (ok && !params.AllowMultiSelect && params.Files.size() > 1)
        Fail("The script chose several files in a dialog that takes one:\n" + TTextRenderer::RenderOpenFile(params));
    return ok;
}

bool TScriptedPresenter::BrowseFolder(TBrowseFolderParams& params) {
    TExpectation e = Take(ikBrowseFolder, "folder dialog", TTextRenderer::RenderBrowseFolder(params),
                          [&](const TExpectation& x) { return MatchesPattern(params.Title, x.Pattern); });
    if (!e.Answer) return false;
    params.Folder = *e.Answer;
    return true;
}

int TScriptedPresenter::TrackPopupMenu(const TPopupMenuRequest& request) {
    std::string rendering = TTextRenderer::RenderPopupMenu(request);
    auto find = [&](const std::string& pattern) -> const TPopupMenuChoice* {
        bool byPath = pattern.find('|') != std::string::npos;
        std::vector<std::string> path;  // captions of the entry and the submenus above it
        for (const auto& it : request.Items) {
            path.resize(static_cast<size_t>(std::max(0, it.Level)));
            path.push_back(RemoveAccelerators(it.Caption));
            if (it.Caption == "-") continue;
            if (!it.Name.empty() && it.Name == pattern) return &it;
            if (!byPath && MatchesPattern(path.back(), pattern)) return &it;
            if (byPath) {
                std::string joined;
                for (size_t i = 0; i < path.size(); ++i) joined += (i ? "|" : "") + path[i];
                if (MatchesPattern(joined, pattern)) return &it;
            }
        }
        return nullptr;
    };
    TExpectation e = Take(ikPopupMenu, "pop-up menu", rendering, [&](const TExpectation& x) {
        return x.Menu || x.Pattern.empty() || find(x.Pattern) != nullptr;
    });
    if (e.Menu) return e.Menu(request);
    if (e.Pattern.empty()) return 0;
    const TPopupMenuChoice* c = find(e.Pattern);
    if (!c->Enabled || !c->Visible)
        Fail("The script chooses " + Quote(c->Caption) + ", which cannot be chosen:\n" + rendering);
    return c->Id;
}

void TScriptedPresenter::Verify() const {
    FVerified = true;
    std::string text;
    for (const auto& f : FFailures) text += f + "\n";
    if (!FQueue.empty()) {
        text += "Expected but never shown:\n";
        for (const auto& e : FQueue) text += "  " + e.Describe() + "\n";
    }
    if (!text.empty()) throw EScriptFailure(text);
}
