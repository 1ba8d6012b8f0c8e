// Text form files: any bytes parse or raise EReadError; what parses is written as the IDE saves a
// form, and that text opens again as the same tree; a document kept as read is written back byte
// for byte.
#include "FuzzSupport.h"
#include "DfmFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qbrfuzz::CheckDfmBytes(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
