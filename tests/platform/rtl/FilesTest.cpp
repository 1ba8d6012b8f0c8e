#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "support/TestSupport.h"
#include "rtl/DateUtils.h"
#include "rtl/SysUtils.h"

namespace {

class Files : public ::testing::Test {
protected:
    qbrtest::TempDir FDir;
    std::string Path(const std::string& name) const { return FDir.File(name); }
};

}  // namespace

TEST_F(Files, ExistenceTellsFilesFromFolders) {
    qbrtest::WriteFile(Path("a.pas"), "unit a;");
    EXPECT_TRUE(FileExists(Path("a.pas")));
    EXPECT_FALSE(DirectoryExists(Path("a.pas")));
    EXPECT_FALSE(FileExists(FDir.Path()));
    EXPECT_TRUE(DirectoryExists(FDir.Path()));
    EXPECT_FALSE(FileExists(Path("missing")));
    EXPECT_FALSE(DirectoryExists(Path("missing")));
    EXPECT_FALSE(FileExists(""));
}

TEST_F(Files, ForceDirectoriesCreatesEveryLevel) {
    const std::string deep = Path("x/y/z/");
    EXPECT_TRUE(ForceDirectories(deep));
    EXPECT_TRUE(DirectoryExists(Path("x/y/z")));
    EXPECT_TRUE(ForceDirectories(deep));  // already there
    EXPECT_FALSE(ForceDirectories(""));
    qbrtest::WriteFile(Path("file"), "");
    EXPECT_FALSE(ForceDirectories(Path("file/sub")));
}

TEST_F(Files, DeleteRenameAndFolders) {
    qbrtest::WriteFile(Path("a.pas"), "A");
    qbrtest::WriteFile(Path("b.pas"), "B");
    // Renaming onto an existing file fails and loses nothing.
    EXPECT_FALSE(RenameFile(Path("a.pas"), Path("b.pas")));
    EXPECT_EQ(qbrtest::ReadFile(Path("b.pas")), "B");
    EXPECT_TRUE(RenameFile(Path("a.pas"), Path("c.pas")));
    EXPECT_FALSE(FileExists(Path("a.pas")));
    EXPECT_EQ(qbrtest::ReadFile(Path("c.pas")), "A");

    EXPECT_TRUE(DeleteFile(Path("c.pas")));
    EXPECT_FALSE(DeleteFile(Path("c.pas")));
    EXPECT_TRUE(CreateDir(Path("sub")));
    EXPECT_FALSE(DeleteFile(Path("sub")));  // folders are not files
    EXPECT_TRUE(RemoveDir(Path("sub")));
    EXPECT_FALSE(DirectoryExists(Path("sub")));
}

TEST_F(Files, ReadOnlyAttributeIsTheOwnersWriteBit) {
    const std::string f = Path("Unit1.pas");
    qbrtest::WriteFile(f, "x");
    ASSERT_EQ(chmod(f.c_str(), 0664), 0);
    EXPECT_EQ(FileGetAttr(f), faArchive);

    EXPECT_EQ(FileSetAttr(f, faReadOnly | faArchive), 0);
    EXPECT_EQ(FileGetAttr(f), faReadOnly | faArchive);
    struct stat st;
    ASSERT_EQ(stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0464u);  // only the owner's w bit went

    EXPECT_EQ(FileSetAttr(f, FileGetAttr(f) & ~faReadOnly), 0);
    EXPECT_EQ(FileGetAttr(f) & faReadOnly, 0);
    ASSERT_EQ(stat(f.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0664u);
}

TEST_F(Files, AttributesOfFoldersAndMissingNames) {
    EXPECT_EQ(FileGetAttr(FDir.Path()) & faDirectory, faDirectory);
    EXPECT_EQ(FileGetAttr(Path("missing")), -1);
    EXPECT_NE(FileSetAttr(Path("missing"), faReadOnly), 0);
}

TEST_F(Files, AgeAndSize) {
    const std::string f = Path("a.txt");
    qbrtest::WriteFile(f, "12345");
    EXPECT_EQ(FileSize(f), 5);
    EXPECT_EQ(FileSize(Path("missing")), -1);
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    EXPECT_LE(std::llabs(FileAgeUnix(f) - now), 5);
    EXPECT_EQ(FileAgeUnix(Path("missing")), -1);
    double age = 0;
    ASSERT_TRUE(FileAge(f, age));
    EXPECT_LT(std::fabs(age - Now()), 5.0 / 86400);
    EXPECT_FALSE(FileAge(Path("missing"), age));
}

TEST_F(Files, ListingByMask) {
    for (const char* name : {"Unit1.pas", "unit2.PAS", "Unit1.dfm", "Project1.dpr", "noext"})
        qbrtest::WriteFile(Path(name), "");
    ASSERT_TRUE(CreateDir(Path("sub.pas")));

    struct Case {
        const char* mask;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"*", {".", "..", "noext", "Project1.dpr", "sub.pas", "Unit1.dfm", "Unit1.pas", "unit2.PAS"}},
        {"*.*", {".", "..", "noext", "Project1.dpr", "sub.pas", "Unit1.dfm", "Unit1.pas", "unit2.PAS"}},
        {"*.pas", {"sub.pas", "Unit1.pas", "unit2.PAS"}},
        {"unit?.*", {"Unit1.dfm", "Unit1.pas", "unit2.PAS"}},
        {"noext.*", {"noext"}},
        {"*.bpr", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ListDirectory(FDir.Path(), c.mask), c.names) << c.mask;

    auto recs = FindFiles(FDir.Path(), "sub.*");
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].Attr & faDirectory, faDirectory);
    EXPECT_TRUE(ListDirectory(Path("missing"), "*").empty());
}

TEST_F(Files, ExistingFileNameMatchesFoldersAndFilesWithoutLetterCase) {
    qbrtest::WriteFile(Path("Src/Main.pas"), "");
    qbrtest::WriteFile(Path("Src/main.DFM"), "");
    qbrtest::WriteFile(Path("Src/Unit1.pas"), "");
    qbrtest::WriteFile(Path("Src/UNIT1.pas"), "");
    struct Case {
        const char* asked;
        const char* found;
    };
    const Case cases[] = {
        {"Src/Main.pas", "Src/Main.pas"},   // as written
        {"SRC/MAIN.PAS", "Src/Main.pas"},   // every part
        {"src/Main.dfm", "Src/main.DFM"},
        {"Src/unit1.PAS", "Src/UNIT1.pas"}, // two spellings: the first in name order
        {"Src/Unit1.pas", "Src/Unit1.pas"}, // the one written wins
        {"Src/Missing.pas", "Src/Missing.pas"},
        {"Other/Main.pas", "Other/Main.pas"},
        {"src/", "Src/"},
    };
    for (const auto& c : cases) EXPECT_EQ(ExistingFileName(Path(c.asked)), Path(c.found)) << c.asked;
    EXPECT_EQ(ExistingFileName("relative/NAME.pas"), "relative/NAME.pas");
    EXPECT_EQ(ExistingFileName(""), "");
}

TEST(TempDirCleanup, LeavesTheTargetsOfLinksAlone) {
    qbrtest::TempDir outside;
    const std::string target = outside.File("kept.txt");
    qbrtest::WriteFile(target, "x");
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    {
        qbrtest::TempDir dir;
        ASSERT_EQ(symlink(target.c_str(), dir.File("link").c_str()), 0);
    }
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_TRUE(FileExists(target));
}
