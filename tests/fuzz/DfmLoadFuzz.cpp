// Loading a form text into components: any text that parses loads, or reports its faults through
// OnError (which lets loading go on) or raises EReadError; nothing crashes, leaks or is left half
// made. The root's class is a form when the text names one the class library does not know.
#include <memory>

#include "FuzzSupport.h"
#include "vcl/ExtCtrls.h"
#include "vcl/FormResource.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TDfmObject tree;
    try {
        tree = ParseDfm(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const EReadError&) {
        return 0;
    }
    for (bool quiet : {true, false}) {
        TDfmLoader loader;
        if (quiet) loader.OnError = [](const TDfmLoadError&) {};
        const std::string rootClass = tree.ClassName;
        loader.OnFindClass = [&rootClass](const std::string& name) -> const TClassInfo* {
            if (const TClassInfo* known = GetClass(name)) return known;
            return name == rootClass ? &TForm::ClassInfo : nullptr;
        };
        try {
            std::unique_ptr<TComponent> root(loader.Load(tree, nullptr));
            // What loaded is written as a tree again.
            if (root) (void)WriteDfm(ComponentToDfm(root.get()));
        } catch (const EReadError&) {
            FUZZ_CHECK(!quiet, "EReadError raised although OnError lets loading go on");
        }
    }
    // Keeps the controls' classes registered in this binary.
    (void)&TButton::ClassInfo;
    (void)&TImage::ClassInfo;
    return 0;
}
