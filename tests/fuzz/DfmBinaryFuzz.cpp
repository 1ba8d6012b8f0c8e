// Binary form streams ("TPF0", as .dfm files of older projects and resources hold them): any bytes
// after the signature read or raise EReadError; what reads is saved as text (the IDE saves forms
// as text), and that text opens again as the same tree.
#include "FuzzSupport.h"
#include "DfmFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qbrfuzz::CheckDfmBytes("TPF0" + std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
