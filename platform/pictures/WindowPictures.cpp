#include "pictures/WindowPictures.h"

#include <algorithm>
#include <filesystem>

#include "pictures/Painting.h"
#include "rtl/Masks.h"
#include "vcl/Menus.h"

namespace {

constexpr int CaptionHeight = 18;
constexpr int ToolCaptionHeight = 15;
constexpr int MenuBarHeight = 19;

int BorderOf(TFormBorderStyle style) {
    switch (style) {
    case bsNone: return 0;
    case bsSizeable:
    case bsSizeToolWin: return 4;
    default: return 3;
    }
}

TMenu* MainMenuOf(const TCustomForm& form) { return dynamic_cast<TMenu*>(form.MenuComponent()); }

// The frame, caption bar and icons of a window whose outer rectangle is r.
void PaintFrame(TPictureSurface& s, const TRect& r, const std::string& caption, TFormBorderStyle style, bool active,
                bool helpIcon) {
    if (style == bsNone) return;
    s.Fill(r, clBtnFace);
    s.RaisedEdge(r);
    const int b = BorderOf(style);
    const bool tool = style == bsToolWindow || style == bsSizeToolWin;
    const int ch = tool ? ToolCaptionHeight : CaptionHeight;
    const TRect bar(r.Left + b, r.Top + b, r.Right - b, r.Top + b + ch - 1);
    s.Gradient(bar, active ? clActiveCaption : clInactiveCaption,
               active ? clGradientActiveCaption : clGradientInactiveCaption);
    s.PushClip(TRect(bar.Left, bar.Top, bar.Right - 60, bar.Bottom));
    s.Text(bar.Left + 4, bar.Top + (bar.Height() - 13) / 2, caption, DialogFont(true),
           active ? clCaptionText : clInactiveCaptionText);
    s.PopClip();
    // Close, then (for sizeable windows) maximize and minimize, or the help button of dialogs.
    const int bw = tool ? 12 : 16;
    const int bh = bar.Height() - 4;
    int x = bar.Right - 2 - bw;
    const auto button = [&](const std::function<void(const TRect&)>& glyph) {
        const TRect k(x, bar.Top + 2, x + bw, bar.Top + 2 + bh);
        s.Fill(k, clBtnFace);
        s.RaisedEdge(k);
        glyph(k);
        x -= bw + 2;
    };
    button([&](const TRect& k) {
        const int cx = k.Left + k.Width() / 2 - 1;
        const int cy = k.Top + k.Height() / 2;
        for (int i = -3; i <= 3; ++i) {
            s.Fill(TRect(cx + i, cy + i, cx + i + 2, cy + i + 1), clBtnText);
            s.Fill(TRect(cx + i, cy - i, cx + i + 2, cy - i + 1), clBtnText);
        }
    });
    if (style == bsSizeable || style == bsSingle) {
        x -= 2;
        button([&](const TRect& k) {
            s.Frame(TRect(k.Left + 3, k.Top + 2, k.Right - 4, k.Bottom - 3), clBtnText);
            s.Fill(TRect(k.Left + 3, k.Top + 3, k.Right - 4, k.Top + 4), clBtnText);
        });
        button([&](const TRect& k) { s.Fill(TRect(k.Left + 4, k.Bottom - 5, k.Right - 6, k.Bottom - 3), clBtnText); });
    } else if (helpIcon) {
        x -= 2;
        button([&](const TRect& k) { s.Text(k.Left + 4, k.Top, "?", DialogFont(true), clBtnText); });
    }
}

void PaintMenuBar(TPictureSurface& s, const TRect& r, TMenu& menu) {
    s.Fill(r, clMenu);
    int x = r.Left + 2;
    const TFontState font = DialogFont();
    TMenuItem* root = menu.Items();
    for (int i = 0; i < root->Count(); ++i) {
        TMenuItem* item = root->Items(i);
        if (!item->Visible()) continue;
        const int w = s.TextWidth(item->Caption(), font, true) + 14;
        if (item->Enabled()) s.Text(x + 7, r.Top + 3, item->Caption(), font, clMenuText, true);
        else s.DisabledText(x + 7, r.Top + 3, item->Caption(), font, true);
        x += w;
    }
}

// The icon of a message box (32 x 32) at (x, y).
void PaintBoxIcon(TPictureSurface& s, int x, int y, UINT icon) {
    const TFontState big{"Times New Roman", 18, clNavy, TFontStyles{fsBold}};
    if (icon == MB_ICONERROR) {
        s.FillEllipse(TRect(x, y, x + 32, y + 32), clRed, clMaroon);
        for (int i = -6; i <= 6; ++i) {
            s.Fill(TRect(x + 15 + i, y + 15 + i, x + 18 + i, y + 17 + i), clWhite);
            s.Fill(TRect(x + 15 + i, y + 15 - i, x + 18 + i, y + 17 - i), clWhite);
        }
    } else if (icon == MB_ICONWARNING) {
        s.FillPolygon({TPoint(x + 16, y + 1), TPoint(x + 31, y + 30), TPoint(x + 1, y + 30)}, clBlack);
        s.FillPolygon({TPoint(x + 16, y + 4), TPoint(x + 28, y + 28), TPoint(x + 4, y + 28)}, clYellow);
        s.Fill(TRect(x + 15, y + 11, x + 18, y + 21), clBlack);
        s.Fill(TRect(x + 15, y + 23, x + 18, y + 26), clBlack);
    } else if (icon == MB_ICONQUESTION || icon == MB_ICONINFORMATION) {
        s.FillEllipse(TRect(x, y, x + 32, y + 32), clWhite, clGray);
        const std::string mark = icon == MB_ICONQUESTION ? "?" : "i";
        s.Text(x + 16 - s.TextWidth(mark, big) / 2, y + 16 - s.TextHeight(big) / 2, mark, big, clBlue);
    }
}

TSize ButtonSize() { return TSize{75, 23}; }

// A row of buttons centred (or right-aligned with right > 0) at y; the default one is marked.
void PaintButtonRow(TPictureSurface& s, int left, int width, int y, const std::vector<std::string>& captions,
                    int defaultIndex, bool alignRight = false) {
    const int gap = 6;
    const int total = static_cast<int>(captions.size()) * (ButtonSize().cx + gap) - gap;
    int x = alignRight ? left + width - total - 8 : left + (width - total) / 2;
    for (size_t i = 0; i < captions.size(); ++i) {
        const TRect r(x, y, x + ButtonSize().cx, y + ButtonSize().cy);
        PaintButtonFace(s, r, captions[i], DialogFont(), static_cast<int>(i) == defaultIndex,
                        static_cast<int>(i) == defaultIndex, true);
        x += ButtonSize().cx + gap;
    }
}

void SunkenField(TPictureSurface& s, const TRect& r, const std::string& text, bool dropDown = false) {
    s.SunkenEdge(r);
    s.Fill(TRect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2), clWindow);
    s.PushClip(TRect(r.Left + 2, r.Top + 2, r.Right - (dropDown ? 18 : 2), r.Bottom - 2));
    s.Text(r.Left + 4, r.Top + (r.Height() - 13) / 2, text, DialogFont(), clWindowText);
    s.PopClip();
    if (!dropDown) return;
    const TRect button(r.Right - 18, r.Top + 2, r.Right - 2, r.Bottom - 2);
    s.Fill(button, clBtnFace);
    s.RaisedEdge(button);
    const int cx = button.Left + 8;
    const int cy = button.Top + button.Height() / 2;
    s.FillPolygon({TPoint(cx - 4, cy - 2), TPoint(cx + 4, cy - 2), TPoint(cx, cy + 2)}, clBtnText);
}

// Sizes measured with the same fonts as the picture paints (a surface of one pixel: nothing of
// cairo stays alive between pictures).
TPictureSurface Measurer() { return TPictureSurface(1, 1); }

// Message boxes break lines at "\r" as well as "\n".
std::vector<std::string> TextLines(const std::string& text) {
    std::string unified;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        unified += text[i] == '\r' ? '\n' : text[i];
    }
    // Long lines wrap as in a message box of the classic look.
    std::vector<std::string> lines;
    for (const std::string& para : SplitAt(unified, '\n'))
        for (const std::string& line : WrapWords(Measurer(), para, DialogFont(), 420)) lines.push_back(line);
    return lines;
}

constexpr int DialogFrame = 3;
TRect DialogClient(const TRect& outer) {
    return TRect(outer.Left + DialogFrame, outer.Top + DialogFrame + CaptionHeight, outer.Right - DialogFrame,
                 outer.Bottom - DialogFrame);
}
TSize DialogOuter(int clientWidth, int clientHeight) {
    return TSize{clientWidth + 2 * DialogFrame, clientHeight + 2 * DialogFrame + CaptionHeight};
}

TSize MessageBoxClient(const MSGBOXPARAMS& p) {
    const TFontState f = DialogFont();
    int textW = 0;
    const std::vector<std::string> lines = TextLines(p.lpszText);
    for (const std::string& l : lines) textW = std::max(textW, Measurer().TextWidth(l, f));
    const bool icon = (p.dwStyle & MB_ICONMASK) != 0;
    const int textH = static_cast<int>(lines.size()) * Measurer().TextHeight(f);
    size_t buttons = MessageBoxButtons(p.dwStyle).size() + ((p.dwStyle & MB_HELP) ? 1 : 0);
    const int buttonsW = static_cast<int>(buttons) * (ButtonSize().cx + 6) + 20;
    const int w = std::max(buttonsW, (icon ? 12 + 32 + 12 : 12) + textW + 16);
    const int h = std::max(icon ? 32 + 12 : 0, textH) + 12 + 16 + ButtonSize().cy + 12;
    return TSize{w, h};
}

void PaintMessageBox(TPictureSurface& s, const TRect& outer, const MSGBOXPARAMS& p, bool active) {
    PaintFrame(s, outer, p.lpszCaption.empty() ? "Error" : p.lpszCaption, bsDialog, active, false);
    const TRect c = DialogClient(outer);
    s.Fill(c, clBtnFace);
    const UINT icon = p.dwStyle & MB_ICONMASK;
    int x = c.Left + 12;
    if (icon != 0) {
        PaintBoxIcon(s, x, c.Top + 12, icon);
        x += 32 + 12;
    }
    const TFontState f = DialogFont();
    const std::vector<std::string> lines = TextLines(p.lpszText);
    const int textH = static_cast<int>(lines.size()) * s.TextHeight(f);
    int y = c.Top + 12 + (icon != 0 && textH < 32 ? (32 - textH) / 2 : 0);
    for (const std::string& l : lines) {
        s.Text(x, y, l, f, clWindowText);
        y += s.TextHeight(f);
    }
    std::vector<std::string> captions;
    const std::vector<int> ids = MessageBoxButtons(p.dwStyle);
    int def = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        captions.push_back(MessageBoxButtonName(ids[i]));
        if (ids[i] == MessageBoxDefaultButton(p.dwStyle)) def = static_cast<int>(i);
    }
    if (p.dwStyle & MB_HELP) captions.push_back("Help");
    PaintButtonRow(s, c.Left, c.Width(), c.Bottom - 12 - ButtonSize().cy, captions, def);
}

void PaintInputQuery(TPictureSurface& s, const TRect& outer, const std::string& caption, const std::string& prompt,
                     const std::string& value, bool active) {
    PaintFrame(s, outer, caption, bsDialog, active, false);
    const TRect c = DialogClient(outer);
    s.Fill(c, clBtnFace);
    s.Text(c.Left + 8, c.Top + 8, prompt, DialogFont(), clWindowText, true);
    SunkenField(s, TRect(c.Left + 8, c.Top + 24, c.Right - 8, c.Top + 45), value);
    PaintButtonRow(s, c.Left, c.Width(), c.Bottom - 8 - ButtonSize().cy, {"OK", "Cancel"}, 0);
}

// The first description of a filter at the index (from 1): "Text files (*.txt)".
std::string FilterName(const std::string& filter, int index) {
    const std::vector<std::string> parts = SplitAt(filter, '|');
    const size_t at = static_cast<size_t>(std::max(0, index - 1) * 2);
    return at < parts.size() ? parts[at] : std::string();
}

// The masks of a filter at the index (from 1): "*.pas;*.dpr".
std::vector<std::string> FilterMasks(const std::string& filter, int index) {
    const std::vector<std::string> parts = SplitAt(filter, '|');
    const size_t at = static_cast<size_t>(std::max(0, index - 1) * 2 + 1);
    return at < parts.size() ? SplitAt(parts[at], ';') : std::vector<std::string>{"*"};
}

bool Matches(const std::string& name, const std::vector<std::string>& masks) {
    for (const std::string& m : masks) {
        try {
            if (MatchesMask(name, m)) return true;
        } catch (const Exception&) {
        }
    }
    return false;
}

// The folders and the files that match the filter, as the dialog's list shows them.
void PaintFileList(TPictureSurface& s, const TRect& r, const std::string& folder, const std::vector<std::string>& masks,
                   int rows) {
    s.SunkenEdge(r);
    s.Fill(TRect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2), clWindow);
    std::vector<std::string> names;
    std::error_code ec;
    if (!folder.empty()) {
        for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
            const bool dir = e.is_directory(ec);
            const std::string name = e.path().filename().string();
            if (!dir && !Matches(name, masks)) continue;
            names.push_back(name + (dir ? "/" : ""));
            if (static_cast<int>(names.size()) > 4 * rows) break;
        }
    }
    std::sort(names.begin(), names.end());
    s.PushClip(TRect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2));
    int x = r.Left + 4;
    int y = r.Top + 3;
    for (const std::string& n : names) {
        s.Text(x, y, n, DialogFont(), clWindowText);
        y += 16;
        if (y + 16 > r.Bottom) {
            y = r.Top + 3;
            x += 140;
        }
    }
    s.PopClip();
}

void PaintOpenFile(TPictureSurface& s, const TRect& outer, const TOpenFileParams& p, bool active) {
    const std::string title = !p.Title.empty() ? p.Title : p.Save ? "Save As" : "Open";
    PaintFrame(s, outer, title, bsDialog, active, true);
    const TRect c = DialogClient(outer);
    s.Fill(c, clBtnFace);
    const TFontState f = DialogFont();
    // Without a folder of its own the dialog opens in the current one.
    std::error_code ec;
    const std::string folder = !p.InitialDir.empty() ? p.InitialDir : std::filesystem::current_path(ec).string();
    s.Text(c.Left + 8, c.Top + 12, p.Save ? "Save &in:" : "Look &in:", f, clWindowText, true);
    SunkenField(s, TRect(c.Left + 80, c.Top + 8, c.Right - 90, c.Top + 30), folder, true);
    PaintFileList(s, TRect(c.Left + 8, c.Top + 38, c.Right - 8, c.Bottom - 66), folder,
                  FilterMasks(p.Filter, p.FilterIndex), 8);
    s.Text(c.Left + 8, c.Bottom - 55, "File &name:", f, clWindowText, true);
    SunkenField(s, TRect(c.Left + 90, c.Bottom - 60, c.Right - 92, c.Bottom - 39), std::filesystem::path(p.FileName).filename().string());
    s.Text(c.Left + 8, c.Bottom - 27, "Files of &type:", f, clWindowText, true);
    SunkenField(s, TRect(c.Left + 90, c.Bottom - 32, c.Right - 92, c.Bottom - 10), FilterName(p.Filter, p.FilterIndex), true);
    PaintButtonFace(s, TRect(c.Right - 83, c.Bottom - 60, c.Right - 8, c.Bottom - 37), p.Save ? "&Save" : "&Open", f, true,
                    true, true);
    PaintButtonFace(s, TRect(c.Right - 83, c.Bottom - 32, c.Right - 8, c.Bottom - 9), "Cancel", f, false, false, true);
}

void PaintBrowseFolder(TPictureSurface& s, const TRect& outer, const TBrowseFolderParams& p, bool active) {
    PaintFrame(s, outer, "Browse for Folder", bsDialog, active, true);
    const TRect c = DialogClient(outer);
    s.Fill(c, clBtnFace);
    s.Text(c.Left + 12, c.Top + 10, p.Title, DialogFont(), clWindowText);
    const TRect tree(c.Left + 12, c.Top + 40, c.Right - 12, c.Bottom - 44);
    s.SunkenEdge(tree);
    s.Fill(TRect(tree.Left + 2, tree.Top + 2, tree.Right - 2, tree.Bottom - 2), clWindow);
    // The path to the folder as the tree shows it: one level deeper per step.
    int y = tree.Top + 4;
    int indent = 0;
    std::filesystem::path shown;
    for (const auto& part : std::filesystem::path(p.Folder.empty() ? p.Root : p.Folder)) {
        shown /= part;
        const std::string name = part.string();
        if (name.empty()) continue;
        const bool last = shown == std::filesystem::path(p.Folder);
        if (last) s.Fill(TRect(tree.Left + 6 + indent, y, tree.Left + 10 + indent + s.TextWidth(name, DialogFont()), y + 14), clHighlight);
        s.Text(tree.Left + 8 + indent, y, name, DialogFont(), last ? clHighlightText : clWindowText);
        y += 16;
        indent += 16;
    }
    PaintButtonRow(s, c.Left, c.Width(), c.Bottom - 12 - ButtonSize().cy, {"OK", "Cancel"}, 0, true);
}

// The entries of a tracked menu's first level and whether each has a submenu.
struct TMenuLine {
    const TPopupMenuChoice* Choice;
    bool HasSubmenu;
};
std::vector<TMenuLine> MenuLines(const TPopupMenuRequest& r) {
    std::vector<TMenuLine> lines;
    for (size_t i = 0; i < r.Items.size(); ++i) {
        const TPopupMenuChoice& c = r.Items[i];
        if (c.Level != 0 || !c.Visible) continue;
        const bool sub = i + 1 < r.Items.size() && r.Items[i + 1].Level > 0;
        lines.push_back({&c, sub});
    }
    return lines;
}

constexpr int MenuItemHeight = 17;
constexpr int MenuSeparatorHeight = 9;

TSize PopupMenuSize(const TPopupMenuRequest& r) {
    int captionW = 0;
    int shortCutW = 0;
    int h = 6;
    for (const TMenuLine& l : MenuLines(r)) {
        if (l.Choice->Caption == "-") {
            h += MenuSeparatorHeight;
            continue;
        }
        h += MenuItemHeight;
        captionW = std::max(captionW, Measurer().TextWidth(l.Choice->Caption, DialogFont(l.Choice->Default), true));
        shortCutW = std::max(shortCutW, Measurer().TextWidth(l.Choice->ShortCut, DialogFont()));
    }
    return TSize{std::max(80, 20 + captionW + (shortCutW > 0 ? 20 + shortCutW : 0) + 24), h};
}

void PaintPopupMenu(TPictureSurface& s, const TRect& r, const TPopupMenuRequest& req) {
    s.Fill(r, clMenu);
    s.RaisedEdge(r);
    int y = r.Top + 3;
    for (const TMenuLine& l : MenuLines(req)) {
        const TPopupMenuChoice& c = *l.Choice;
        if (c.Caption == "-") {
            s.Edge(TRect(r.Left + 3, y + 3, r.Right - 3, y + 5), clBtnShadow, clBtnHighlight);
            y += MenuSeparatorHeight;
            continue;
        }
        const TFontState f = DialogFont(c.Default);
        const int ty = y + 2;
        const auto text = [&](int x, const std::string& t, bool prefix) {
            if (c.Enabled) s.Text(x, ty, t, f, clMenuText, prefix);
            else s.DisabledText(x, ty, t, f, prefix);
        };
        if (c.Checked) {
            static const int rise[7] = {2, 3, 4, 3, 2, 1, 0};
            for (int i = 0; i < 7; ++i)
                s.Fill(TRect(r.Left + 6 + i, y + 4 + rise[i], r.Left + 7 + i, y + 7 + rise[i]), c.Enabled ? clMenuText : clGrayText);
        }
        text(r.Left + 20, c.Caption, true);
        if (!c.ShortCut.empty()) text(r.Right - 20 - s.TextWidth(c.ShortCut, f), c.ShortCut, false);
        if (l.HasSubmenu) {
            const int cy = y + MenuItemHeight / 2;
            s.FillPolygon({TPoint(r.Right - 12, cy - 4), TPoint(r.Right - 12, cy + 4), TPoint(r.Right - 8, cy)},
                          c.Enabled ? clMenuText : clGrayText);
        }
        y += MenuItemHeight;
    }
}

}  // namespace

TRect TWindowPicture::FrameMargins(const TCustomForm& form) {
    const int b = BorderOf(form.BorderStyle());
    if (form.BorderStyle() == bsNone) return TRect();
    const bool tool = form.BorderStyle() == bsToolWindow || form.BorderStyle() == bsSizeToolWin;
    const int menu = MainMenuOf(form) != nullptr ? MenuBarHeight : 0;
    return TRect(b, b + (tool ? ToolCaptionHeight : CaptionHeight) + menu, b, b);
}

void TWindowPicture::AddForm(TCustomForm& form) {
    TLayer l;
    l.Kind = lkForm;
    l.Form = &form;
    const TRect m = FrameMargins(form);
    TPoint at(form.Left(), form.Top());
    // A form placed inside another window: its place on the screen.
    if (form.Parent() != nullptr || form.ParentWindow() != nullptr) {
        try {
            at = form.ClientOrigin();
        } catch (const Exception&) {
        }
    }
    l.Bounds = TRect(at.X - m.Left, at.Y - m.Top, at.X + form.Width() + m.Right, at.Y + form.Height() + m.Bottom);
    FLayers.push_back(std::move(l));
}

void TWindowPicture::AddShownForms() {
    if (Screen == nullptr) return;
    for (int i = Screen->FormCount() - 1; i >= 0; --i) {
        TCustomForm* f = Screen->Forms(i);
        if (f->Showing() && f->Parent() == nullptr) AddForm(*f);
    }
}

TRect TWindowPicture::Covered() const {
    if (FLayers.empty()) {
        const int w = Screen != nullptr ? Screen->Width() : 1024;
        const int h = Screen != nullptr ? Screen->Height() : 768;
        return TRect(0, 0, w, h);
    }
    TRect r = FLayers.front().Bounds;
    for (const TLayer& l : FLayers) {
        r.Left = std::min(r.Left, l.Bounds.Left);
        r.Top = std::min(r.Top, l.Bounds.Top);
        r.Right = std::max(r.Right, l.Bounds.Right);
        r.Bottom = std::max(r.Bottom, l.Bounds.Bottom);
    }
    return r;
}

void TWindowPicture::Centre(TLayer& layer, TSize size) {
    const TRect behind = Covered();
    const int x = behind.Left + (behind.Width() - size.cx) / 2;
    const int y = behind.Top + (behind.Height() - size.cy) / 2;
    layer.Bounds = TRect(x, y, x + size.cx, y + size.cy);
}

void TWindowPicture::AddMessageBox(const MSGBOXPARAMS& params) {
    TLayer l;
    l.Kind = lkBox;
    l.Box = params;
    const TSize c = MessageBoxClient(params);
    Centre(l, DialogOuter(c.cx, c.cy));
    FLayers.push_back(std::move(l));
}

void TWindowPicture::AddInputQuery(const std::string& caption, const std::string& prompt, const std::string& value) {
    TLayer l;
    l.Kind = lkInput;
    l.Caption = caption;
    l.Prompt = prompt;
    l.Value = value;
    const int w = std::max(260, Measurer().TextWidth(prompt, DialogFont(), true) + 16);
    Centre(l, DialogOuter(w, 8 + 16 + 21 + 16 + ButtonSize().cy + 8));
    FLayers.push_back(std::move(l));
}

void TWindowPicture::AddOpenFile(const TOpenFileParams& params) {
    TLayer l;
    l.Kind = lkOpenFile;
    l.OpenFile = params;
    Centre(l, DialogOuter(430, 266));
    FLayers.push_back(std::move(l));
}

void TWindowPicture::AddBrowseFolder(const TBrowseFolderParams& params) {
    TLayer l;
    l.Kind = lkFolder;
    l.Folder = params;
    Centre(l, DialogOuter(300, 320));
    FLayers.push_back(std::move(l));
}

void TWindowPicture::AddPopupMenu(const TPopupMenuRequest& request) {
    TLayer l;
    l.Kind = lkMenu;
    l.Menu = request;
    const TSize size = PopupMenuSize(request);
    l.Bounds = TRect(request.Pos.X, request.Pos.Y, request.Pos.X + size.cx, request.Pos.Y + size.cy);
    FLayers.push_back(std::move(l));
}

TPictureSurface TWindowPicture::Render() const {
    // A window placed far away must not make a picture of hundreds of megabytes: the picture keeps its
    // top-left part.
    constexpr int MaxSide = 4096;
    TRect area = Covered();
    area.Right = std::min(area.Right, area.Left + MaxSide);
    area.Bottom = std::min(area.Bottom, area.Top + MaxSide);
    TPictureSurface s(area.Width(), area.Height(), clAppWorkSpace);
    // The front window is the active one; a menu keeps its window active.
    size_t active = FLayers.size();
    for (size_t i = FLayers.size(); i-- > 0;) {
        if (FLayers[i].Kind != lkMenu) {
            active = i;
            break;
        }
    }
    for (size_t i = 0; i < FLayers.size(); ++i) {
        const TLayer& l = FLayers[i];
        const TRect r(l.Bounds.Left - area.Left, l.Bounds.Top - area.Top, l.Bounds.Right - area.Left,
                      l.Bounds.Bottom - area.Top);
        const bool isActive = i == active;
        switch (l.Kind) {
        case lkForm: {
            TCustomForm& f = *l.Form;
            const bool help = f.BorderIcons().Contains(biHelp);
            PaintFrame(s, r, f.Caption(), f.BorderStyle(), isActive, help);
            const TRect m = FrameMargins(f);
            if (TMenu* menu = MainMenuOf(f))
                PaintMenuBar(s, TRect(r.Left + m.Left, r.Top + m.Top - MenuBarHeight, r.Right - m.Right, r.Top + m.Top - 1), *menu);
            s.SetOrigin(TPoint(r.Left + m.Left, r.Top + m.Top));
            PaintClientArea(s, f);
            s.SetOrigin(TPoint());
            break;
        }
        case lkBox: PaintMessageBox(s, r, l.Box, isActive); break;
        case lkInput: PaintInputQuery(s, r, l.Caption, l.Prompt, l.Value, isActive); break;
        case lkOpenFile: PaintOpenFile(s, r, l.OpenFile, isActive); break;
        case lkFolder: PaintBrowseFolder(s, r, l.Folder, isActive); break;
        case lkMenu: PaintPopupMenu(s, r, l.Menu); break;
        }
    }
    return s;
}
