#pragma once
// Fixtures that give every test its own environment prefix and working folder.
#include <gtest/gtest.h>

#include <string>

namespace qbrtest {

// A fresh temporary folder, removed again at destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return FPath; }
    // Path of a file inside the folder.
    std::string File(const std::string& name) const { return FPath + "/" + name; }

private:
    std::string FPath;
};

// Writes text to a file, creating folders as needed.
void WriteFile(const std::string& path, const std::string& text);
// The whole content of a file; throws when it cannot be read.
std::string ReadFile(const std::string& path);
// The owner may write the file (the read-only attribute is not set); false when it does not exist.
bool IsWritable(const std::string& path);

// Base fixture: QBR_PREFIX points at a fresh folder for the test's whole run, and Work() is an
// empty working folder.
class PrefixTest : public ::testing::Test {
protected:
    PrefixTest();
    ~PrefixTest() override;
    const std::string& Prefix() const { return FPrefix.Path(); }
    const std::string& Work() const { return FWork.Path(); }

private:
    TempDir FPrefix;
    TempDir FWork;
    std::string FOldPrefix;
    bool FHadOldPrefix = false;
};

}  // namespace qbrtest
