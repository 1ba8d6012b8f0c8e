// Controls painted as the classic Windows look draws them, from their own state. Controls that
// paint themselves (list views, status bars, custom controls) are asked to paint and their
// recording canvas is played back.
#include <algorithm>
#include <functional>

#include "pictures/Painting.h"
#include "pictures/PictureSurface.h"
#include "pictures/WindowPictures.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/ImgList.h"
#include "vcl/Menus.h"
#include "vcl/StdCtrls.h"

namespace {

TFontState FontOf(const TControl& c) { return FontStateOf(*c.Font()); }

// The image list a canvas operation names: one of the form's, else of any form or the application.
const TCustomImageList* FindImageList(const TControl& context, const std::string& name) {
    std::function<const TCustomImageList*(const TComponent*)> search = [&](const TComponent* owner) -> const TCustomImageList* {
        if (owner == nullptr) return nullptr;
        for (int i = 0; i < owner->ComponentCount(); ++i) {
            const TComponent* c = owner->Components(i);
            if (const auto* list = dynamic_cast<const TCustomImageList*>(c))
                if (SameText(list->Name(), name) || (list->Name().empty() && SameText(list->ClassName(), name))) return list;
            if (const TCustomImageList* found = search(c)) return found;
        }
        return nullptr;
    };
    if (const auto* lv = dynamic_cast<const TCustomListView*>(&context)) {
        for (const TCustomImageList* l : {lv->StateImages(), lv->SmallImages()})
            if (l != nullptr && SameText(l->Name(), name)) return l;
    }
    if (const TCustomImageList* found = search(context.ParentForm())) return found;
    if (const TCustomImageList* found = search(context.Owner())) return found;
    for (int i = 0; Screen != nullptr && i < Screen->FormCount(); ++i)
        if (const TCustomImageList* found = search(Screen->Forms(i))) return found;
    return search(Application);
}

}  // namespace

std::vector<std::string> SplitAt(const std::string& text, char separator) {
    std::vector<std::string> parts(1);
    for (char ch : text) {
        if (ch == separator) parts.emplace_back();
        else parts.back() += ch;
    }
    if (separator == '\n')
        for (std::string& p : parts)
            if (!p.empty() && p.back() == '\r') p.pop_back();
    return parts;
}

std::vector<std::string> WrapWords(const TPictureSurface& s, const std::string& paragraph, const TFontState& font,
                                   int width, bool prefix) {
    std::vector<std::string> lines;
    std::string line;
    for (const std::string& word : SplitAt(paragraph, ' ')) {
        const std::string next = line.empty() ? word : line + " " + word;
        if (!line.empty() && s.TextWidth(next, font, prefix) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = next;
        }
    }
    lines.push_back(line);
    return lines;
}

TFontState DialogFont(bool bold) {
    TFontState f;
    f.Name = "MS Sans Serif";
    f.Size = 8;
    f.Color = clWindowText;
    if (bold) f.Style.Include(fsBold);
    return f;
}

void PaintButtonFace(TPictureSurface& s, const TRect& rect, const std::string& caption, const TFontState& font,
                     bool isDefault, bool focused, bool enabled) {
    s.Fill(rect, clBtnFace);
    TRect r = rect;
    if (isDefault || focused) {
        s.Frame(r, cl3DDkShadow);
        r = TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    }
    s.RaisedEdge(r);
    const int x = rect.Left + (rect.Width() - s.TextWidth(caption, font, true)) / 2;
    const int y = rect.Top + (rect.Height() - s.TextHeight(font)) / 2;
    if (enabled) s.Text(x, y, caption, font, font.Color == clNone ? clBtnText : font.Color, true);
    else s.DisabledText(x, y, caption, font, true);
    if (focused) s.DottedFrame(TRect(rect.Left + 4, rect.Top + 4, rect.Right - 4, rect.Bottom - 4), clWindowText);
}

// Plays a recording canvas back with the tools each operation was recorded with.
void ReplayCanvas(TPictureSurface& s, const TCanvas& canvas, const TControl& context) {
    for (const TCanvasOp& op : canvas.Operations()) {
        const bool brush = op.Brush.Style != bsClear && op.Brush.Color != clNone;
        switch (op.Kind) {
        case coTextOut:
            if (brush) s.Fill(op.Rect, op.Brush.Color);
            s.Text(op.From.X, op.From.Y, op.Text, op.Font, op.Font.Color);
            break;
        case coTextRect:
            if (brush) s.Fill(op.Rect, op.Brush.Color);
            s.PushClip(op.Rect);
            s.Text(op.From.X, op.From.Y, op.Text, op.Font, op.Font.Color);
            s.PopClip();
            break;
        case coFillRect:
            if (brush) s.Fill(op.Rect, op.Brush.Color);
            break;
        case coFrameRect:
            s.Frame(op.Rect, op.Brush.Color);
            break;
        case coRectangle:
            if (brush) s.Fill(op.Rect, op.Brush.Color);
            if (op.Pen.Style != psClear) s.Frame(op.Rect, op.Pen.Color);
            break;
        case coEllipse:
            s.FillEllipse(op.Rect, brush ? op.Brush.Color : clNone, op.Pen.Style != psClear ? op.Pen.Color : clNone);
            break;
        case coLineTo:
            if (op.Pen.Style != psClear) s.Line(op.From, op.To, op.Pen.Color, std::max(1, op.Pen.Width));
            break;
        case coDrawImage:
            if (const TCustomImageList* list = FindImageList(context, op.Text))
                s.Image(op.Rect.Left, op.Rect.Top, *list, op.ImageIndex, op.Enabled);
            break;
        case coDrawFocusRect:
            s.DottedFrame(op.Rect, clWindowText);
            break;
        case coPixel:
            s.Fill(TRect(op.Rect.Left, op.Rect.Top, op.Rect.Left + 1, op.Rect.Top + 1), op.Color);
            break;
        default:  // moves, and graphics known only by class name
            break;
        }
    }
}

namespace {

// An edit control stops tabs every eight characters.
std::string ExpandTabs(const std::string& line) {
    std::string out;
    for (char ch : line) {
        if (ch != '\t') {
            out += ch;
            continue;
        }
        do out += ' '; while (out.size() % 8 != 0);
    }
    return out;
}

void PaintChildren(TPictureSurface& s, TWinControl& parent, TPoint clientOffset = {});

// Paints a control into rect (surface coordinates relative to the current origin).
class TControlPainter {
public:
    TControlPainter(TPictureSurface& s, TControl& c) : S(s), C(c), W(c.Width()), H(c.Height()) {}
    void Paint();

private:
    TPictureSurface& S;
    TControl& C;
    int W, H;
    TRect All() const { return TRect(0, 0, W, H); }
    void Caption(int x, int y, const std::string& text, TColor color, bool prefix = true) {
        if (C.Enabled()) S.Text(x, y, text, FontOf(C), color, prefix);
        else S.DisabledText(x, y, text, FontOf(C), prefix);
    }
    int TextW(const std::string& t, bool prefix = true) const { return S.TextWidth(t, FontOf(C), prefix); }
    int TextH() const { return S.TextHeight(FontOf(C)); }
    // Sunken two-pixel frame with the client inside it; paints the inside through fn.
    void Sunken(TColor background, const std::function<void()>& inside) {
        S.SunkenEdge(All());
        const TRect in(2, 2, W - 2, H - 2);
        S.Fill(in, background);
        S.PushClip(in);
        const TPoint o = S.Origin();
        S.SetOrigin(TPoint(o.X + 2, o.Y + 2));
        inside();
        S.SetOrigin(o);
        S.PopClip();
    }
    void Label(TCustomLabel& l);
    void Button(TButton& b);
    void CheckBox(TCheckBox& b);
    void Edit(TCustomEdit& e);
    void Memo(TCustomMemo& m);
    void Combo(TCustomComboBox& c);
    void ListBox(TCustomListBox& l);
    void ListView(TCustomListView& l);
    void StatusBar(TStatusBar& b);
    void PageControl(TPageControl& p);
    void Panel(TCustomPanel& p);
    void Bevel(TBevel& b);
    void Image(TImage& i);
    void ToolBar(TToolBar& t);
    void ToolButton(TToolButton& b);
    void ScrollBar(const TRect& r);
};

void TControlPainter::Paint() {
    // An auto-sized label fits its text in the real font, which may be wider than the metrics
    // model that sized it.
    const auto* label = dynamic_cast<const TCustomLabel*>(&C);
    const bool grows = label != nullptr && label->AutoSize() && !label->WordWrap();
    S.PushClip(grows ? TRect(0, 0, std::max(W, TextW(C.Caption(), label->ShowAccelChar())), H) : All());
    if (auto* l = dynamic_cast<TCustomLabel*>(&C)) Label(*l);
    else if (auto* b = dynamic_cast<TButton*>(&C)) Button(*b);
    else if (auto* cb = dynamic_cast<TCheckBox*>(&C)) CheckBox(*cb);
    else if (auto* m = dynamic_cast<TCustomMemo*>(&C)) Memo(*m);
    else if (auto* e = dynamic_cast<TCustomEdit*>(&C)) Edit(*e);
    else if (auto* co = dynamic_cast<TCustomComboBox*>(&C)) Combo(*co);
    else if (auto* lb = dynamic_cast<TCustomListBox*>(&C)) ListBox(*lb);
    else if (auto* lv = dynamic_cast<TCustomListView*>(&C)) ListView(*lv);
    else if (auto* sb = dynamic_cast<TStatusBar*>(&C)) StatusBar(*sb);
    else if (auto* pc = dynamic_cast<TPageControl*>(&C)) PageControl(*pc);
    else if (auto* p = dynamic_cast<TCustomPanel*>(&C)) Panel(*p);
    else if (auto* bv = dynamic_cast<TBevel*>(&C)) Bevel(*bv);
    else if (auto* im = dynamic_cast<TImage*>(&C)) Image(*im);
    else if (auto* tb = dynamic_cast<TToolBar*>(&C)) ToolBar(*tb);
    else if (auto* tbn = dynamic_cast<TToolButton*>(&C)) ToolButton(*tbn);
    else if (auto* hk = dynamic_cast<THotKey*>(&C)) Sunken(clWindow, [&] { Caption(1, 1, hk->Text(), clWindowText, false); });
    else if (auto* cc = dynamic_cast<TCustomControl*>(&C)) {
        cc->Perform(WM_PAINT);
        ReplayCanvas(S, *cc->Canvas(), C);
        PaintChildren(S, *cc);
    } else if (auto* g = dynamic_cast<TGraphicControl*>(&C)) {
        g->Perform(WM_PAINT);
        ReplayCanvas(S, *g->Canvas(), C);
    } else if (auto* w = dynamic_cast<TWinControl*>(&C)) {
        if (!dynamic_cast<TTabSheet*>(w)) S.Fill(All(), C.Color());
        PaintChildren(S, *w);
    }
    S.PopClip();
}

void TControlPainter::Label(TCustomLabel& l) {
    if (!l.Transparent()) S.Fill(All(), l.Color());
    const bool prefix = l.ShowAccelChar();
    std::vector<std::string> lines;
    for (const std::string& para : SplitAt(l.Caption(), '\n')) {
        if (!l.WordWrap()) {
            lines.push_back(para);
            continue;
        }
        for (const std::string& line : WrapWords(S, para, FontOf(l), W, prefix)) lines.push_back(line);
    }
    const int th = TextH();
    int y = 0;
    const int total = th * static_cast<int>(lines.size());
    if (l.Layout() == tlCenter) y = (H - total) / 2;
    if (l.Layout() == tlBottom) y = H - total;
    for (const std::string& line : lines) {
        const int tw = TextW(line, prefix);
        const int x = l.Alignment() == taCenter ? (W - tw) / 2 : l.Alignment() == taRightJustify ? W - tw : 0;
        Caption(x, y, line, l.Font()->Color(), prefix);
        y += th;
    }
}

void TControlPainter::Button(TButton& b) {
    PaintButtonFace(S, All(), b.Caption(), FontOf(b), b.Default(), b.Focused(), b.Enabled());
}

void TControlPainter::CheckBox(TCheckBox& b) {
    if (b.Color() != clNone) S.Fill(All(), b.Color());
    const int top = (H - 13) / 2;
    const TRect box(0, top, 13, top + 13);
    S.SunkenEdge(box);
    const bool grey = b.State() == cbGrayed || !b.Enabled();
    S.Fill(TRect(2, top + 2, 11, top + 11), grey ? clBtnFace : clWindow);
    if (b.State() != cbUnchecked) {
        const TColor tick = grey ? clGrayText : clWindowText;
        // The tick: seven columns, three pixels high each, as the classic bitmap has it.
        static const int rise[7] = {2, 3, 4, 3, 2, 1, 0};
        for (int i = 0; i < 7; ++i) S.Fill(TRect(3 + i, top + 3 + rise[i], 4 + i, top + 6 + rise[i]), tick);
    }
    const std::string text = b.Caption();
    const int tx = 17;
    const int ty = (H - TextH()) / 2;
    Caption(tx, ty, text, b.Font()->Color());
    if (b.Focused() && !text.empty()) S.DottedFrame(TRect(tx - 1, ty, tx + TextW(text) + 2, ty + TextH()), clWindowText);
}

void TControlPainter::Edit(TCustomEdit& e) {
    const TColor back = e.Enabled() ? e.Color() : clBtnFace;
    Sunken(back, [&] {
        std::string text = e.Text();
        if (e.PasswordChar() != 0) text = std::string(text.size(), e.PasswordChar());
        const int y = std::max(0, (H - 4 - TextH()) / 2);
        if (e.Focused() && e.SelLength() > 0) {
            const int from = std::clamp(e.SelStart(), 0, static_cast<int>(text.size()));
            const int len = std::min(e.SelLength(), static_cast<int>(text.size()) - from);
            const std::string before = text.substr(0, static_cast<size_t>(from));
            const std::string sel = text.substr(static_cast<size_t>(from), static_cast<size_t>(len));
            const int x0 = 1 + TextW(before, false);
            S.Text(1, y, before, FontOf(e), e.Font()->Color());
            S.Fill(TRect(x0, y, x0 + TextW(sel, false), y + TextH()), clHighlight);
            S.Text(x0, y, sel, FontOf(e), clHighlightText);
            S.Text(x0 + TextW(sel, false), y, text.substr(static_cast<size_t>(from + len)), FontOf(e), e.Font()->Color());
            return;
        }
        Caption(1, y, text, e.Font()->Color(), false);
    });
}

void TControlPainter::ScrollBar(const TRect& r) {
    S.Fill(r, cl3DLight);
    const int w = r.Width();
    const TRect up(r.Left, r.Top, r.Right, r.Top + w);
    const TRect down(r.Left, r.Bottom - w, r.Right, r.Bottom);
    for (const TRect& b : {up, down}) {
        S.Fill(b, clBtnFace);
        S.RaisedEdge(b);
    }
    const int cx = r.Left + w / 2;
    S.FillPolygon({TPoint(cx - 4, up.Top + 9), TPoint(cx + 4, up.Top + 9), TPoint(cx, up.Top + 5)}, clBtnText);
    S.FillPolygon({TPoint(cx - 4, down.Top + 6), TPoint(cx + 4, down.Top + 6), TPoint(cx, down.Top + 10)}, clBtnText);
}

void TControlPainter::Memo(TCustomMemo& m) {
    const TColor back = m.Enabled() ? m.Color() : clBtnFace;
    Sunken(back, [&] {
        const bool bar = m.ScrollBars() == ssVertical || m.ScrollBars() == ssBoth;
        int y = 0;
        for (int i = 0; i < m.Lines()->Count() && y < H; ++i, y += TextH())
            Caption(1, y, ExpandTabs(m.Lines()->Strings(i)), m.Font()->Color(), false);
        if (bar) ScrollBar(TRect(W - 4 - 16, 0, W - 4, H - 4));
    });
}

void TControlPainter::Combo(TCustomComboBox& c) {
    const TColor back = c.Enabled() ? c.Color() : clBtnFace;
    Sunken(back, [&] {
        const int iw = W - 4;
        const int ih = H - 4;
        const TRect button(iw - 16, 0, iw, ih);
        const std::string text = c.Text();
        const int y = std::max(0, (ih - TextH()) / 2);
        if (c.Focused() && c.Style() == csDropDownList) {
            S.Fill(TRect(1, 1, button.Left - 1, ih - 1), clHighlight);
            S.Text(2, y, text, FontOf(c), clHighlightText);
            S.DottedFrame(TRect(1, 1, button.Left - 1, ih - 1), clWindowText);
        } else {
            Caption(2, y, text, c.Font()->Color(), false);
        }
        S.Fill(button, clBtnFace);
        S.RaisedEdge(button);
        const int cx = button.Left + 8;
        const int cy = ih / 2;
        S.FillPolygon({TPoint(cx - 4, cy - 2), TPoint(cx + 4, cy - 2), TPoint(cx, cy + 2)}, c.Enabled() ? clBtnText : clGrayText);
    });
}

void TControlPainter::ListBox(TCustomListBox& l) {
    const TColor back = l.Enabled() ? l.Color() : clBtnFace;
    Sunken(back, [&] {
        const int ih = l.ItemHeight();
        int y = 0;
        for (int i = l.TopIndex(); i < l.Items()->Count() && y < H; ++i, y += ih) {
            const bool selected = l.Selected(i) || (!l.MultiSelect() && i == l.ItemIndex());
            const TRect row(0, y, W - 4, y + ih);
            if (selected) S.Fill(row, clHighlight);
            if (selected) S.Text(2, y, l.Items()->Strings(i), FontOf(l), clHighlightText);
            else Caption(2, y, l.Items()->Strings(i), l.Font()->Color(), false);
            if (l.Focused() && i == l.ItemIndex()) S.DottedFrame(row, clWindowText);
        }
    });
}

void TControlPainter::ListView(TCustomListView& l) {
    Sunken(l.Color(), [&] {
        // The control paints only the rows in view (owner data asks for those alone).
        l.Perform(WM_PAINT);
        ReplayCanvas(S, *l.Canvas(), l);
        const int hh = l.HeaderHeight();
        if (hh <= 0) return;
        int x = 0;
        for (int i = 0; i < l.Columns()->Count(); ++i) {
            const int w = l.Column(i)->Width();
            S.RaisedEdge(TRect(x, 0, x + w, hh));
            x += w;
        }
        if (x < W - 4) {
            S.Fill(TRect(x, 0, W - 4, hh), clBtnFace);
            S.RaisedEdge(TRect(x, 0, W - 4, hh));
        }
    });
}

void TControlPainter::StatusBar(TStatusBar& b) {
    S.Fill(All(), b.Color());
    b.Perform(WM_PAINT);
    ReplayCanvas(S, *b.Canvas(), b);
    if (b.SimplePanel() || b.Panels()->Count() == 0) {
        S.Edge(TRect(0, 2, W - (b.SizeGrip() ? 14 : 0), H), clBtnShadow, clBtnHighlight);
    } else {
        for (int i = 0; i < b.Panels()->Count(); ++i) {
            const TStatusPanel* p = b.Panels()->Items(i);
            if (p->Bevel() == pbNone) continue;
            const TRect r = b.PanelRect(i);
            if (p->Bevel() == pbLowered) S.Edge(r, clBtnShadow, clBtnHighlight);
            else S.Edge(r, clBtnHighlight, clBtnShadow);
        }
    }
    if (b.SizeGrip()) {
        for (int i = 0; i < 3; ++i) {
            const int d = 4 * i + 3;
            S.Line(TPoint(W - d, H - 1), TPoint(W - 1, H - d), clBtnHighlight);
            S.Line(TPoint(W - d + 1, H - 1), TPoint(W - 1, H - d + 1), clBtnShadow);
            S.Line(TPoint(W - d + 2, H - 1), TPoint(W - 1, H - d + 2), clBtnShadow);
        }
    }
}

void TControlPainter::PageControl(TPageControl& p) {
    S.Fill(All(), p.Color());
    const int tabH = 18;
    const TRect page(0, tabH + 2, W, H);
    S.RaisedEdge(page);
    int x = 2;
    TRect activeTab;
    for (int i = 0; i < p.PageCount(); ++i) {
        TTabSheet* sheet = p.Pages(i);
        if (!sheet->TabVisible()) continue;
        const int tw = TextW(sheet->Caption()) + 12;
        const bool active = sheet == p.ActivePage();
        const TRect tab = active ? TRect(x - 2, 0, x + tw + 2, tabH + 3) : TRect(x, 2, x + tw, tabH + 2);
        S.Fill(tab, clBtnFace);
        S.Edge(TRect(tab.Left, tab.Top, tab.Right, tab.Bottom + 2), clBtnHighlight, cl3DDkShadow);
        S.Fill(TRect(tab.Right - 2, tab.Top + 1, tab.Right - 1, tab.Bottom), clBtnShadow);
        if (active) {
            activeTab = tab;
            S.Fill(TRect(tab.Left + 1, tab.Bottom - 1, tab.Right - 1, tab.Bottom + 1), clBtnFace);
        }
        Caption(tab.Left + 6 + (active ? 2 : 0), tab.Top + (active ? 3 : 2), sheet->Caption(), p.Font()->Color());
        if (active && p.Focused()) S.DottedFrame(TRect(tab.Left + 3, tab.Top + 3, tab.Right - 3, tab.Bottom - 2), clWindowText);
        x += tw;
    }
    if (TTabSheet* sheet = p.ActivePage()) {
        // The sheet fills the page area whatever bounds it was given.
        const TRect area(4, tabH + 6, W - 4, H - 4);
        const TPoint o = S.Origin();
        S.PushClip(area);
        S.SetOrigin(TPoint(o.X + area.Left, o.Y + area.Top));
        S.Fill(TRect(0, 0, area.Width(), area.Height()), sheet->Color());
        PaintChildren(S, *sheet);
        S.SetOrigin(o);
        S.PopClip();
    }
}

void TControlPainter::Panel(TCustomPanel& p) {
    S.Fill(All(), p.Color());
    TRect r = All();
    const auto bevel = [&](TBevelCut cut) {
        if (cut == bvNone) return;
        for (int i = 0; i < p.BevelWidth(); ++i) {
            if (cut == bvLowered) S.Edge(r, clBtnShadow, clBtnHighlight);
            else if (cut == bvRaised) S.Edge(r, clBtnHighlight, clBtnShadow);
            r = TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
        }
    };
    bevel(p.BevelOuter());
    r = TRect(r.Left + p.BorderWidth(), r.Top + p.BorderWidth(), r.Right - p.BorderWidth(), r.Bottom - p.BorderWidth());
    bevel(p.BevelInner());
    const std::string text = p.Caption();
    if (!text.empty()) {
        const int tw = TextW(text);
        const int x = p.Alignment() == taCenter ? (W - tw) / 2 : p.Alignment() == taRightJustify ? W - tw - 4 : 4;
        Caption(x, (H - TextH()) / 2, text, p.Font()->Color());
    }
    PaintChildren(S, p);
}

void TControlPainter::Bevel(TBevel& b) {
    const TColor a = b.Style() == bsLowered ? clBtnShadow : clBtnHighlight;
    const TColor z = b.Style() == bsLowered ? clBtnHighlight : clBtnShadow;
    switch (b.Shape()) {
    case bsBox: S.Edge(All(), a, z); break;
    case bsFrame:
        S.Frame(TRect(0, 0, W - 1, H - 1), a);
        S.Frame(TRect(1, 1, W, H), z);
        break;
    case bsTopLine: S.Line(TPoint(0, 0), TPoint(W - 1, 0), a); S.Line(TPoint(0, 1), TPoint(W - 1, 1), z); break;
    case bsBottomLine: S.Line(TPoint(0, H - 2), TPoint(W - 1, H - 2), a); S.Line(TPoint(0, H - 1), TPoint(W - 1, H - 1), z); break;
    case bsLeftLine: S.Line(TPoint(0, 0), TPoint(0, H - 1), a); S.Line(TPoint(1, 0), TPoint(1, H - 1), z); break;
    case bsRightLine: S.Line(TPoint(W - 2, 0), TPoint(W - 2, H - 1), a); S.Line(TPoint(W - 1, 0), TPoint(W - 1, H - 1), z); break;
    case bsSpacer: break;
    }
}

void TControlPainter::Image(TImage& i) {
    const TBitmap* pic = i.Picture();
    if (pic == nullptr || pic->Empty()) return;
    if (i.Stretch()) S.StretchBitmap(All(), *pic);
    else if (i.Center()) S.Bitmap((W - pic->Width()) / 2, (H - pic->Height()) / 2, *pic, i.Transparent());
    else S.Bitmap(0, 0, *pic, i.Transparent());
}

void TControlPainter::ToolBar(TToolBar& t) {
    S.Fill(All(), t.Color());
    PaintChildren(S, t);
}

void TControlPainter::ToolButton(TToolButton& b) {
    if (b.Style() == tbsSeparator || b.Style() == tbsDivider) {
        if (b.Style() == tbsDivider) S.Edge(TRect(W / 2 - 1, 2, W / 2 + 1, H - 2), clBtnShadow, clBtnHighlight);
        return;
    }
    if (b.Down()) {
        S.Fill(All(), cl3DLight);
        S.Edge(All(), clBtnShadow, clBtnHighlight);
    }
    TToolBar* bar = b.ToolBar();
    TCustomImageList* images = bar != nullptr ? bar->Images() : nullptr;
    const int shift = b.Down() ? 1 : 0;
    int textTop = (H - TextH()) / 2;
    if (images != nullptr && b.ImageIndex() >= 0) {
        const int y = bar->ShowCaptions() ? 3 : (H - images->Height()) / 2;
        S.Image((W - images->Width()) / 2 + shift, y + shift, *images, b.ImageIndex(), b.Enabled());
        textTop = y + images->Height() + 1;
    }
    if (bar != nullptr && bar->ShowCaptions()) Caption((W - TextW(b.Caption())) / 2 + shift, textTop + shift, b.Caption(), clBtnText);
}

void PaintChildren(TPictureSurface& s, TWinControl& parent, TPoint clientOffset) {
    // Window-less controls are painted on the parent, windowed ones cover them.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < parent.ControlCount(); ++i) {
            TControl* c = parent.Controls(i);
            const bool windowed = dynamic_cast<TWinControl*>(c) != nullptr;
            if (windowed != (pass == 1) || !c->Visible() || dynamic_cast<TTabSheet*>(c) != nullptr) continue;
            if (auto* button = dynamic_cast<TToolButton*>(c); button != nullptr && !c->Visible()) continue;
            const TPoint o = s.Origin();
            s.SetOrigin(TPoint(o.X + clientOffset.X + c->Left(), o.Y + clientOffset.Y + c->Top()));
            PaintControl(s, *c);
            s.SetOrigin(o);
        }
    }
}

}  // namespace

void PaintControl(TPictureSurface& surface, TControl& control) {
    TControlPainter(surface, control).Paint();
}

void PaintClientArea(TPictureSurface& surface, TCustomForm& form) {
    surface.PushClip(TRect(0, 0, form.Width(), form.Height()));
    surface.Fill(TRect(0, 0, form.Width(), form.Height()), form.Color());
    form.Perform(WM_PAINT);
    ReplayCanvas(surface, *form.Canvas(), form);
    PaintChildren(surface, form);
    surface.PopClip();
}
