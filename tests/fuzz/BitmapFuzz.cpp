// Bitmaps in form data ("Data = { ... }": a length, then a Windows BMP file): any bytes load or
// raise EInvalidGraphic; what loads is saved as the IDE saves it and loads again pixel for pixel.
#include "FuzzSupport.h"
#include "vcl/FormResource.h"
#include "vcl/Graphics.h"

namespace {

bool SamePixels(const TBitmap& a, const TBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TDfmValue value;
    value.Kind = TDfmValue::dvBinary;
    value.Str.assign(reinterpret_cast<const char*>(data), size);
    TBitmap bitmap;
    try {
        FUZZ_CHECK(bitmap.ReadExtraProperty("Data", value, nullptr), "form data of a bitmap was not taken");
    } catch (const EInvalidGraphic&) {
        return 0;
    }
    std::vector<TDfmProperty> props;
    bitmap.WriteExtraProperties(props);
    TBitmap back;
    if (!props.empty()) back.ReadExtraProperty(props[0].Name, props[0].Value, nullptr);
    FUZZ_CHECK(SamePixels(bitmap, back), "a bitmap of " + std::to_string(bitmap.Width()) + "x" +
                                             std::to_string(bitmap.Height()) + " saved does not load as itself");
    return 0;
}
