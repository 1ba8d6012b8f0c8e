#include "model/uQBRAssoc.h"

#include "lifecycle/KDLSysUtils.h"
#include "rtl/FastStrings.h"
#include "rtl/SysUtils.h"

namespace {

constexpr int AssocBuckets = 50;

// A table value: the patterns of one extension.
class TAssocPatterns : public TObject {
public:
    TStringList FPatterns;
};

// The folder (with its "/"), the name without extension and the extension (with its dot).
void SplitFileName(const std::string& fileName, std::string& folder, std::string& base, std::string& ext) {
    std::string name;
    SplitPath(fileName, folder, name);
    ext = ExtractFileExt(name);
    base = name.substr(0, name.size() - ext.size());
}

}  // namespace

TQBRAssoc::TQBRAssoc() : FConfig(std::make_unique<TQBRAssocConfig>()), FTable(AssocBuckets) {
    FTable.SetOwnsObjects(true);
    TStringList extensions;
    FConfig->GetExtensions(extensions);
    for (int i = 0; i < extensions.Count(); ++i) {
        const std::string extension = extensions.Get(i);
        // The key's default value names no extension; it would pair with every extension-less file.
        if (extension.empty()) continue;
        auto patterns = std::make_unique<TAssocPatterns>();
        FConfig->GetAssociation(extension, patterns->FPatterns);
        FTable.Put(extension, patterns.release());
    }
}

TQBRAssoc::~TQBRAssoc() = default;

bool TQBRAssoc::Enabled() const { return !FConfig->DisableAssociations(); }

const TStrings* TQBRAssoc::Patterns(const std::string& extension) const {
    const auto* patterns = static_cast<const TAssocPatterns*>(FTable.Find(extension));
    return patterns ? &patterns->FPatterns : nullptr;
}

std::string TQBRAssoc::Expand(const std::string& baseName, const std::string& pattern) {
    return FastReplace(pattern, "*", baseName);
}

void TQBRAssoc::AssociatedFiles(const std::string& fileName, TStrings& list) const {
    std::string folder, base, ext;
    SplitFileName(fileName, folder, base, ext);
    const TStrings* patterns = Patterns(ext);
    if (!patterns) return;
    for (int i = 0; i < patterns->Count(); ++i) list.Add(folder + Expand(base, patterns->Get(i)));
}

std::string TQBRAssoc::AssociatedFileFor(const std::string& fileName, const std::string& pattern) {
    std::string folder, base, ext;
    SplitFileName(fileName, folder, base, ext);
    return folder + Expand(base, pattern);
}
