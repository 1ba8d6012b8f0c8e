#pragma once
// Colours, fonts, pens, brushes, bitmaps and the recording canvas.
//
// A canvas does not rasterise: it records every drawing operation together with the pen, brush
// and font in force, so tests can assert on painting and a renderer can replay it. Text is
// measured by a simple model (see TextWidth):
//   pixel height of a font  = |Height| = round(Size * 96 / 72)      (8 pt: 11)
//   TextHeight              = round(pixel height * 1.2)              (8 pt: 13)
//   average character width = max(1, round(pixel height * 0.45))    (8 pt: 5), bold one more
//   TextWidth               = characters (code points) * average character width
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "win/Messages.h"

// ---------------------------------------------------------------------------------------------
// Geometry

struct TPoint {
    int X = 0;
    int Y = 0;
    TPoint() = default;
    TPoint(int x, int y) : X(x), Y(y) {}
    TPoint(const POINT& p) : X(p.x), Y(p.y) {}
    operator POINT() const { return POINT{X, Y}; }
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    TRect() = default;
    TRect(int l, int t, int r, int b) : Left(l), Top(t), Right(r), Bottom(b) {}
    TRect(const RECT& r) : Left(r.left), Top(r.top), Right(r.right), Bottom(r.bottom) {}
    operator RECT() const { return RECT{Left, Top, Right, Bottom}; }
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline TPoint Point(int x, int y) { return TPoint(x, y); }
inline TRect Rect(int left, int top, int right, int bottom) { return TRect(left, top, right, bottom); }
inline TRect Bounds(int left, int top, int width, int height) { return TRect(left, top, left + width, top + height); }
// The overlap of two rectangles; an empty rectangle (all zero) when they do not overlap.
TRect IntersectRect(const TRect& a, const TRect& b);

// ---------------------------------------------------------------------------------------------
// Colours: $00BBGGRR, or a system colour (clSystemColor | the Windows colour index).

enum TColor : int32_t {
    clSystemColor = static_cast<int32_t>(0xFF000000),
    clScrollBar = clSystemColor | 0,
    clBackground = clSystemColor | 1,
    clActiveCaption = clSystemColor | 2,
    clInactiveCaption = clSystemColor | 3,
    clMenu = clSystemColor | 4,
    clWindow = clSystemColor | 5,
    clWindowFrame = clSystemColor | 6,
    clMenuText = clSystemColor | 7,
    clWindowText = clSystemColor | 8,
    clCaptionText = clSystemColor | 9,
    clActiveBorder = clSystemColor | 10,
    clInactiveBorder = clSystemColor | 11,
    clAppWorkSpace = clSystemColor | 12,
    clHighlight = clSystemColor | 13,
    clHighlightText = clSystemColor | 14,
    clBtnFace = clSystemColor | 15,
    clBtnShadow = clSystemColor | 16,
    clGrayText = clSystemColor | 17,
    clBtnText = clSystemColor | 18,
    clInactiveCaptionText = clSystemColor | 19,
    clBtnHighlight = clSystemColor | 20,
    cl3DDkShadow = clSystemColor | 21,
    cl3DLight = clSystemColor | 22,
    clInfoText = clSystemColor | 23,
    clInfoBk = clSystemColor | 24,
    clHotLight = clSystemColor | 26,
    clGradientActiveCaption = clSystemColor | 27,
    clGradientInactiveCaption = clSystemColor | 28,
    clMenuHighlight = clSystemColor | 29,
    clMenuBar = clSystemColor | 30,

    clBlack = 0x000000,
    clMaroon = 0x000080,
    clGreen = 0x008000,
    clOlive = 0x008080,
    clNavy = 0x800000,
    clPurple = 0x800080,
    clTeal = 0x808000,
    clGray = 0x808080,
    clSilver = 0xC0C0C0,
    clRed = 0x0000FF,
    clLime = 0x00FF00,
    clYellow = 0x00FFFF,
    clBlue = 0xFF0000,
    clFuchsia = 0xFF00FF,
    clAqua = 0xFFFF00,
    clLtGray = 0xC0C0C0,
    clDkGray = 0x808080,
    clWhite = 0xFFFFFF,
    clMoneyGreen = 0xC0DCC0,
    clSkyBlue = 0xF0CAA6,
    clCream = 0xF0FBFF,
    clMedGray = 0xA4A0A0,
    clNone = 0x1FFFFFFF,
    clDefault = 0x20000000,
};
// clBlack ... clWhite, the system colours, clNone and clDefault: form texts name colours.
const TIdentMap& ColorIdents();
template <> struct TIdentTraits<TColor> {
    static const TIdentMap& Map() { return ColorIdents(); }
};
// "clBtnFace" or "$00C0C0C0".
std::string ColorToString(TColor color);
// Accepts a colour name, a number or "$hex"; raises EConvertError otherwise.
TColor StringToColor(const std::string& text);
// The RGB value of a colour; system colours map to the classic Windows scheme.
TColor ColorToRGB(TColor color);
inline TColor RGB(int r, int g, int b) { return static_cast<TColor>((r & 255) | ((g & 255) << 8) | ((b & 255) << 16)); }

// ---------------------------------------------------------------------------------------------
// Fonts, pens, brushes

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
QBR_ENUM_INFO(TFontStyle, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut");
using TFontStyles = TSet<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
QBR_ENUM_INFO(TFontPitch, "fpDefault", "fpVariable", "fpFixed");
// A Windows character set number; form texts name it (DEFAULT_CHARSET is 1).
enum TFontCharset : uint8_t {};
const TIdentMap& CharsetIdents();
template <> struct TIdentTraits<TFontCharset> {
    static const TIdentMap& Map() { return CharsetIdents(); }
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
QBR_ENUM_INFO(TPenStyle, "psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame");
enum TPenMode {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, pmMergeNotPen,
    pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
QBR_ENUM_INFO(TPenMode, "pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy", "pmMergePenNot",
              "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge", "pmMask", "pmNotMask",
              "pmXor", "pmNotXor");
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
QBR_ENUM_INFO(TBrushStyle, "bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal",
              "bsCross", "bsDiagCross");

// Base of fonts, pens and brushes: OnChange after every change.
class TGraphicsObject : public TPersistent {
    QBR_CLASS(TGraphicsObject, TPersistent)
public:
    TNotifyEvent OnChange;

protected:
    void Changed();
};

class TFont : public TGraphicsObject {
    QBR_CLASS(TFont, TGraphicsObject)
public:
    TFont() = default;
    static void DeclareProperties(TPropertyBuilder<TFont>& p);
    static constexpr int PixelsPerInch = 96;

    const std::string& Name() const { return FName; }
    void SetName(const std::string& value);
    int Size() const;  // points, from Height
    void SetSize(int value);
    int Height() const { return FHeight; }  // negative: character height in pixels
    void SetHeight(int value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles value);
    TFontCharset Charset() const { return FCharset; }
    void SetCharset(TFontCharset value);
    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch value);

    void Assign(const TPersistent* source) override;
    bool operator==(const TFont& other) const;

private:
    std::string FName = "MS Sans Serif";
    int FHeight = -11;
    TColor FColor = clWindowText;
    TFontStyles FStyle;
    TFontCharset FCharset = static_cast<TFontCharset>(1);
    TFontPitch FPitch = fpDefault;
};

class TPen : public TGraphicsObject {
    QBR_CLASS(TPen, TGraphicsObject)
public:
    static void DeclareProperties(TPropertyBuilder<TPen>& p);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    TPenMode Mode() const { return FMode; }
    void SetMode(TPenMode value);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle value);
    int Width() const { return FWidth; }
    void SetWidth(int value);
    void Assign(const TPersistent* source) override;

private:
    TColor FColor = clBlack;
    TPenMode FMode = pmCopy;
    TPenStyle FStyle = psSolid;
    int FWidth = 1;
};

class TBrush : public TGraphicsObject {
    QBR_CLASS(TBrush, TGraphicsObject)
public:
    static void DeclareProperties(TPropertyBuilder<TBrush>& p);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);  // a colour other than clNone makes a clear brush solid
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle value);
    void Assign(const TPersistent* source) override;

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
};

// ---------------------------------------------------------------------------------------------
// Graphics and bitmaps

class TCanvas;

class TGraphic : public TPersistent {
    QBR_CLASS(TGraphic, TPersistent)
public:
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool Empty() const { return Width() == 0 || Height() == 0; }
    TNotifyEvent OnChange;
};

// A bitmap with real pixels ($00BBGGRR each) and a canvas that records what is drawn on it.
// Form texts carry bitmaps as "Data = { ... }": a 4-byte length and a Windows BMP file.
class TBitmap : public TGraphic {
    QBR_CLASS(TBitmap, TGraphic)
public:
    TBitmap();
    ~TBitmap() override;
    static void DeclareProperties(TPropertyBuilder<TBitmap>& p);
    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    void SetWidth(int value) { SetSize(value, FHeight); }
    void SetHeight(int value) { SetSize(FWidth, value); }
    void SetSize(int width, int height);  // new pixels are white; raises EConvertError when negative
    TColor Pixel(int x, int y) const;     // clNone outside
    void SetPixel(int x, int y, TColor color);
    TCanvas* Canvas();
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value) { FTransparent = value; }
    // The colour of the bottom-left pixel, the IDE's rule for glyphs.
    TColor TransparentColor() const;

    // Windows BMP files: 1, 4, 8, 24 and 32 bits per pixel, uncompressed. Loading raises
    // EInvalidGraphic for anything else or for truncated data; saving writes 24-bit files.
    void LoadFromBmp(const std::string& bytes);
    std::string SaveToBmp() const;
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName) const;
    void Assign(const TPersistent* source) override;
    bool ReadExtraProperty(const std::string& path, const TDfmValue& value, TComponent* root) override;
    void WriteExtraProperties(std::vector<TDfmProperty>& props) const override;

private:
    int FWidth = 0;
    int FHeight = 0;
    bool FTransparent = false;
    std::vector<TColor> FPixels;
    std::unique_ptr<TCanvas> FCanvas;
};

class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

// ---------------------------------------------------------------------------------------------
// The recording canvas

enum TCanvasOpKind {
    coTextOut, coTextRect, coFillRect, coFrameRect, coRectangle, coEllipse, coMoveTo, coLineTo, coDraw,
    coStretchDraw, coDrawImage, coDrawFocusRect, coPixel
};
QBR_ENUM_INFO(TCanvasOpKind, "coTextOut", "coTextRect", "coFillRect", "coFrameRect", "coRectangle", "coEllipse",
              "coMoveTo", "coLineTo", "coDraw", "coStretchDraw", "coDrawImage", "coDrawFocusRect", "coPixel");

// The state of the drawing tools when an operation was recorded.
struct TFontState {
    std::string Name;
    int Size = 0;
    TColor Color = clBlack;
    TFontStyles Style;
    friend bool operator==(const TFontState&, const TFontState&) = default;
};
struct TPenState {
    TColor Color = clBlack;
    TPenStyle Style = psSolid;
    int Width = 1;
    TPenMode Mode = pmCopy;
    friend bool operator==(const TPenState&, const TPenState&) = default;
};
struct TBrushState {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    friend bool operator==(const TBrushState&, const TBrushState&) = default;
};

struct TCanvasOp {
    TCanvasOpKind Kind = coTextOut;
    TRect Rect;          // the area drawn (text: its extent); lines: From to To
    TPoint From, To;     // lines; TextOut/TextRect: the text origin in From
    std::string Text;    // text operations; coDraw: the graphic's class name; coDrawImage: the image list
    int ImageIndex = -1; // coDrawImage
    bool Enabled = true; // coDrawImage
    TColor Color = clNone;  // coPixel
    TFontState Font;
    TPenState Pen;
    TBrushState Brush;
};

class TCanvas : public TPersistent {
    QBR_CLASS(TCanvas, TPersistent)
public:
    TCanvas();
    ~TCanvas() override;

    TFont* Font() const { return FFont.get(); }
    TPen* Pen() const { return FPen.get(); }
    TBrush* Brush() const { return FBrush.get(); }
    TPoint PenPos() const { return FPenPos; }
    void SetPenPos(TPoint value) { FPenPos = value; }
    // The area painting may touch; operations outside it are still recorded.
    TRect ClipRect() const { return FClipRect; }
    void SetClipRect(const TRect& value) { FClipRect = value; }

    void TextOut(int x, int y, const std::string& text);
    // Text drawn at (x, y), clipped to rect; the brush fills rect first unless it is clear.
    void TextRect(const TRect& rect, int x, int y, const std::string& text);
    int TextWidth(const std::string& text) const;
    int TextHeight(const std::string& text) const;
    TSize TextExtent(const std::string& text) const;
    void FillRect(const TRect& rect);
    void FrameRect(const TRect& rect);  // with the brush colour, as Windows does
    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const TRect& rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }
    void Ellipse(const TRect& rect);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Draw(int x, int y, const TGraphic* graphic);
    void StretchDraw(const TRect& rect, const TGraphic* graphic);
    // An image of an image list, recorded by name and index (image lists draw through this).
    void DrawImage(int x, int y, const std::string& imageList, int index, bool enabled, const TSize& size);
    void DrawFocusRect(const TRect& rect);
    void SetPixel(int x, int y, TColor color);

    const std::vector<TCanvasOp>& Operations() const { return FOps; }
    void ClearOperations() { FOps.clear(); }
    // The texts of the text operations, in order.
    std::vector<std::string> Texts() const;
    // One line per operation, for test failure messages and the text renderer.
    std::string Describe() const;

    // A device-context handle is a canvas: paint and owner-draw messages carry this handle.
    HDC Handle() const;
    static TCanvas* FromHandle(HDC dc) { return reinterpret_cast<TCanvas*>(dc); }
    // Draws into the canvas behind another handle (an owner-draw context) until detached with
    // nullptr: operations are recorded there, with this canvas's tools.
    void SetHandle(HDC dc);
    bool HandleAllocated() const { return FAttached != nullptr; }
    // Locking only counts: one thread draws.
    void Lock() { ++FLockCount; }
    void Unlock() { if (FLockCount > 0) --FLockCount; }
    int LockCount() const { return FLockCount; }

    // A bitmap's canvas also sets its pixels for fills, frames, lines and pixels.
    void SetTarget(TBitmap* bitmap) { FTarget = bitmap; }

private:
    TCanvasOp Start(TCanvasOpKind kind) const;
    void Record(TCanvasOp op);
    TBitmap* PixelTarget() const;
    void Paint(const TRect& rect, TColor color);
    TCanvas* FAttached = nullptr;
    int FLockCount = 0;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
    TPoint FPenPos;
    TRect FClipRect;
    std::vector<TCanvasOp> FOps;
    TBitmap* FTarget = nullptr;
};

// The metrics model, also for code that measures without a canvas.
int FontPixelHeight(const TFont& font);
int FontTextHeight(const TFont& font);
int FontAverageCharWidth(const TFont& font);
int FontTextWidth(const TFont& font, const std::string& text);
