#include "vcl/ImgList.h"

#include <map>

#include "vcl/FormResource.h"

QBR_IMPLEMENT_CLASS(TCustomImageList);

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}
TCustomImageList::~TCustomImageList() = default;

void TCustomImageList::DeclareProperties(TPropertyBuilder<TCustomImageList>& p) {
    p.Property("AllocBy", &TCustomImageList::AllocBy, &TCustomImageList::SetAllocBy).Default(4);
    p.Property("BkColor", &TCustomImageList::BkColor, &TCustomImageList::SetBkColor).Default(clNone);
    p.Property("DrawingStyle", &TCustomImageList::DrawingStyle, &TCustomImageList::SetDrawingStyle).Default(dsNormal);
    p.Property("Height", &TCustomImageList::Height, &TCustomImageList::SetHeight).Default(16);
    p.Property("Masked", &TCustomImageList::Masked, &TCustomImageList::SetMasked).Default(true);
    p.Property("Width", &TCustomImageList::Width, &TCustomImageList::SetWidth).Default(16);
    p.Property("OnChange", &TCustomImageList::OnChange);
}

void TCustomImageList::SetWidth(int value) {
    if (value <= 0) throw EInvalidImageList("Invalid image size");
    if (value == FWidth) return;
    FWidth = value;
    Clear();
}

void TCustomImageList::SetHeight(int value) {
    if (value <= 0) throw EInvalidImageList("Invalid image size");
    if (value == FHeight) return;
    FHeight = value;
    Clear();
}

void TCustomImageList::CheckIndex(int index) const {
    if (index < 0 || index >= Count())
        throw EInvalidImageList("Image index out of range (" + std::to_string(index) + ")");
}

void TCustomImageList::Changed() {
    if (OnChange) OnChange(this);
}

int TCustomImageList::AddImages(TBitmap* image, const std::function<bool(int x, int y, TColor c)>& transparent) {
    if (image == nullptr || image->Width() < FWidth || image->Height() < FHeight)
        throw EInvalidImageList("Failed to add the image: it is smaller than " + std::to_string(FWidth) + " x " +
                                std::to_string(FHeight));
    int first = Count();
    // A strip holds as many images as whole widths fit in it.
    int n = image->Width() / FWidth;
    for (int k = 0; k < n; ++k) {
        auto img = std::make_unique<TImage>();
        img->Picture.SetSize(FWidth, FHeight);
        img->Transparent.assign(static_cast<size_t>(FWidth * FHeight), false);
        for (int y = 0; y < FHeight; ++y) {
            for (int x = 0; x < FWidth; ++x) {
                TColor c = image->Pixel(k * FWidth + x, y);
                bool t = transparent(k * FWidth + x, y, c);
                img->Transparent[static_cast<size_t>(y * FWidth + x)] = t;
                img->Picture.SetPixel(x, y, t ? clBlack : c);
            }
        }
        FImages.push_back(std::move(img));
    }
    Changed();
    return first;
}

namespace {
// As in the system's masks: white is transparent; black, and anything beyond the mask, shows.
bool MaskShowsThrough(const TBitmap* mask, int x, int y) { return mask != nullptr && mask->Pixel(x, y) == clWhite; }
}  // namespace

int TCustomImageList::Add(TBitmap* image, TBitmap* mask) {
    return AddImages(image, [mask](int x, int y, TColor) { return MaskShowsThrough(mask, x, y); });
}

int TCustomImageList::AddMasked(TBitmap* image, TColor maskColor) {
    return AddImages(image, [maskColor](int, int, TColor c) { return c == maskColor; });
}

void TCustomImageList::Replace(int index, TBitmap* image, TBitmap* mask) {
    CheckIndex(index);
    std::vector<std::unique_ptr<TImage>> saved;
    saved.swap(FImages);
    try {
        AddImages(image, [mask](int x, int y, TColor) { return MaskShowsThrough(mask, x, y); });
    } catch (...) {
        FImages.swap(saved);
        throw;
    }
    std::unique_ptr<TImage> fresh = std::move(FImages.front());
    FImages.swap(saved);
    FImages[static_cast<size_t>(index)] = std::move(fresh);
    Changed();
}

void TCustomImageList::Delete(int index) {
    if (index == -1) {
        Clear();
        return;
    }
    CheckIndex(index);
    FImages.erase(FImages.begin() + index);
    Changed();
}

void TCustomImageList::Clear() {
    if (FImages.empty()) return;
    FImages.clear();
    Changed();
}

void TCustomImageList::Move(int curIndex, int newIndex) {
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    if (curIndex == newIndex) return;
    auto img = std::move(FImages[static_cast<size_t>(curIndex)]);
    FImages.erase(FImages.begin() + curIndex);
    FImages.insert(FImages.begin() + newIndex, std::move(img));
    Changed();
}

void TCustomImageList::GetBitmap(int index, TBitmap* image) const {
    CheckIndex(index);
    if (image == nullptr) return;
    image->SetSize(FWidth, FHeight);
    const TImage& img = *FImages[static_cast<size_t>(index)];
    for (int y = 0; y < FHeight; ++y) {
        for (int x = 0; x < FWidth; ++x) {
            if (img.Transparent[static_cast<size_t>(y * FWidth + x)]) {
                if (FBkColor != clNone) image->SetPixel(x, y, FBkColor);
                continue;
            }
            image->SetPixel(x, y, img.Picture.Pixel(x, y));
        }
    }
}

TColor TCustomImageList::Pixel(int index, int x, int y) const {
    CheckIndex(index);
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return clNone;
    const TImage& img = *FImages[static_cast<size_t>(index)];
    if (img.Transparent[static_cast<size_t>(y * FWidth + x)]) return clNone;
    return img.Picture.Pixel(x, y);
}

bool TCustomImageList::IsTransparent(int index, int x, int y) const { return Pixel(index, x, y) == clNone; }

void TCustomImageList::Draw(TCanvas* canvas, int X, int Y, int Index, bool Enabled) const {
    if (canvas == nullptr || Index < 0 || Index >= Count()) return;
    canvas->DrawImage(X, Y, Name().empty() ? ClassName() : Name(), Index, Enabled, TSize{FWidth, FHeight});
}

void TCustomImageList::Assign(const TPersistent* source) {
    const auto* other = dynamic_cast<const TCustomImageList*>(source);
    if (other == nullptr) {
        TComponent::Assign(source);
        return;
    }
    FImages.clear();
    FWidth = other->FWidth;
    FHeight = other->FHeight;
    FMasked = other->FMasked;
    FBkColor = other->FBkColor;
    FAllocBy = other->FAllocBy;
    FDrawingStyle = other->FDrawingStyle;
    for (const auto& img : other->FImages) {
        auto copy = std::make_unique<TImage>();
        copy->Picture.Assign(&img->Picture);
        copy->Transparent = img->Transparent;
        FImages.push_back(std::move(copy));
    }
    Changed();
}

bool TCustomImageList::ReadExtraProperty(const std::string& path, const TDfmValue& value, TComponent* root) {
    if (path != "Bitmap") return false;
    TBitmap strip;
    if (!strip.ReadExtraProperty("Data", value, root)) return false;
    FImages.clear();
    if (strip.Empty()) return true;
    if (FMasked)
        AddMasked(&strip, strip.TransparentColor());
    else
        Add(&strip, nullptr);
    return true;
}

void TCustomImageList::WriteExtraProperties(std::vector<TDfmProperty>& props) const {
    if (FImages.empty()) return;
    // Transparent pixels take a colour no image uses; an extra bottom row of it makes it the
    // strip's transparent colour when read back (only the list's height of rows is read).
    auto used = [this](TColor c) {
        for (const auto& img : FImages)
            for (int y = 0; y < FHeight; ++y)
                for (int x = 0; x < FWidth; ++x)
                    if (!img->Transparent[static_cast<size_t>(y * FWidth + x)] && img->Picture.Pixel(x, y) == c)
                        return true;
        return false;
    };
    TColor key = clFuchsia;
    for (int v = 0; used(key) && v < 0xFFFFFF; ++v) key = static_cast<TColor>(v);
    TBitmap strip;
    strip.SetSize(FWidth * Count(), FHeight + 1);
    for (int x = 0; x < strip.Width(); ++x) strip.SetPixel(x, FHeight, key);
    for (int i = 0; i < Count(); ++i) {
        const TImage& img = *FImages[static_cast<size_t>(i)];
        for (int y = 0; y < FHeight; ++y)
            for (int x = 0; x < FWidth; ++x)
                strip.SetPixel(i * FWidth + x, y,
                               img.Transparent[static_cast<size_t>(y * FWidth + x)] ? key : img.Picture.Pixel(x, y));
    }
    std::vector<TDfmProperty> data;
    strip.WriteExtraProperties(data);
    for (auto& d : data) {
        if (d.Name == "Data") props.push_back(TDfmProperty{"Bitmap", d.Value, 0});
    }
}

// ---------------------------------------------------------------------------------------------
// Bitmap resources

namespace {

std::map<std::string, std::string>& BitmapResources() {
    static std::map<std::string, std::string> map;
    return map;
}

std::string CheckBoxPicture(bool checked, bool enabled) {
    TBitmap b;
    b.SetSize(13, 13);
    const TColor frame = RGB(128, 128, 128);
    const TColor inside = enabled ? clWhite : RGB(192, 192, 192);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x) b.SetPixel(x, y, (x == 0 || y == 0 || x == 12 || y == 12) ? frame : inside);
    if (checked) {
        // A tick three pixels thick: down from (3, 5) to (5, 7), then up to (9, 3).
        const int tops[] = {5, 6, 7, 6, 5, 4, 3};
        for (int i = 0; i < 7; ++i)
            for (int d = 0; d < 3; ++d) b.SetPixel(3 + i, tops[i] + d, clBlack);
    }
    return b.SaveToBmp();
}

void EnsureStandardPictures() {
    static const bool done = [] {
        auto& map = BitmapResources();
        map.emplace("UNCHECKED", CheckBoxPicture(false, true));
        map.emplace("CHECKED", CheckBoxPicture(true, true));
        map.emplace("UNCHDISABLED", CheckBoxPicture(false, false));
        map.emplace("CHDISABLED", CheckBoxPicture(true, false));
        return true;
    }();
    (void)done;
}

}  // namespace

void RegisterBitmapResource(const std::string& name, std::string bmp) {
    EnsureStandardPictures();
    BitmapResources()[UpperCase(name)] = std::move(bmp);
}

bool HasBitmapResource(const std::string& name) {
    EnsureStandardPictures();
    return BitmapResources().count(UpperCase(name)) != 0;
}

void LoadBitmapResource(TBitmap* bitmap, const std::string& name) {
    EnsureStandardPictures();
    auto it = BitmapResources().find(UpperCase(name));
    if (it == BitmapResources().end()) throw EInvalidGraphic("Resource " + name + " not found");
    if (bitmap != nullptr) bitmap->LoadFromBmp(it->second);
}

QBR_IMPLEMENT_COMPONENT(TImageList);
TImageList::TImageList(TComponent* AOwner) : TCustomImageList(AOwner) {}
