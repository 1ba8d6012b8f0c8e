#include "vcl/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "vcl/FormResource.h"

QBR_IMPLEMENT_CLASS(TGraphicsObject);
QBR_IMPLEMENT_CLASS(TFont);
QBR_IMPLEMENT_CLASS(TPen);
QBR_IMPLEMENT_CLASS(TBrush);
QBR_IMPLEMENT_CLASS(TGraphic);
QBR_IMPLEMENT_CLASS(TBitmap);
QBR_IMPLEMENT_CLASS(TCanvas);

namespace {

// Windows' MulDiv: the product divided, rounded half away from zero.
int MulDiv(int a, int b, int c) {
    double r = static_cast<double>(a) * b / c;
    return static_cast<int>(r < 0 ? std::ceil(r - 0.5) : std::floor(r + 0.5));
}

int Round(double v) { return static_cast<int>(std::lround(v)); }

size_t CodePoints(const std::string& s) {
    size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

uint32_t Read32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
uint16_t Read16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}
void Put32(std::string& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& b, uint16_t v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>(v >> 8);
}

std::string Hex8(uint32_t v) {
    static const char* hex = "0123456789ABCDEF";
    std::string s(8, '0');
    for (int i = 7; i >= 0; --i, v >>= 4) s[static_cast<size_t>(i)] = hex[v & 15];
    return s;
}

}  // namespace

TRect IntersectRect(const TRect& a, const TRect& b) {
    TRect r(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom));
    return r.IsEmpty() ? TRect() : r;
}

// ---------------------------------------------------------------------------------------------
// Colours

const TIdentMap& ColorIdents() {
    static const TIdentMap map(
        "TColor",
        {{clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
         {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
         {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
         {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
         {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"}, {clMedGray, "clMedGray"},
         {clActiveBorder, "clActiveBorder"}, {clActiveCaption, "clActiveCaption"},
         {clAppWorkSpace, "clAppWorkSpace"}, {clBackground, "clBackground"}, {clBtnFace, "clBtnFace"},
         {clBtnHighlight, "clBtnHighlight"}, {clBtnShadow, "clBtnShadow"}, {clBtnText, "clBtnText"},
         {clCaptionText, "clCaptionText"}, {clDefault, "clDefault"},
         {clGradientActiveCaption, "clGradientActiveCaption"},
         {clGradientInactiveCaption, "clGradientInactiveCaption"}, {clGrayText, "clGrayText"},
         {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"}, {clHotLight, "clHotLight"},
         {clInactiveBorder, "clInactiveBorder"}, {clInactiveCaption, "clInactiveCaption"},
         {clInactiveCaptionText, "clInactiveCaptionText"}, {clInfoBk, "clInfoBk"}, {clInfoText, "clInfoText"},
         {clMenu, "clMenu"}, {clMenuBar, "clMenuBar"}, {clMenuHighlight, "clMenuHighlight"},
         {clMenuText, "clMenuText"}, {clNone, "clNone"}, {clScrollBar, "clScrollBar"},
         {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clWindow, "clWindow"},
         {clWindowFrame, "clWindowFrame"}, {clWindowText, "clWindowText"},
         // Aliases: read, never written (the names above come first).
         {clLtGray, "clLtGray"}, {clDkGray, "clDkGray"}});
    return map;
}

const TIdentMap& CharsetIdents() {
    static const TIdentMap map("TFontCharset",
                               {{0, "ANSI_CHARSET"}, {1, "DEFAULT_CHARSET"}, {2, "SYMBOL_CHARSET"},
                                {77, "MAC_CHARSET"}, {128, "SHIFTJIS_CHARSET"}, {129, "HANGEUL_CHARSET"},
                                {130, "JOHAB_CHARSET"}, {134, "GB2312_CHARSET"}, {136, "CHINESEBIG5_CHARSET"},
                                {161, "GREEK_CHARSET"}, {162, "TURKISH_CHARSET"}, {163, "VIETNAMESE_CHARSET"},
                                {177, "HEBREW_CHARSET"}, {178, "ARABIC_CHARSET"}, {186, "BALTIC_CHARSET"},
                                {204, "RUSSIAN_CHARSET"}, {222, "THAI_CHARSET"}, {238, "EASTEUROPE_CHARSET"},
                                {255, "OEM_CHARSET"}});
    return map;
}

std::string ColorToString(TColor color) {
    std::string name;
    if (ColorIdents().IntToIdent(color, name)) return name;
    return "$" + Hex8(static_cast<uint32_t>(color));
}

TColor StringToColor(const std::string& text) {
    int64_t v = 0;
    if (ColorIdents().IdentToInt(text, v)) return static_cast<TColor>(v);
    std::string s = text;
    bool negative = !s.empty() && s[0] == '-';
    if (negative) s.erase(0, 1);
    int base = 10;
    if (!s.empty() && s[0] == '$') {
        base = 16;
        s.erase(0, 1);
    } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.erase(0, 2);
    }
    if (s.empty() || s.size() > (base == 16 ? 8u : 10u)) throw EConvertError("'" + text + "' is not a valid colour");
    int64_t r = 0;
    for (char c : s) {
        int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                : base == 16 && std::isxdigit(static_cast<unsigned char>(c)) ? std::tolower(c) - 'a' + 10
                                                                              : -1;
        if (d < 0) throw EConvertError("'" + text + "' is not a valid colour");
        r = r * base + d;
    }
    if (negative) r = -r;
    if (base == 10 && (r > INT32_MAX || r < INT32_MIN)) throw EConvertError("'" + text + "' is not a valid colour");
    return static_cast<TColor>(static_cast<int32_t>(static_cast<uint32_t>(r)));
}

TColor ColorToRGB(TColor color) {
    if (color >= 0) return color;
    // The classic Windows scheme, by colour index.
    static const int32_t scheme[31] = {
        0xC0C0C0, 0x808000, 0x800000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000000, 0x000000, 0x000000, 0xFFFFFF, 0xC0C0C0,
        0xC0C0C0, 0x808080, 0x800000, 0xFFFFFF, 0xC0C0C0, 0x808080, 0x808080, 0x000000, 0xC0C0C0, 0xFFFFFF, 0x000000,
        0xC0C0C0, 0x000000, 0xE1FFFF, 0xB5B5B5, 0xFF0000, 0xD08410, 0xB5B5B5, 0x800000, 0xC0C0C0};
    int index = color & 0xFF;
    return static_cast<TColor>(index < 31 ? scheme[index] : 0);
}

// ---------------------------------------------------------------------------------------------
// Fonts, pens, brushes

void TGraphicsObject::Changed() {
    if (OnChange) OnChange(this);
}

void TFont::DeclareProperties(TPropertyBuilder<TFont>& p) {
    p.Property("Charset", &TFont::Charset, &TFont::SetCharset);
    p.Property("Color", &TFont::Color, &TFont::SetColor);
    p.Property("Height", &TFont::Height, &TFont::SetHeight);
    p.Property("Name", &TFont::Name, &TFont::SetName);
    p.Property("Pitch", &TFont::Pitch, &TFont::SetPitch).Default(fpDefault);
    p.Property("Size", &TFont::Size, &TFont::SetSize).Stored(false);
    p.Property("Style", &TFont::Style, &TFont::SetStyle);
}

void TFont::SetName(const std::string& value) {
    if (value.empty() || value == FName) return;  // an empty name keeps the font
    FName = value;
    Changed();
}

int TFont::Size() const { return -MulDiv(FHeight, 72, PixelsPerInch); }

void TFont::SetSize(int value) { SetHeight(-MulDiv(value, PixelsPerInch, 72)); }

void TFont::SetHeight(int value) {
    if (value == FHeight) return;
    FHeight = value;
    Changed();
}

void TFont::SetColor(TColor value) {
    if (value == FColor) return;
    FColor = value;
    Changed();
}

void TFont::SetStyle(TFontStyles value) {
    if (value == FStyle) return;
    FStyle = value;
    Changed();
}

void TFont::SetCharset(TFontCharset value) {
    if (value == FCharset) return;
    FCharset = value;
    Changed();
}

void TFont::SetPitch(TFontPitch value) {
    if (value == FPitch) return;
    FPitch = value;
    Changed();
}

void TFont::Assign(const TPersistent* source) {
    if (auto* f = dynamic_cast<const TFont*>(source)) {
        if (*this == *f) return;
        FName = f->FName;
        FHeight = f->FHeight;
        FColor = f->FColor;
        FStyle = f->FStyle;
        FCharset = f->FCharset;
        FPitch = f->FPitch;
        Changed();
        return;
    }
    TGraphicsObject::Assign(source);
}

bool TFont::operator==(const TFont& o) const {
    return FName == o.FName && FHeight == o.FHeight && FColor == o.FColor && FStyle == o.FStyle &&
           FCharset == o.FCharset && FPitch == o.FPitch;
}

void TPen::DeclareProperties(TPropertyBuilder<TPen>& p) {
    p.Property("Color", &TPen::Color, &TPen::SetColor).Default(clBlack);
    p.Property("Mode", &TPen::Mode, &TPen::SetMode).Default(pmCopy);
    p.Property("Style", &TPen::Style, &TPen::SetStyle).Default(psSolid);
    p.Property("Width", &TPen::Width, &TPen::SetWidth).Default(1);
}

void TPen::SetColor(TColor value) {
    if (value == FColor) return;
    FColor = value;
    Changed();
}
void TPen::SetMode(TPenMode value) {
    if (value == FMode) return;
    FMode = value;
    Changed();
}
void TPen::SetStyle(TPenStyle value) {
    if (value == FStyle) return;
    FStyle = value;
    Changed();
}
void TPen::SetWidth(int value) {
    value = std::max(value, 0);
    if (value == FWidth) return;
    FWidth = value;
    Changed();
}
void TPen::Assign(const TPersistent* source) {
    if (auto* p = dynamic_cast<const TPen*>(source)) {
        FColor = p->FColor;
        FMode = p->FMode;
        FStyle = p->FStyle;
        FWidth = p->FWidth;
        Changed();
        return;
    }
    TGraphicsObject::Assign(source);
}

void TBrush::DeclareProperties(TPropertyBuilder<TBrush>& p) {
    p.Property("Color", &TBrush::Color, &TBrush::SetColor).Default(clWhite);
    p.Property("Style", &TBrush::Style, &TBrush::SetStyle).Default(bsSolid);
}

void TBrush::SetColor(TColor value) {
    if (value == FColor) return;
    FColor = value;
    if (FStyle == bsClear && value != clNone) FStyle = bsSolid;
    Changed();
}
void TBrush::SetStyle(TBrushStyle value) {
    if (value == FStyle) return;
    FStyle = value;
    Changed();
}
void TBrush::Assign(const TPersistent* source) {
    if (auto* b = dynamic_cast<const TBrush*>(source)) {
        FColor = b->FColor;
        FStyle = b->FStyle;
        Changed();
        return;
    }
    TGraphicsObject::Assign(source);
}

// ---------------------------------------------------------------------------------------------
// Metrics

int FontPixelHeight(const TFont& font) {
    int h = std::abs(font.Height());
    return h == 0 ? MulDiv(8, TFont::PixelsPerInch, 72) : h;
}

int FontTextHeight(const TFont& font) { return Round(FontPixelHeight(font) * 1.2); }

int FontAverageCharWidth(const TFont& font) {
    return std::max(1, Round(FontPixelHeight(font) * 0.45)) + (font.Style().Contains(fsBold) ? 1 : 0);
}

int FontTextWidth(const TFont& font, const std::string& text) {
    return static_cast<int>(CodePoints(text)) * FontAverageCharWidth(font);
}

// ---------------------------------------------------------------------------------------------
// Bitmaps

void TBitmap::DeclareProperties(TPropertyBuilder<TBitmap>& p) {
    p.Property("Height", &TBitmap::Height, &TBitmap::SetHeight).Stored(false);
    p.Property("Transparent", &TBitmap::Transparent, &TBitmap::SetTransparent).Default(false);
    p.Property("Width", &TBitmap::Width, &TBitmap::SetWidth).Stored(false);
}

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int width, int height) {
    if (width < 0 || height < 0) throw EConvertError("Invalid bitmap size");
    if (static_cast<int64_t>(width) * height > 64 * 1024 * 1024) throw EInvalidGraphic("Bitmap too large");
    std::vector<TColor> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), clWhite);
    for (int y = 0; y < std::min(height, FHeight); ++y)
        for (int x = 0; x < std::min(width, FWidth); ++x)
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = Pixel(x, y);
    FPixels = std::move(pixels);
    FWidth = width;
    FHeight = height;
    if (OnChange) OnChange(this);
}

TColor TBitmap::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return clNone;
    return FPixels[static_cast<size_t>(y) * static_cast<size_t>(FWidth) + static_cast<size_t>(x)];
}

void TBitmap::SetPixel(int x, int y, TColor color) {
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return;
    FPixels[static_cast<size_t>(y) * static_cast<size_t>(FWidth) + static_cast<size_t>(x)] = ColorToRGB(color);
}

TCanvas* TBitmap::Canvas() {
    if (!FCanvas) {
        FCanvas = std::make_unique<TCanvas>();
        FCanvas->SetTarget(this);
        FCanvas->SetClipRect(TRect(0, 0, FWidth, FHeight));
    }
    return FCanvas.get();
}

TColor TBitmap::TransparentColor() const { return FHeight > 0 && FWidth > 0 ? Pixel(0, FHeight - 1) : clNone; }

void TBitmap::LoadFromBmp(const std::string& b) {
    auto bad = [](const std::string& why) { throw EInvalidGraphic("Invalid bitmap: " + why); };
    if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') bad("not a BMP file");
    uint32_t offBits = Read32(b, 10);
    uint32_t headerSize = Read32(b, 14);
    int32_t width = 0, height = 0;
    int bits = 0;
    uint32_t compression = 0, colorsUsed = 0;
    size_t paletteEntry = 4;
    if (headerSize == 12) {
        width = Read16(b, 18);
        height = static_cast<int16_t>(Read16(b, 20));
        bits = Read16(b, 24);
        paletteEntry = 3;
    } else if (headerSize >= 40 && b.size() >= 14 + 40) {
        width = static_cast<int32_t>(Read32(b, 18));
        height = static_cast<int32_t>(Read32(b, 22));
        bits = Read16(b, 28);
        compression = Read32(b, 30);
        colorsUsed = Read32(b, 46);
    } else {
        bad("unknown header");
    }
    bool topDown = height < 0;
    if (height == INT32_MIN) bad("bad size");  // has no positive counterpart
    if (topDown) height = -height;
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768) bad("bad size");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) bad(std::to_string(bits) + " bits per pixel");
    if (!(compression == 0 || (compression == 3 && bits == 32))) bad("compressed data");
    std::vector<TColor> palette;
    if (bits <= 8) {
        size_t count = colorsUsed != 0 ? colorsUsed : (size_t(1) << bits);
        if (count > 256) bad("bad palette");
        size_t at = 14 + headerSize;
        if (at + count * paletteEntry > b.size()) bad("truncated palette");
        for (size_t i = 0; i < count; ++i) {
            size_t e = at + i * paletteEntry;
            palette.push_back(RGB(static_cast<unsigned char>(b[e + 2]), static_cast<unsigned char>(b[e + 1]),
                                  static_cast<unsigned char>(b[e])));
        }
    }
    size_t stride = ((static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32) * 4;
    if (offBits > b.size() || b.size() - offBits < stride * static_cast<size_t>(height)) bad("truncated pixels");
    std::vector<TColor> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row) {
        const unsigned char* src = reinterpret_cast<const unsigned char*>(b.data()) + offBits + stride * static_cast<size_t>(row);
        int y = topDown ? row : height - 1 - row;
        for (int x = 0; x < width; ++x) {
            TColor c = clBlack;
            if (bits == 24 || bits == 32) {
                const unsigned char* p = src + static_cast<size_t>(x) * static_cast<size_t>(bits / 8);
                c = RGB(p[2], p[1], p[0]);
            } else {
                size_t bit = static_cast<size_t>(x) * static_cast<size_t>(bits);
                unsigned v = (src[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                if (v >= palette.size()) bad("colour index outside the palette");
                c = palette[v];
            }
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = c;
        }
    }
    FPixels = std::move(pixels);
    FWidth = width;
    FHeight = height;
    if (FCanvas) FCanvas->SetClipRect(TRect(0, 0, FWidth, FHeight));
    if (OnChange) OnChange(this);
}

std::string TBitmap::SaveToBmp() const {
    size_t stride = ((static_cast<size_t>(FWidth) * 24 + 31) / 32) * 4;
    size_t imageSize = stride * static_cast<size_t>(FHeight);
    std::string b;
    b += "BM";
    Put32(b, static_cast<uint32_t>(54 + imageSize));
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(FWidth));
    Put32(b, static_cast<uint32_t>(FHeight));
    Put16(b, 1);
    Put16(b, 24);
    Put32(b, 0);
    Put32(b, static_cast<uint32_t>(imageSize));
    Put32(b, 3780);
    Put32(b, 3780);
    Put32(b, 0);
    Put32(b, 0);
    for (int y = FHeight - 1; y >= 0; --y) {
        size_t start = b.size();
        for (int x = 0; x < FWidth; ++x) {
            auto c = static_cast<uint32_t>(ColorToRGB(Pixel(x, y)));
            b += static_cast<char>((c >> 16) & 0xFF);
            b += static_cast<char>((c >> 8) & 0xFF);
            b += static_cast<char>(c & 0xFF);
        }
        while (b.size() - start < stride) b += '\0';
    }
    return b;
}

void TBitmap::LoadFromFile(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw EInvalidGraphic("Cannot open bitmap " + fileName);
    std::ostringstream buf;
    buf << in.rdbuf();
    LoadFromBmp(buf.str());
}

void TBitmap::SaveToFile(const std::string& fileName) const {
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out << SaveToBmp();
    if (!out) throw EInvalidGraphic("Cannot write bitmap " + fileName);
}

void TBitmap::Assign(const TPersistent* source) {
    if (auto* bmp = dynamic_cast<const TBitmap*>(source)) {
        FPixels = bmp->FPixels;
        FWidth = bmp->FWidth;
        FHeight = bmp->FHeight;
        FTransparent = bmp->FTransparent;
        if (FCanvas) FCanvas->SetClipRect(TRect(0, 0, FWidth, FHeight));
        if (OnChange) OnChange(this);
        return;
    }
    if (source == nullptr) {
        FPixels.clear();
        FWidth = FHeight = 0;
        if (OnChange) OnChange(this);
        return;
    }
    TGraphic::Assign(source);
}

bool TBitmap::ReadExtraProperty(const std::string& path, const TDfmValue& value, TComponent*) {
    if (path != "Data" || value.Kind != TDfmValue::dvBinary) return false;
    const std::string& d = value.Str;
    if (d.empty()) {
        Assign(nullptr);
        return true;
    }
    if (d.size() < 4) throw EInvalidGraphic("Invalid bitmap data");
    uint32_t size = Read32(d, 0);
    if (size == 0) {
        Assign(nullptr);
        return true;
    }
    if (size > d.size() - 4) throw EInvalidGraphic("Invalid bitmap data: truncated");
    LoadFromBmp(d.substr(4, size));
    return true;
}

void TBitmap::WriteExtraProperties(std::vector<TDfmProperty>& props) const {
    if (Empty()) return;
    std::string bmp = SaveToBmp();
    TDfmValue v;
    v.Kind = TDfmValue::dvBinary;
    Put32(v.Str, static_cast<uint32_t>(bmp.size()));
    v.Str += bmp;
    props.push_back(TDfmProperty{"Data", v, 0});
}

// ---------------------------------------------------------------------------------------------
// Canvas

TCanvas::TCanvas() : FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()) {}
TCanvas::~TCanvas() = default;

TCanvasOp TCanvas::Start(TCanvasOpKind kind) const {
    TCanvasOp op;
    op.Kind = kind;
    op.Font = TFontState{FFont->Name(), FFont->Size(), FFont->Color(), FFont->Style()};
    op.Pen = TPenState{FPen->Color(), FPen->Style(), FPen->Width(), FPen->Mode()};
    op.Brush = TBrushState{FBrush->Color(), FBrush->Style()};
    return op;
}

HDC TCanvas::Handle() const {
    return FAttached != nullptr ? FAttached->Handle() : reinterpret_cast<HDC>(const_cast<TCanvas*>(this));
}

void TCanvas::SetHandle(HDC dc) {
    TCanvas* target = FromHandle(dc);
    FAttached = target == this ? nullptr : target;
}

TBitmap* TCanvas::PixelTarget() const { return FAttached != nullptr ? FAttached->FTarget : FTarget; }

void TCanvas::Record(TCanvasOp op) {
    TCanvas* target = FAttached != nullptr ? FAttached : this;
    target->FOps.push_back(std::move(op));
}

void TCanvas::Paint(const TRect& rect, TColor color) {
    if (PixelTarget() == nullptr) return;
    TRect r = IntersectRect(rect, TRect(0, 0, PixelTarget()->Width(), PixelTarget()->Height()));
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) PixelTarget()->SetPixel(x, y, color);
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
    TCanvasOp op = Start(coTextOut);
    op.From = TPoint(x, y);
    op.Rect = Bounds(x, y, TextWidth(text), TextHeight(text));
    op.Text = text;
    Record(std::move(op));
    FPenPos = TPoint(x + TextWidth(text), y);
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const std::string& text) {
    TCanvasOp op = Start(coTextRect);
    op.From = TPoint(x, y);
    op.Rect = rect;
    op.Text = text;
    Record(std::move(op));
    if (FBrush->Style() != bsClear) Paint(rect, FBrush->Color());
}

int TCanvas::TextWidth(const std::string& text) const { return FontTextWidth(*FFont, text); }

int TCanvas::TextHeight(const std::string&) const { return FontTextHeight(*FFont); }

TSize TCanvas::TextExtent(const std::string& text) const { return TSize{TextWidth(text), TextHeight(text)}; }

void TCanvas::FillRect(const TRect& rect) {
    TCanvasOp op = Start(coFillRect);
    op.Rect = rect;
    Record(std::move(op));
    if (FBrush->Style() != bsClear) Paint(rect, FBrush->Color());
}

void TCanvas::FrameRect(const TRect& rect) {
    TCanvasOp op = Start(coFrameRect);
    op.Rect = rect;
    Record(std::move(op));
    TColor c = FBrush->Color();
    Paint(TRect(rect.Left, rect.Top, rect.Right, rect.Top + 1), c);
    Paint(TRect(rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom), c);
    Paint(TRect(rect.Left, rect.Top, rect.Left + 1, rect.Bottom), c);
    Paint(TRect(rect.Right - 1, rect.Top, rect.Right, rect.Bottom), c);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
    TCanvasOp op = Start(coRectangle);
    op.Rect = TRect(left, top, right, bottom);
    Record(std::move(op));
    if (FBrush->Style() != bsClear) Paint(TRect(left, top, right, bottom), FBrush->Color());
    if (FPen->Style() != psClear) {
        TColor c = FPen->Color();
        Paint(TRect(left, top, right, top + 1), c);
        Paint(TRect(left, bottom - 1, right, bottom), c);
        Paint(TRect(left, top, left + 1, bottom), c);
        Paint(TRect(right - 1, top, right, bottom), c);
    }
}

void TCanvas::Ellipse(const TRect& rect) {
    TCanvasOp op = Start(coEllipse);
    op.Rect = rect;
    Record(std::move(op));
}

void TCanvas::MoveTo(int x, int y) {
    TCanvasOp op = Start(coMoveTo);
    op.From = FPenPos;
    op.To = TPoint(x, y);
    Record(std::move(op));
    FPenPos = TPoint(x, y);
}

void TCanvas::LineTo(int x, int y) {
    TCanvasOp op = Start(coLineTo);
    op.From = FPenPos;
    op.To = TPoint(x, y);
    op.Rect = TRect(std::min(FPenPos.X, x), std::min(FPenPos.Y, y), std::max(FPenPos.X, x) + 1, std::max(FPenPos.Y, y) + 1);
    Record(op);
    if (PixelTarget() != nullptr && FPen->Style() != psClear) {
        // Bresenham; the end point is not drawn, as on Windows.
        int x0 = FPenPos.X, y0 = FPenPos.Y;
        int dx = std::abs(x - x0), dy = -std::abs(y - y0);
        int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
        int err = dx + dy;
        while (x0 != x || y0 != y) {
            PixelTarget()->SetPixel(x0, y0, FPen->Color());
            int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
    FPenPos = TPoint(x, y);
}

void TCanvas::Draw(int x, int y, const TGraphic* graphic) {
    if (graphic == nullptr) return;
    TCanvasOp op = Start(coDraw);
    op.Rect = Bounds(x, y, graphic->Width(), graphic->Height());
    op.Text = graphic->ClassName();
    Record(std::move(op));
    if (PixelTarget() != nullptr)
        if (auto* bmp = dynamic_cast<const TBitmap*>(graphic)) {
            TColor transparent = bmp->Transparent() ? bmp->TransparentColor() : clNone;
            for (int j = 0; j < bmp->Height(); ++j)
                for (int i = 0; i < bmp->Width(); ++i)
                    if (bmp->Pixel(i, j) != transparent) PixelTarget()->SetPixel(x + i, y + j, bmp->Pixel(i, j));
        }
}

void TCanvas::StretchDraw(const TRect& rect, const TGraphic* graphic) {
    if (graphic == nullptr) return;
    TCanvasOp op = Start(coStretchDraw);
    op.Rect = rect;
    op.Text = graphic->ClassName();
    Record(std::move(op));
}

void TCanvas::DrawImage(int x, int y, const std::string& imageList, int index, bool enabled, const TSize& size) {
    TCanvasOp op = Start(coDrawImage);
    op.Rect = Bounds(x, y, size.cx, size.cy);
    op.Text = imageList;
    op.ImageIndex = index;
    op.Enabled = enabled;
    Record(std::move(op));
}

void TCanvas::DrawFocusRect(const TRect& rect) {
    TCanvasOp op = Start(coDrawFocusRect);
    op.Rect = rect;
    Record(std::move(op));
}

void TCanvas::SetPixel(int x, int y, TColor color) {
    TCanvasOp op = Start(coPixel);
    op.Rect = Bounds(x, y, 1, 1);
    op.Color = color;
    Record(std::move(op));
    if (PixelTarget() != nullptr) PixelTarget()->SetPixel(x, y, color);
}

std::vector<std::string> TCanvas::Texts() const {
    std::vector<std::string> texts;
    for (const auto& op : FOps)
        if (op.Kind == coTextOut || op.Kind == coTextRect) texts.push_back(op.Text);
    return texts;
}

std::string TCanvas::Describe() const {
    std::ostringstream out;
    auto rect = [](const TRect& r) {
        return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + ")-(" + std::to_string(r.Right) + "," +
               std::to_string(r.Bottom) + ")";
    };
    for (const auto& op : FOps) {
        out << TEnumTraits<TCanvasOpKind>::Info().Name(op.Kind).substr(2);
        switch (op.Kind) {
        case coTextOut:
        case coTextRect:
            out << " " << rect(op.Rect) << " '" << op.Text << "' " << op.Font.Name << " " << op.Font.Size << " "
                << ColorToString(op.Font.Color);
            if (op.Font.Style.Contains(fsBold)) out << " bold";
            break;
        case coMoveTo:
        case coLineTo:
            out << " (" << op.From.X << "," << op.From.Y << ")-(" << op.To.X << "," << op.To.Y << ") "
                << ColorToString(op.Pen.Color);
            break;
        case coDrawImage:
            out << " " << rect(op.Rect) << " " << op.Text << "[" << op.ImageIndex << "]" << (op.Enabled ? "" : " disabled");
            break;
        case coDraw:
        case coStretchDraw: out << " " << rect(op.Rect) << " " << op.Text; break;
        case coPixel: out << " " << rect(op.Rect) << " " << ColorToString(op.Color); break;
        default:
            out << " " << rect(op.Rect) << " brush " << ColorToString(op.Brush.Color)
                << (op.Brush.Style == bsClear ? " clear" : "") << " pen " << ColorToString(op.Pen.Color);
        }
        out << "\n";
    }
    return out.str();
}
