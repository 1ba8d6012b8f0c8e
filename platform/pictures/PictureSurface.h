#pragma once
// A picture being painted: a cairo image surface with the drawing primitives a window needs
// (fills, 3-D edges, lines, text in a real font found through fontconfig, bitmaps and image-list
// images), PNG files, and a comparison that tolerates anti-aliasing.
//
// Coordinates are pixels of the picture; Translate moves the origin for the control being
// painted and PushClip/PopClip keep painting inside it.
#include <memory>
#include <string>
#include <vector>

#include "rtl/SysUtils.h"
#include "vcl/Graphics.h"

class TCustomImageList;

class EPictureError : public Exception {
public:
    using Exception::Exception;
};

class TPictureSurface {
public:
    TPictureSurface(int width, int height, TColor background = clAppWorkSpace);
    ~TPictureSurface();
    TPictureSurface(TPictureSurface&& other) noexcept;
    TPictureSurface& operator=(TPictureSurface&& other) noexcept;
    TPictureSurface(const TPictureSurface&) = delete;
    TPictureSurface& operator=(const TPictureSurface&) = delete;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // $00BBGGRR; clNone outside.
    TColor Pixel(int x, int y) const;

    // Raises EPictureError when the file cannot be written or read.
    void SavePng(const std::string& fileName) const;
    static TPictureSurface LoadPng(const std::string& fileName);

    // The origin of later drawing, in picture pixels.
    TPoint Origin() const { return FOrigin; }
    void SetOrigin(TPoint value) { FOrigin = value; }
    // Drawing stays inside the rectangle (relative to the origin) and the clips pushed before.
    void PushClip(const TRect& rect);
    void PopClip();
    // The current clip in origin coordinates; empty when nothing can be drawn.
    TRect ClipRect() const;

    void Fill(const TRect& rect, TColor color);
    // From one colour at the left edge to the other at the right (captions of windows).
    void Gradient(const TRect& rect, TColor left, TColor right);
    // One-pixel frame inside the rectangle.
    void Frame(const TRect& rect, TColor color);
    // Top and left in one colour, bottom and right in the other, one pixel wide, inside rect.
    void Edge(const TRect& rect, TColor topLeft, TColor bottomRight);
    // The classic two-pixel edges.
    void RaisedEdge(const TRect& rect);
    void SunkenEdge(const TRect& rect);
    // A line through the pixel centres from a to b, b included.
    void Line(TPoint a, TPoint b, TColor color, int width = 1);
    void DottedFrame(const TRect& rect, TColor color);
    void FillEllipse(const TRect& rect, TColor fill, TColor outline);
    void FillPolygon(const std::vector<TPoint>& points, TColor color);

    // Text with its top-left cell corner at (x, y). With prefix, "&" marks the accelerator,
    // which is underlined ("&&" is one "&").
    void Text(int x, int y, const std::string& text, const TFontState& font, TColor color, bool prefix = false);
    // Greyed text as Windows draws disabled captions: a light copy below right, then grey.
    void DisabledText(int x, int y, const std::string& text, const TFontState& font, bool prefix = false);
    int TextWidth(const std::string& text, const TFontState& font, bool prefix = false) const;
    int TextHeight(const TFontState& font) const;

    // Pixels of a bitmap; with transparent, those of its transparent colour are left alone.
    void Bitmap(int x, int y, const TBitmap& bitmap, bool transparent);
    void StretchBitmap(const TRect& rect, const TBitmap& bitmap);
    // One image of an image list; a disabled image is drawn in greys.
    void Image(int x, int y, const TCustomImageList& images, int index, bool enabled);

private:
    struct TCairo;
    void Source(TColor color);
    int FWidth = 0;
    int FHeight = 0;
    TPoint FOrigin;
    std::vector<TRect> FClips;  // picture coordinates
    std::unique_ptr<TCairo> FCairo;
};

// The font state of a font, for drawing controls in their own font.
TFontState FontStateOf(const TFont& font);

// How far two pictures differ, measured on blocks of pixels so that anti-aliasing and small
// shifts of glyph shapes count little while a missing or moved control counts much.
struct TPictureDifference {
    bool SameSize = false;
    int Blocks = 0;
    int ChangedBlocks = 0;   // blocks whose mean colour differs by more than the threshold
    int LargestChange = 0;   // the largest difference of a block's mean, 0..255
    double ChangedShare() const { return Blocks == 0 ? 0.0 : static_cast<double>(ChangedBlocks) / Blocks; }
};
TPictureDifference ComparePictures(const TPictureSurface& a, const TPictureSurface& b, int blockSize = 8,
                                   int threshold = 48);
