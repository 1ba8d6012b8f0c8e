// Forms saved by the IDE as they were read: a binary form stays binary, a text form keeps its
// line ends and code page, and a form whose values are back as they were is saved unchanged.
#include "HostTestSupport.h"

using namespace hosttest;

namespace {

std::string Pascal(const std::string& s) { return static_cast<char>(s.size()) + s; }

// A binary form stores Left and Top as 16-bit integers and a caption with a Western character.
std::string BinaryForm() {
    return "TPF0" + Pascal("TForm1") + Pascal("Form1") + Pascal("Left") + std::string("\x03\xC0\x00", 3) + Pascal("Top") +
           std::string("\x03\x72\x00", 3) + Pascal("Caption") + "\x06" + Pascal("Gr\xFC\xDF" "e") + std::string(2, '\0');
}

const std::string kTextForm = "object Form1: TForm1\r\n  Left = 192\r\n  Top = 114\r\n  Caption = '\xA9 Gr\xFC\xDF" "e'\r\n"
                              "  Ratio = 0.333333333333333333\r\nend\r\n";

}  // namespace

class FormFiles : public HostTest {
protected:
    FormFiles() : HostTest({.Sample = ""}) {}
    THostFormEditor* OpenForm(const std::string& dfm) {
        qbrtest::WriteFile(Work() + "/Unit1.pas", "unit Unit1;\r\ninterface\r\ntype\r\n  TForm1 = class(TForm)\r\n  end;\r\n"
                                                  "implementation\r\nend.\r\n");
        qbrtest::WriteFile(Work() + "/Unit1.dfm", dfm);
        THostModule* m = Ide.OpenFile(Work() + "/Unit1.pas");
        return m ? m->FormEditor() : nullptr;
    }
    void Save() { ASSERT_TRUE(Ide.SaveModule(Ide.FindModule(Work() + "/Unit1.pas"))); }
    std::string File() const { return qbrtest::ReadFile(Work() + "/Unit1.dfm"); }
};

TEST_F(FormFiles, AFormMovedAndMovedBackIsSavedByteForByte) {
    for (const std::string& dfm : {BinaryForm(), kTextForm}) {
        THostFormEditor* fe = OpenForm(dfm);
        ASSERT_NE(fe, nullptr);
        fe->MoveForm(10, 20);
        fe->MoveForm(192, 114);
        ASSERT_TRUE(fe->IsEditorModified());
        Save();
        EXPECT_EQ(File(), dfm);
        Ide.CloseAll();
    }
}

TEST_F(FormFiles, AMovedBinaryFormIsSavedBinaryWithItsCaptionAsItWas) {
    THostFormEditor* fe = OpenForm(BinaryForm());
    ASSERT_NE(fe, nullptr);
    fe->MoveForm(10, 20);
    Save();
    const std::string saved = File();
    EXPECT_EQ(saved, "TPF0" + Pascal("TForm1") + Pascal("Form1") + Pascal("Left") + std::string("\x02\x0A", 2) + Pascal("Top") +
                         std::string("\x02\x14", 2) + Pascal("Caption") + "\x06" + Pascal("Gr\xFC\xDF" "e") + std::string(2, '\0'));
    // and it reads back in the IDE
    Ide.ReloadModule(Ide.FindModule(Work() + "/Unit1.pas"));
    EXPECT_EQ(Ide.FindModule(Work() + "/Unit1.pas")->FormEditor()->FormLeft(), 10);
}

TEST_F(FormFiles, AChangedTextFormKeepsCrlfAndItsWesternCharacters) {
    THostFormEditor* fe = OpenForm(kTextForm);
    ASSERT_NE(fe, nullptr);
    fe->SetComponentProperty("", "Hint", "'Stra'#223'e'");
    Save();
    EXPECT_EQ(File(), "object Form1: TForm1\r\n  Left = 192\r\n  Top = 114\r\n  Caption = '\xA9 Gr\xFC\xDF" "e'\r\n"
                      "  Ratio = 0.333333333333333333\r\n  Hint = 'Stra\xDF" "e'\r\nend\r\n");
}
