#include "win/Version.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/TestSupport.h"

namespace {

// Assembled here so that this binary does not carry a block marker of its own.
std::string Marker() { return std::string("\x01QBR-") + "VERSIONINFO" + "\x02"; }

// The FileVersion entry of a file, or "" when it has none; "<error>" when the steps disagree.
std::string QueryFileVersion(const std::string& file, const std::string& path = "\\StringFileInfo\\040904E4\\FileVersion") {
    DWORD handle = 99;
    DWORD size = GetFileVersionInfoSize(file, &handle);
    EXPECT_EQ(handle, 0u);
    if (size == 0)
        return "";
    std::vector<char> buffer(size + 1);
    if (!GetFileVersionInfo(file, handle, size, buffer.data()))
        return "<error>";
    const char* value = nullptr;
    UINT len = 0;
    if (!VerQueryValue(buffer.data(), path, &value, &len))
        return "";
    EXPECT_EQ(len, std::string(value).size());
    return value;
}

TEST(Version, BuiltBinariesAnswerTheProjectVersion) {
    const std::string version = QBR_PROJECT_VERSION;
    for (const char* file : {QBR_PLATFORM_LIB, QBR_WIN_HELPER}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(QueryFileVersion(file), version + ".0");
        EXPECT_EQ(QueryFileVersion(file, "\\stringfileinfo\\040904e4\\productversion"), version);
        EXPECT_EQ(QueryFileVersion(file, "\\StringFileInfo\\040904E4\\NoSuchEntry"), "");
        // Each separator doubled, as Windows callers often write the path.
        EXPECT_EQ(QueryFileVersion(file, "\\\\StringFileInfo\\\\040904E4\\\\FileVersion"), version + ".0");
    }
}

TEST(Version, ThePlatformLibraryCarriesOneBlock) {
    std::string data = qbrtest::ReadFile(QBR_PLATFORM_LIB);
    size_t count = 0;
    for (size_t pos = data.find(Marker()); pos != std::string::npos; pos = data.find(Marker(), pos + 1))
        ++count;
    EXPECT_EQ(count, 1u);
}

TEST(Version, FilesWithoutAWellFormedBlockHaveNone) {
    qbrtest::TempDir dir;
    const std::string block = Marker() + "\\StringFileInfo\\040904E4\\FileVersion=2.5.0.0\x03\x04";
    struct {
        const char* Name;
        std::string Content;
        const char* Expected;
    } cases[] = {
        {"text file", "just text\n", ""},
        {"empty file", "", ""},
        {"marker without entries", Marker() + "\x04", ""},
        {"unterminated block", Marker() + "\\StringFileInfo\\040904E4\\FileVersion=1.0", ""},
        {"entry without =", Marker() + "junk\x03\x04", ""},
        {"stray marker before the real block", std::string("\0\0", 2) + Marker() + "\x7F\x01zz" + block, "2.5.0.0"},
        {"block amid binary", std::string("\xFF\x00\x01", 3) + block + std::string("\x00\xFE", 2), "2.5.0.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string file = dir.File("f.bin");
        qbrtest::WriteFile(file, c.Content);
        EXPECT_EQ(QueryFileVersion(file), c.Expected);
    }
    EXPECT_EQ(GetFileVersionInfoSize(dir.File("missing"), nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ENOENT));
    // A folder, say a setting naming the installation folder instead of the library.
    EXPECT_EQ(GetFileVersionInfoSize(dir.Path(), nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(EISDIR));
    EXPECT_EQ(QueryFileVersion(dir.Path()), "");
}

TEST(Version, TooSmallABufferFails) {
    DWORD size = GetFileVersionInfoSize(QBR_PLATFORM_LIB, nullptr);
    ASSERT_GT(size, 0u);
    std::vector<char> buffer(size);
    EXPECT_FALSE(GetFileVersionInfo(QBR_PLATFORM_LIB, 0, size - 1, buffer.data()));
}

}  // namespace
