#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "rtl/FileCtrl.h"
#include "rtl/SysUtils.h"

TEST(Paths, Parts) {
    struct Case {
        const char* name;
        const char* fileName;
        const char* path;
        const char* dir;
        const char* ext;
    };
    const Case cases[] = {
        {"/proj/Unit1.pas", "Unit1.pas", "/proj/", "/proj", ".pas"},
        {"/proj/sub/", "", "/proj/sub/", "/proj/sub", ""},
        {"/Unit1.pas", "Unit1.pas", "/", "/", ".pas"},
        {"Unit1.pas", "Unit1.pas", "", "", ".pas"},
        {"/proj.d/Makefile", "Makefile", "/proj.d/", "/proj.d", ""},
        {"/proj/a.tar.gz", "a.tar.gz", "/proj/", "/proj", ".gz"},
        {"/proj/.hidden", ".hidden", "/proj/", "/proj", ".hidden"},
        {"/proj/name.", "name.", "/proj/", "/proj", "."},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFileName(c.name), c.fileName) << c.name;
        EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name;
        EXPECT_EQ(ExtractFileDir(c.name), c.dir) << c.name;
        EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
    }
}

TEST(Paths, ChangeFileExtAndDelimiters) {
    EXPECT_EQ(ChangeFileExt("/p/Unit1.pas", ".dfm"), "/p/Unit1.dfm");
    EXPECT_EQ(ChangeFileExt("/p/Unit1", ".dfm"), "/p/Unit1.dfm");
    EXPECT_EQ(ChangeFileExt("/p.d/Unit1", ".dfm"), "/p.d/Unit1.dfm");
    EXPECT_EQ(ChangeFileExt("/p/Unit1.pas", ""), "/p/Unit1");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/p"), "/p/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/p/"), "/p/");
    EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/p/"), "/p");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/p"), "/p");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "");
}

TEST(Paths, ExtractRelativePath) {
    struct Case {
        const char* base;
        const char* dest;
        const char* relative;
    };
    const Case cases[] = {
        {"/proj/Project1.dpr", "/proj/Unit1.pas", "Unit1.pas"},
        {"/proj/Project1.dpr", "/proj/sub/deep/Unit1.pas", "sub/deep/Unit1.pas"},
        {"/proj/Project1.dpr", "/other/Unit1.pas", "../other/Unit1.pas"},
        {"/a/b/c/Project1.dpr", "/a/x/Unit1.pas", "../../x/Unit1.pas"},
        {"/a/b/Project1.dpr", "/c/d.pas", "../../c/d.pas"},
        // Folder names compare without regard to letter case; the result keeps dest's spelling.
        {"/Proj/SUB/Project1.dpr", "/proj/sub/Lib/U.pas", "Lib/U.pas"},
        // A base ending in "/" is itself the folder.
        {"/proj/", "/proj/Unit1.pas", "Unit1.pas"},
        // The base's own file name plays no part.
        {"/proj/sub", "/proj/sub/a.pas", "sub/a.pas"},
        {"a/x.dpr", "b/y.pas", "../b/y.pas"},
        {"/proj/x.dpr", "rel/y.pas", "rel/y.pas"},
        {"/proj/x.dpr", "/proj/", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ExtractRelativePath(c.base, c.dest), c.relative) << c.base << " " << c.dest;
}

TEST(Paths, ExpandFileName) {
    struct Case {
        const char* name;
        const char* expanded;
    };
    const Case cases[] = {
        {"/a/b/../c/./d.pas", "/a/c/d.pas"},
        {"/a//b///c", "/a/b/c"},
        {"/a/b/", "/a/b/"},
        {"/../..", "/"},
        {"/a/..", "/"},
        {"/", "/"},
    };
    for (const auto& c : cases) EXPECT_EQ(ExpandFileName(c.name), c.expanded) << c.name;
    EXPECT_EQ(ExpandFileName(""), "");
}

TEST(Paths, ExpandFileNameUsesTheCurrentFolder) {
    qbrtest::TempDir dir;
    const std::string old = GetCurrentDir();
    ASSERT_TRUE(SetCurrentDir(dir.Path()));
    const std::string cwd = GetCurrentDir();  // the real path, should the temp folder be a link
    EXPECT_EQ(ExpandFileName("x/../y.pas"), cwd + "/y.pas");
    EXPECT_EQ(ExpandFileName("."), cwd);
    SetCurrentDir(old);
}

namespace {
// Every character is 1 wide.
int Width(const std::string& s) { return static_cast<int>(s.size()); }
}  // namespace

TEST(Paths, MinimizeNameDropsLeadingFoldersFirst) {
    const std::string name = "/home/user/proj/src/Unit1.pas";  // 29 wide
    struct Case {
        int width;
        const char* shown;
    };
    const Case cases[] = {
        {29, "/home/user/proj/src/Unit1.pas"},
        {28, "/.../user/proj/src/Unit1.pas"},
        {23, "/.../proj/src/Unit1.pas"},
        {18, "/.../src/Unit1.pas"},
        {14, "/.../Unit1.pas"},
        {13, ".../Unit1.pas"},
        {12, "Unit1.pas"},
        {9, "Unit1.pas"},
        {8, "Unit1..."},
        {4, "U..."},
        {3, "..."},
        {0, "..."},
    };
    for (const auto& c : cases) {
        std::string shown = MinimizeName(name, c.width, Width);
        EXPECT_EQ(shown, c.shown) << c.width;
        if (c.width >= 3) {
            EXPECT_LE(Width(shown), c.width);
        }
    }
}

TEST(Paths, MinimizeNameOfRelativeAndShortNames) {
    EXPECT_EQ(MinimizeName("aa/b/Unit1.pas", 13, Width), ".../Unit1.pas");
    EXPECT_EQ(MinimizeName("a/bb/Unit1.pas", 14, Width), "a/bb/Unit1.pas");
    EXPECT_EQ(MinimizeName("aaaa/bb/U.pas", 12, Width), ".../bb/U.pas");
    EXPECT_EQ(MinimizeName("/Unit1.pas", 9, Width), "Unit1.pas");
}
