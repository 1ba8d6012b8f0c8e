#pragma once
// Image lists: images of one size, each with a mask of transparent pixels, drawn onto canvases
// by index. Adding a strip wider than the list adds one image per width.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/Graphics.h"

class EInvalidImageList : public Exception {
public:
    using Exception::Exception;
};

enum TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };
QBR_ENUM_INFO(TDrawingStyle, "dsFocus", "dsSelected", "dsNormal", "dsTransparent");
enum TImageType { itImage, itMask };
QBR_ENUM_INFO(TImageType, "itImage", "itMask");

class TCustomImageList : public TComponent {
    QBR_CLASS(TCustomImageList, TComponent)
public:
    explicit TCustomImageList(TComponent* AOwner);
    ~TCustomImageList() override;
    static void DeclareProperties(TPropertyBuilder<TCustomImageList>& p);

    // 16 x 16 by default. Changing the size of a list that holds images clears it.
    int Width() const { return FWidth; }
    void SetWidth(int value);
    int Height() const { return FHeight; }
    void SetHeight(int value);
    int AllocBy() const { return FAllocBy; }
    void SetAllocBy(int value) { FAllocBy = value; }
    bool Masked() const { return FMasked; }
    void SetMasked(bool value) { FMasked = value; }
    TColor BkColor() const { return FBkColor; }
    void SetBkColor(TColor value) { FBkColor = value; }
    TDrawingStyle DrawingStyle() const { return FDrawingStyle; }
    void SetDrawingStyle(TDrawingStyle value) { FDrawingStyle = value; }
    int Count() const { return static_cast<int>(FImages.size()); }

    // Adds the image (and the mask: its white pixels are transparent; nullptr: none);
    // answers the index of the first image added. Raises EInvalidImageList for an image
    // narrower or lower than the list.
    int Add(TBitmap* image, TBitmap* mask);
    // Adds with every pixel of maskColor transparent.
    int AddMasked(TBitmap* image, TColor maskColor);
    void Replace(int index, TBitmap* image, TBitmap* mask);
    void Delete(int index);  // -1: every image
    void Clear();
    void Move(int curIndex, int newIndex);
    // Copies the image into bitmap (sized to the list), transparent pixels left as they were.
    void GetBitmap(int index, TBitmap* image) const;
    TColor Pixel(int index, int x, int y) const;  // clNone where transparent
    bool IsTransparent(int index, int x, int y) const;
    // Records the drawing on the canvas (named by the list's name).
    void Draw(TCanvas* canvas, int X, int Y, int Index, bool Enabled = true) const;
    // Copies size and images.
    void Assign(const TPersistent* source) override;

    // "Bitmap" of form texts: a BMP strip of the images side by side (the list's height of rows
    // is read); with Masked the colour of its bottom-left pixel is transparent.
    bool ReadExtraProperty(const std::string& path, const TDfmValue& value, TComponent* root) override;
    void WriteExtraProperties(std::vector<TDfmProperty>& props) const override;

    TNotifyEvent OnChange;

private:
    struct TImage {
        TBitmap Picture;
        std::vector<bool> Transparent;
    };
    void CheckIndex(int index) const;
    void Changed();
    int AddImages(TBitmap* image, const std::function<bool(int x, int y, TColor c)>& transparent);
    int FWidth = 16;
    int FHeight = 16;
    int FAllocBy = 4;
    bool FMasked = true;
    TColor FBkColor = clNone;
    TDrawingStyle FDrawingStyle = dsNormal;
    std::vector<std::unique_ptr<TImage>> FImages;
};

// ---------------------------------------------------------------------------------------------
// Bitmap resources: pictures a binary carries, found by name (letter case ignored).

// Registers the bytes of a BMP file under a name; a second registration replaces the first.
void RegisterBitmapResource(const std::string& name, std::string bmp);
bool HasBitmapResource(const std::string& name);
// Loads the named picture; raises EInvalidGraphic "Resource NAME not found" when there is none.
// The four check-box pictures "UNCHECKED", "CHECKED", "UNCHDISABLED" and "CHDISABLED" (13 x 13:
// grey frame, white or, disabled, light grey inside, black tick when checked) are always there.
void LoadBitmapResource(TBitmap* bitmap, const std::string& name);

class TImageList : public TCustomImageList {
    QBR_CLASS(TImageList, TCustomImageList)
public:
    explicit TImageList(TComponent* AOwner);
};
