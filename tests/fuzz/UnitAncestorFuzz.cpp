// The ancestor a unit declares for a form's class, read when the form opens: any unit text gives
// an answer without deep recursion (long runs of blanks once overflowed the stack), and a class
// declared in front of any text is found.
#include "core/Design.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qbrfuzz::TFields in(data, size);
    const std::string name = in.Next();
    const std::string text = in.Next();
    (void)DeclaredAncestor(text, name.empty() ? "TForm1" : name);
    (void)DeclaredClasses(text);
    const std::string front = "unit U; interface type TFuzzForm = class(TFuzzBase) end; ";
    FUZZ_CHECK(DeclaredAncestor(front + text, "TFuzzForm") == "TFuzzBase",
               "the class declared in front of\n" + qbrfuzz::Shown(text) + "\nwas not found");
    return 0;
}
