// Short-cut text: any text reads as a short-cut or as 0, and every short-cut with a name reads
// back from that name (its modifiers and key byte: other bits have no name, as in the class library).
#include "FuzzSupport.h"
#include "vcl/Menus.h"

namespace {

void CheckNamed(TShortCut sc) {
    const std::string text = ShortCutToText(sc);
    if (text.empty()) return;
    const TShortCut back = TextToShortCut(text);
    FUZZ_CHECK(back == (sc & (scShift | scCtrl | scAlt | 0xFF)), "short-cut " + std::to_string(sc) + " is named \"" + qbrfuzz::Shown(text) + "\", read as " +
                               std::to_string(back));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size >= 2) CheckNamed(static_cast<TShortCut>(data[0] | data[1] << 8));
    const std::string text(reinterpret_cast<const char*>(data), size);
    const TShortCut sc = TextToShortCut(text);
    if (sc != scNone) CheckNamed(sc);
    return 0;
}
