#include "pictures/PictureSurface.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <tuple>

#include "vcl/ImgList.h"

namespace {

struct TRgb {
    double R, G, B;
};

TRgb RgbOf(TColor color) {
    const auto c = static_cast<uint32_t>(ColorToRGB(color));
    return {static_cast<double>(c & 255) / 255.0, static_cast<double>((c >> 8) & 255) / 255.0,
            static_cast<double>((c >> 16) & 255) / 255.0};
}

// The fonts of the classic Windows look have no free copies; these have close metrics.
std::string FamiliesFor(const std::string& name) {
    const std::string n = LowerCase(name);
    if (n.find("courier") != std::string::npos || n.find("fixedsys") != std::string::npos ||
        n.find("terminal") != std::string::npos || n.find("mono") != std::string::npos)
        return "Liberation Mono,DejaVu Sans Mono,monospace";
    if (n.find("times") != std::string::npos || n.find("serif") == 0) return "Liberation Serif,DejaVu Serif,serif";
    return "Liberation Sans,Arial,DejaVu Sans,sans-serif";
}

using TFaceKey = std::tuple<std::string, bool, bool>;
std::map<TFaceKey, cairo_font_face_t*>& Faces() {
    static std::map<TFaceKey, cairo_font_face_t*> faces;
    return faces;
}

// At the end of the process the faces go, and with them what cairo and fontconfig keep, so that
// a leak checker sees nothing of ours; no picture lives then.
void ReleaseFonts() {
    for (auto& [key, face] : Faces()) cairo_font_face_destroy(face);
    Faces().clear();
    cairo_debug_reset_static_data();
    FcFini();
}

// One font face per family list and style for the process: fontconfig's match is not cheap.
cairo_font_face_t* FaceFor(const TFontState& font) {
    using TKey = TFaceKey;
    auto& faces = Faces();
    if (faces.empty()) {
        static const bool registered = std::atexit(ReleaseFonts) == 0;
        (void)registered;
    }
    const bool bold = font.Style.Contains(fsBold);
    const bool italic = font.Style.Contains(fsItalic);
    const TKey key{FamiliesFor(font.Name), bold, italic};
    auto it = faces.find(key);
    if (it != faces.end()) return it->second;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(std::get<0>(key).c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) throw EPictureError("no font for \"" + font.Name + "\" (is fontconfig set up?)");
    // The face keeps the pattern; both live as long as the process.
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
    faces.emplace(key, face);
    return face;
}

double PixelSize(const TFontState& font) {
    const int size = font.Size != 0 ? std::abs(font.Size) : 8;
    return std::round(size * 96.0 / 72.0);
}

// The text to draw and the index (in bytes) of the accelerator character; npos when none.
std::pair<std::string, size_t> StripPrefix(const std::string& text) {
    std::string out;
    size_t accel = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&' && accel == std::string::npos) accel = out.size();
        }
        out += text[i];
    }
    return {out, accel};
}

size_t Utf8Length(const std::string& s, size_t at) {
    const auto c = static_cast<unsigned char>(s[at]);
    const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    return std::min(n, s.size() - at);
}

TRect Intersect(const TRect& a, const TRect& b) {
    TRect r(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom));
    if (r.IsEmpty()) return TRect();
    return r;
}

TRect Offset(const TRect& r, TPoint by) { return TRect(r.Left + by.X, r.Top + by.Y, r.Right + by.X, r.Bottom + by.Y); }

}  // namespace

struct TPictureSurface::TCairo {
    cairo_surface_t* Surface = nullptr;
    cairo_t* Context = nullptr;
    ~TCairo() {
        if (Context) cairo_destroy(Context);
        if (Surface) cairo_surface_destroy(Surface);
    }
};

TPictureSurface::TPictureSurface(int width, int height, TColor background)
    : FWidth(std::max(1, width)), FHeight(std::max(1, height)), FCairo(std::make_unique<TCairo>()) {
    FCairo->Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, FWidth, FHeight);
    if (cairo_surface_status(FCairo->Surface) != CAIRO_STATUS_SUCCESS)
        throw EPictureError(Format("cannot make a picture of %d x %d pixels", FWidth, FHeight));
    FCairo->Context = cairo_create(FCairo->Surface);
    cairo_set_antialias(FCairo->Context, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_set_font_options(FCairo->Context, options);
    cairo_font_options_destroy(options);
    Fill(TRect(0, 0, FWidth, FHeight), background);
}

TPictureSurface::~TPictureSurface() = default;
TPictureSurface::TPictureSurface(TPictureSurface&& other) noexcept = default;
TPictureSurface& TPictureSurface::operator=(TPictureSurface&& other) noexcept = default;

TColor TPictureSurface::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return clNone;
    cairo_surface_flush(FCairo->Surface);
    const unsigned char* data = cairo_image_surface_get_data(FCairo->Surface);
    const int stride = cairo_image_surface_get_stride(FCairo->Surface);
    uint32_t argb = 0;
    std::copy_n(data + y * stride + x * 4, 4, reinterpret_cast<unsigned char*>(&argb));
    return RGB(static_cast<int>((argb >> 16) & 255), static_cast<int>((argb >> 8) & 255), static_cast<int>(argb & 255));
}

void TPictureSurface::SavePng(const std::string& fileName) const {
    cairo_surface_flush(FCairo->Surface);
    const cairo_status_t status = cairo_surface_write_to_png(FCairo->Surface, fileName.c_str());
    if (status != CAIRO_STATUS_SUCCESS)
        throw EPictureError("cannot write " + fileName + ": " + cairo_status_to_string(status));
}

TPictureSurface TPictureSurface::LoadPng(const std::string& fileName) {
    cairo_surface_t* loaded = cairo_image_surface_create_from_png(fileName.c_str());
    const cairo_status_t status = cairo_surface_status(loaded);
    if (status != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(loaded);
        throw EPictureError("cannot read " + fileName + ": " + cairo_status_to_string(status));
    }
    TPictureSurface picture(cairo_image_surface_get_width(loaded), cairo_image_surface_get_height(loaded), clWhite);
    cairo_set_source_surface(picture.FCairo->Context, loaded, 0, 0);
    cairo_paint(picture.FCairo->Context);
    cairo_surface_destroy(loaded);
    return picture;
}

void TPictureSurface::PushClip(const TRect& rect) {
    TRect r = Offset(rect, FOrigin);
    if (!FClips.empty()) r = Intersect(r, FClips.back());
    FClips.push_back(r);
    cairo_reset_clip(FCairo->Context);
    cairo_rectangle(FCairo->Context, r.Left, r.Top, r.Width(), r.Height());
    cairo_clip(FCairo->Context);
}

void TPictureSurface::PopClip() {
    if (!FClips.empty()) FClips.pop_back();
    cairo_reset_clip(FCairo->Context);
    if (FClips.empty()) return;
    const TRect& r = FClips.back();
    cairo_rectangle(FCairo->Context, r.Left, r.Top, r.Width(), r.Height());
    cairo_clip(FCairo->Context);
}

TRect TPictureSurface::ClipRect() const {
    TRect r = FClips.empty() ? TRect(0, 0, FWidth, FHeight) : FClips.back();
    return Offset(r, TPoint(-FOrigin.X, -FOrigin.Y));
}

void TPictureSurface::Source(TColor color) {
    const TRgb c = RgbOf(color);
    cairo_set_source_rgb(FCairo->Context, c.R, c.G, c.B);
}

void TPictureSurface::Fill(const TRect& rect, TColor color) {
    if (rect.IsEmpty() || color == clNone) return;
    Source(color);
    cairo_rectangle(FCairo->Context, rect.Left + FOrigin.X, rect.Top + FOrigin.Y, rect.Width(), rect.Height());
    cairo_fill(FCairo->Context);
}

void TPictureSurface::Gradient(const TRect& rect, TColor left, TColor right) {
    if (rect.IsEmpty()) return;
    const TRgb a = RgbOf(left);
    const TRgb b = RgbOf(right);
    const double x = rect.Left + FOrigin.X;
    cairo_pattern_t* p = cairo_pattern_create_linear(x, 0, x + rect.Width(), 0);
    cairo_pattern_add_color_stop_rgb(p, 0, a.R, a.G, a.B);
    cairo_pattern_add_color_stop_rgb(p, 1, b.R, b.G, b.B);
    cairo_set_source(FCairo->Context, p);
    cairo_rectangle(FCairo->Context, x, rect.Top + FOrigin.Y, rect.Width(), rect.Height());
    cairo_fill(FCairo->Context);
    cairo_pattern_destroy(p);
}

void TPictureSurface::Frame(const TRect& rect, TColor color) { Edge(rect, color, color); }

void TPictureSurface::Edge(const TRect& r, TColor topLeft, TColor bottomRight) {
    if (r.IsEmpty()) return;
    Fill(TRect(r.Left, r.Top, r.Right, r.Top + 1), topLeft);
    Fill(TRect(r.Left, r.Top, r.Left + 1, r.Bottom), topLeft);
    Fill(TRect(r.Left, r.Bottom - 1, r.Right, r.Bottom), bottomRight);
    Fill(TRect(r.Right - 1, r.Top, r.Right, r.Bottom), bottomRight);
}

void TPictureSurface::RaisedEdge(const TRect& r) {
    Edge(r, clBtnHighlight, cl3DDkShadow);
    Edge(TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1), cl3DLight, clBtnShadow);
}

void TPictureSurface::SunkenEdge(const TRect& r) {
    Edge(r, clBtnShadow, clBtnHighlight);
    Edge(TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1), cl3DDkShadow, cl3DLight);
}

void TPictureSurface::Line(TPoint a, TPoint b, TColor color, int width) {
    if (a.X == b.X || a.Y == b.Y) {
        Fill(TRect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X) + width, std::max(a.Y, b.Y) + width), color);
        return;
    }
    Source(color);
    cairo_set_line_width(FCairo->Context, width);
    cairo_move_to(FCairo->Context, a.X + FOrigin.X + 0.5, a.Y + FOrigin.Y + 0.5);
    cairo_line_to(FCairo->Context, b.X + FOrigin.X + 0.5, b.Y + FOrigin.Y + 0.5);
    cairo_stroke(FCairo->Context);
}

void TPictureSurface::DottedFrame(const TRect& r, TColor color) {
    for (int x = r.Left; x < r.Right; x += 2) {
        Fill(TRect(x, r.Top, x + 1, r.Top + 1), color);
        Fill(TRect(x, r.Bottom - 1, x + 1, r.Bottom), color);
    }
    for (int y = r.Top; y < r.Bottom; y += 2) {
        Fill(TRect(r.Left, y, r.Left + 1, y + 1), color);
        Fill(TRect(r.Right - 1, y, r.Right, y + 1), color);
    }
}

void TPictureSurface::FillEllipse(const TRect& r, TColor fill, TColor outline) {
    if (r.IsEmpty()) return;
    cairo_t* cr = FCairo->Context;
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    cairo_save(cr);
    cairo_translate(cr, FOrigin.X + r.Left + r.Width() / 2.0, FOrigin.Y + r.Top + r.Height() / 2.0);
    cairo_scale(cr, (r.Width() - 1) / 2.0, (r.Height() - 1) / 2.0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    if (fill != clNone) {
        Source(fill);
        cairo_fill_preserve(cr);
    }
    if (outline != clNone) {
        Source(outline);
        cairo_set_line_width(cr, 1);
        cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
}

void TPictureSurface::FillPolygon(const std::vector<TPoint>& points, TColor color) {
    if (points.size() < 3) return;
    cairo_t* cr = FCairo->Context;
    cairo_move_to(cr, points[0].X + FOrigin.X, points[0].Y + FOrigin.Y);
    for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].X + FOrigin.X, points[i].Y + FOrigin.Y);
    cairo_close_path(cr);
    Source(color);
    cairo_fill(cr);
}

int TPictureSurface::TextHeight(const TFontState& font) const {
    return static_cast<int>(std::lround(PixelSize(font) * 1.2));
}

int TPictureSurface::TextWidth(const std::string& text, const TFontState& font, bool prefix) const {
    const std::string shown = prefix ? StripPrefix(text).first : text;
    if (shown.empty()) return 0;
    cairo_t* cr = FCairo->Context;
    cairo_set_font_face(cr, FaceFor(font));
    cairo_set_font_size(cr, PixelSize(font));
    cairo_text_extents_t e;
    cairo_text_extents(cr, shown.c_str(), &e);
    return static_cast<int>(std::lround(e.x_advance));
}

void TPictureSurface::Text(int x, int y, const std::string& text, const TFontState& font, TColor color, bool prefix) {
    auto [shown, accel] = prefix ? StripPrefix(text) : std::pair<std::string, size_t>(text, std::string::npos);
    if (shown.empty()) return;
    cairo_t* cr = FCairo->Context;
    cairo_set_font_face(cr, FaceFor(font));
    const double px = PixelSize(font);
    cairo_set_font_size(cr, px);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    // The baseline sits where the cell of the metrics model puts it: the cell is 1.2 em high.
    const double cell = std::lround(px * 1.2);
    const double baseline = y + FOrigin.Y + std::round((cell - (fe.ascent + fe.descent)) / 2.0 + fe.ascent);
    Source(color);
    cairo_move_to(cr, x + FOrigin.X, baseline);
    cairo_show_text(cr, shown.c_str());
    const auto underline = [&](double from, double to) {
        Fill(TRect(static_cast<int>(std::lround(from)), static_cast<int>(baseline) + 1 - FOrigin.Y,
                   static_cast<int>(std::lround(to)), static_cast<int>(baseline) + 2 - FOrigin.Y),
             color);
    };
    if (accel != std::string::npos) {
        cairo_text_extents_t before, with;
        cairo_text_extents(cr, shown.substr(0, accel).c_str(), &before);
        cairo_text_extents(cr, shown.substr(0, accel + Utf8Length(shown, accel)).c_str(), &with);
        underline(x + before.x_advance, x + with.x_advance);
    }
    if (font.Style.Contains(fsUnderline)) {
        cairo_text_extents_t all;
        cairo_text_extents(cr, shown.c_str(), &all);
        underline(x, x + all.x_advance);
    }
}

void TPictureSurface::DisabledText(int x, int y, const std::string& text, const TFontState& font, bool prefix) {
    Text(x + 1, y + 1, text, font, clBtnHighlight, prefix);
    Text(x, y, text, font, clGrayText, prefix);
}

namespace {

// A cairo surface of w x h pixels from a pixel function; clNone pixels stay transparent.
cairo_surface_t* MakeImage(int w, int h, const std::function<TColor(int, int)>& pixel) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, w), std::max(1, h));
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const TColor c = pixel(x, y);
            uint32_t argb = 0;
            if (c != clNone) {
                const auto v = static_cast<uint32_t>(ColorToRGB(c));
                argb = 0xFF000000u | ((v & 255) << 16) | (v & 0xFF00) | ((v >> 16) & 255);
            }
            std::copy_n(reinterpret_cast<unsigned char*>(&argb), 4, data + y * stride + x * 4);
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

TColor Greyed(TColor c) {
    if (c == clNone) return c;
    const auto v = static_cast<uint32_t>(ColorToRGB(c));
    const int grey = static_cast<int>(((v & 255) * 30 + ((v >> 8) & 255) * 59 + ((v >> 16) & 255) * 11) / 100);
    const int light = 128 + grey / 2;
    return RGB(light, light, light);
}

}  // namespace

void TPictureSurface::Bitmap(int x, int y, const TBitmap& bitmap, bool transparent) {
    if (bitmap.Empty()) return;
    const TColor clear = transparent ? bitmap.TransparentColor() : clNone;
    cairo_surface_t* s = MakeImage(bitmap.Width(), bitmap.Height(), [&](int px, int py) {
        const TColor c = bitmap.Pixel(px, py);
        return transparent && c == clear ? clNone : c;
    });
    cairo_set_source_surface(FCairo->Context, s, x + FOrigin.X, y + FOrigin.Y);
    cairo_paint(FCairo->Context);
    cairo_surface_destroy(s);
}

void TPictureSurface::StretchBitmap(const TRect& r, const TBitmap& bitmap) {
    if (bitmap.Empty() || r.IsEmpty()) return;
    cairo_surface_t* s = MakeImage(bitmap.Width(), bitmap.Height(), [&](int px, int py) { return bitmap.Pixel(px, py); });
    cairo_t* cr = FCairo->Context;
    cairo_save(cr);
    cairo_translate(cr, r.Left + FOrigin.X, r.Top + FOrigin.Y);
    cairo_scale(cr, static_cast<double>(r.Width()) / bitmap.Width(), static_cast<double>(r.Height()) / bitmap.Height());
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
}

void TPictureSurface::Image(int x, int y, const TCustomImageList& images, int index, bool enabled) {
    if (index < 0 || index >= images.Count()) return;
    cairo_surface_t* s = MakeImage(images.Width(), images.Height(), [&](int px, int py) {
        const TColor c = images.Pixel(index, px, py);
        return enabled ? c : Greyed(c);
    });
    cairo_set_source_surface(FCairo->Context, s, x + FOrigin.X, y + FOrigin.Y);
    cairo_paint(FCairo->Context);
    cairo_surface_destroy(s);
}

TFontState FontStateOf(const TFont& font) {
    TFontState s;
    s.Name = font.Name();
    s.Size = font.Size();
    s.Color = font.Color();
    s.Style = font.Style();
    return s;
}

TPictureDifference ComparePictures(const TPictureSurface& a, const TPictureSurface& b, int blockSize, int threshold) {
    TPictureDifference d;
    d.SameSize = a.Width() == b.Width() && a.Height() == b.Height();
    if (!d.SameSize || blockSize < 1) return d;
    for (int by = 0; by < a.Height(); by += blockSize) {
        for (int bx = 0; bx < a.Width(); bx += blockSize) {
            long sum[2][3] = {};
            int n = 0;
            for (int y = by; y < std::min(by + blockSize, a.Height()); ++y) {
                for (int x = bx; x < std::min(bx + blockSize, a.Width()); ++x, ++n) {
                    const TColor pa = a.Pixel(x, y);
                    const TColor pb = b.Pixel(x, y);
                    for (int ch = 0; ch < 3; ++ch) {
                        sum[0][ch] += (static_cast<uint32_t>(pa) >> (8 * ch)) & 255;
                        sum[1][ch] += (static_cast<uint32_t>(pb) >> (8 * ch)) & 255;
                    }
                }
            }
            int change = 0;
            for (int ch = 0; ch < 3; ++ch)
                change = std::max(change, static_cast<int>(std::labs(sum[0][ch] - sum[1][ch]) / std::max(1, n)));
            ++d.Blocks;
            if (change > threshold) ++d.ChangedBlocks;
            d.LargestChange = std::max(d.LargestChange, change);
        }
    }
    return d;
}
