#pragma once
// The user's file associations: a main file's extension mapped to patterns of the files that go
// with it (a unit and its form), turned into the names of a file's associated files.
#include <memory>
#include <string>

#include "config/QBRConfig.h"
#include "model/KDLContnrs.h"
#include "rtl/Classes.h"

// Reflects the settings as they were at its creation; users make a fresh one per operation.
class TQBRAssoc {
public:
    // Reads the settings section and loads the table.
    TQBRAssoc();
    ~TQBRAssoc();
    TQBRAssoc(const TQBRAssoc&) = delete;
    TQBRAssoc& operator=(const TQBRAssoc&) = delete;

    TQBRAssocConfig* Config() const { return FConfig.get(); }
    bool Enabled() const;
    // The patterns of a main extension (with its dot, letter case ignored) in stored order;
    // nullptr when it has none.
    const TStrings* Patterns(const std::string& extension) const;
    // pattern with every "*" replaced by baseName.
    static std::string Expand(const std::string& baseName, const std::string& pattern);
    // Appends the associated file names of fileName, in pattern order. Does not look at Enabled.
    void AssociatedFiles(const std::string& fileName, TStrings& list) const;
    // The folder of fileName (with its "/") followed by the pattern expanded for its base name.
    static std::string AssociatedFileFor(const std::string& fileName, const std::string& pattern);

private:
    std::unique_ptr<TQBRAssocConfig> FConfig;
    TKDLObjHashTable FTable;
};
