// Differences, quick differences, history and properties, shown through text output.
#include <filesystem>

#include "LocalSccFixture.h"

using namespace lsctest;
using qbrtest::ReadFile;
using qbrtest::WriteFile;

namespace {

class LocalSccDiff : public LocalSccTest {
protected:
    void SetUp() override {
        ASSERT_EQ(Alice.Open("alice", FolderA(), Repo()), SCC_OK);
        WriteFile(File(), "line 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8\nline 9\n");
        ASSERT_EQ(Alice.Add({File()}), SCC_OK);
        ASSERT_EQ(Alice.Checkout({File()}), SCC_OK);
    }
    std::string File() const { return FolderA() + "/Unit1.pas"; }
};

TEST_F(LocalSccDiff, QuickDifferencesOfAnUnchangedFile) {
    Messages().clear();
    for (SccLong flag : {SCC_DIFF_QD_TIME, SCC_DIFF_QD_CHECKSUM, SCC_DIFF_QD_CONTENTS})
        EXPECT_EQ(Alice.Diff(File(), flag), SCC_OK) << flag;
    EXPECT_TRUE(Messages().empty());
}

struct TQuickCase {
    const char* Label;
    std::string Content;
    SccLong Flags;
    SCCRTN Expected;
};
// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TQuickCase& c, std::ostream* os) { *os << c.Label; }

class LocalSccQuickDiff : public LocalSccDiff, public ::testing::WithParamInterface<TQuickCase> {};

TEST_P(LocalSccQuickDiff, ComparesAsAsked) {
    WriteFile(File(), GetParam().Content);
    EXPECT_EQ(Alice.Diff(File(), GetParam().Flags), GetParam().Expected);
}

const std::string kBase = "line 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8\nline 9\n";
const std::string kSpaced = "line  1\nline 2 \n\tline 3\nline 4\nline 5\nline 6\nline 7\nline 8\nline 9\n";
const std::string kUpper = "LINE 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8\nline 9\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalSccQuickDiff,
    ::testing::Values(
        TQuickCase{"time_changed", kBase + "x\n", SCC_DIFF_QD_TIME, SCC_I_FILEDIFFERS},
        TQuickCase{"checksum_changed", kBase + "x\n", SCC_DIFF_QD_CHECKSUM, SCC_I_FILEDIFFERS},
        TQuickCase{"contents_changed", kBase + "x\n", SCC_DIFF_QD_CONTENTS, SCC_I_FILEDIFFERS},
        TQuickCase{"rewritten_same", kBase, SCC_DIFF_QD_CHECKSUM, SCC_OK},
        TQuickCase{"space_strict", kSpaced, SCC_DIFF_QD_CONTENTS, SCC_I_FILEDIFFERS},
        TQuickCase{"space_ignored", kSpaced, SCC_DIFF_QD_CONTENTS | SCC_DIFF_IGNORESPACE, SCC_OK},
        TQuickCase{"space_ignored_checksum", kSpaced, SCC_DIFF_QD_CHECKSUM | SCC_DIFF_IGNORESPACE, SCC_OK},
        TQuickCase{"case_strict", kUpper, SCC_DIFF_QD_CONTENTS | SCC_DIFF_IGNORESPACE, SCC_I_FILEDIFFERS},
        TQuickCase{"case_ignored", kUpper, SCC_DIFF_QD_CONTENTS | SCC_DIFF_IGNORECASE, SCC_OK}),
    [](const auto& p) { return std::string(p.param.Label); });

TEST_F(LocalSccDiff, ShowsAUnifiedDiff) {
    WriteFile(File(), "line 1\nline 2\nline 3\nline 4\nline five\nline 6\nline 7\nline 8\nline 9\nline 10\n");
    Messages().clear();
    ASSERT_EQ(Alice.Diff(File()), SCC_OK);
    std::string expected = "--- $/Project1/Unit1.pas (version 1)\n"
                           "+++ " + File() + " (local)\n"
                           "@@ -2,8 +2,9 @@\n"
                           " line 2\n line 3\n line 4\n-line 5\n+line five\n line 6\n line 7\n line 8\n line 9\n"
                           "+line 10\n";
    EXPECT_EQ(MessageText(), expected);
}

TEST_F(LocalSccDiff, SeparateHunksAndNoDifference) {
    std::string text;
    for (int i = 1; i <= 30; ++i) text += "l" + std::to_string(i) + "\n";
    WriteFile(File(), text);
    ASSERT_EQ(Alice.Checkin({File()}, "", SCC_KEEP_CHECKEDOUT), SCC_OK);
    std::string changed = text;
    changed.replace(changed.find("l2\n"), 3, "L2\n");
    changed.replace(changed.find("l25\n"), 4, "");
    WriteFile(File(), changed);
    Messages().clear();
    ASSERT_EQ(Alice.Diff(File()), SCC_OK);
    std::string out = MessageText();
    EXPECT_NE(out.find("@@ -1,5 +1,5 @@\n l1\n-l2\n+L2\n l3\n"), std::string::npos) << out;
    EXPECT_NE(out.find("@@ -22,7 +22,6 @@\n l22\n l23\n l24\n-l25\n l26\n"), std::string::npos) << out;
    Messages().clear();
    ASSERT_EQ(Alice.Diff(File(), SCC_DIFF_IGNORECASE | SCC_DIFF_IGNORESPACE), SCC_OK);
    EXPECT_EQ(MessageText().find("L2"), std::string::npos);
    WriteFile(File(), text);
    Messages().clear();
    ASSERT_EQ(Alice.Diff(File()), SCC_OK);
    EXPECT_NE(MessageText().find("No differences"), std::string::npos) << MessageText();
}

TEST_F(LocalSccDiff, MissingOrUncontrolledFiles) {
    std::filesystem::remove(File());
    EXPECT_EQ(Alice.Diff(File()), SCC_E_FILENOTEXIST);
    EXPECT_EQ(Alice.Diff(File(), SCC_DIFF_QD_CHECKSUM), SCC_E_FILENOTEXIST);
    WriteFile(FolderA() + "/New.pas", "n\n");
    EXPECT_EQ(Alice.Diff(FolderA() + "/New.pas"), SCC_E_FILENOTCONTROLLED);
}

TEST_F(LocalSccDiff, HistoryListsEveryActionNewestFirst) {
    WriteFile(File(), "v2\n");
    ASSERT_EQ(Alice.Checkin({File()}, "the second"), SCC_OK);
    Messages().clear();
    std::string f = File();
    const char* n[] = {f.c_str()};
    ASSERT_EQ(SccHistory(Alice.Ctx(), nullptr, 1, n, 0, nullptr), SCC_OK);
    std::vector<std::string> lines;
    for (auto& m : Messages()) lines.push_back(m.Text);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "History of $/Project1/Unit1.pas:");
    EXPECT_NE(lines[1].find("Version 2"), std::string::npos);
    EXPECT_NE(lines[1].find("alice  check in: the second"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("check out"), std::string::npos);
    EXPECT_NE(lines[3].find("Version 1"), std::string::npos);
    EXPECT_NE(lines[3].find("add"), std::string::npos);
}

TEST_F(LocalSccDiff, PropertiesDescribeTheFileAndItsCheckOut) {
    Messages().clear();
    std::string f = File();
    ASSERT_EQ(SccProperties(Alice.Ctx(), nullptr, f.c_str()), SCC_OK);
    std::string out = MessageText();
    EXPECT_NE(out.find("Type: text"), std::string::npos) << out;
    EXPECT_NE(out.find("Latest version: 1"), std::string::npos) << out;
    EXPECT_NE(out.find("Checked out by alice in " + FolderA()), std::string::npos) << out;
    EXPECT_NE(out.find("Local copy: version 1, same as the latest, writable"), std::string::npos) << out;
}

}  // namespace
