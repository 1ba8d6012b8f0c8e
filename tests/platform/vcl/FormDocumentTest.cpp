// Form files written back as they were read: format, line ends, encoding, and the bytes of
// every part whose values did not change.
#include <gtest/gtest.h>

#include "vcl/FormResource.h"

namespace {

std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

std::string Short(const std::string& s) { return static_cast<char>(s.size()) + s; }

// A binary form as an older IDE writes it. Left is stored as a 32-bit integer although it fits
// in one byte, and Caption as a long string: a writer of its own choosing would pick other types.
std::string BinaryForm() {
    return "TPF0" + Short("TForm1") + Short("Form1") +                                     //
           Short("Left") + Bytes({4, 5, 0, 0, 0}) +                                          // vaInt32 5
           Short("Caption") + Bytes({12, 5, 0, 0, 0}) + "Hello" +                            // vaLString
           Short("Visible") + Bytes({9}) +                                                    // vaTrue
           std::string(1, '\0') +                                                             //
           Short("TButton") + Short("Button1") + Short("Top") + Bytes({2, 8}) + std::string(2, '\0') +
           std::string(1, '\0');
}

// The resource header the IDE puts before a form stream: type, name, flags, size.
std::string WithResourceHeader(const std::string& stream) {
    std::string size;
    for (int i = 0; i < 4; ++i) size += static_cast<char>((stream.size() >> (8 * i)) & 0xFF);
    return Bytes({0xFF, 0x0A, 0x00}) + "FORM1" + std::string(1, '\0') + Bytes({0x30, 0x10}) + size + stream;
}

// A text form from Windows: CRLF, Western code-page characters, a float longer than a double
// prints, a string split over two lines.
const std::string kAnsiForm =
    "object Form1: TForm1\r\n"
    "  Caption = '\xA9 M\xFCller'\r\n"
    "  Ratio = 1.23456789012345678\r\n"
    "  Hint = 'first'#13#10 +\r\n"
    "    'second'\r\n"
    "\r\n"
    "  object Label1: TLabel\r\n"
    "    Caption = 'x'\r\n"
    "  end\r\n"
    "end\r\n";

TDfmProperty* Find(TDfmObject& obj, const std::string& name) {
    for (auto& p : obj.Properties)
        if (p.Name == name) return &p;
    return nullptr;
}

}  // namespace

TEST(DfmDocument, AFormWhoseValuesAreUnchangedIsWrittenByteForByte) {
    const std::string utf8Bom = "\xEF\xBB\xBFobject F: TF\n  Caption = 'Gr\xC3\xBC\xC3\x9F" "e'\n  W = 1.50\nend\n\n";
    for (const std::string& file : {BinaryForm(), WithResourceHeader(BinaryForm()), kAnsiForm, utf8Bom}) {
        TDfmDocument doc = ReadDfmDocument(file);
        TDfmObject tree = doc.Tree;
        EXPECT_EQ(WriteDfmDocument(doc, tree), file);
        // a change made and undone leaves the same bytes
        const TDfmValue read = Find(tree, "Caption")->Value;
        Find(tree, "Caption")->Value = TDfmValue::String("other");
        Find(tree, "Caption")->Value = read;
        EXPECT_EQ(WriteDfmDocument(doc, tree), file);
    }
}

TEST(DfmDocument, AChangedBinaryFormStaysBinaryAndKeepsItsOtherBytes) {
    for (bool header : {false, true}) {
        const std::string file = header ? WithResourceHeader(BinaryForm()) : BinaryForm();
        TDfmDocument doc = ReadDfmDocument(file);
        ASSERT_EQ(doc.Format, dfBinary);
        TDfmObject tree = doc.Tree;
        Find(tree, "Caption")->Value = TDfmValue::String("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC");
        tree.Children[0].Properties[0].Value = TDfmValue::Integer(300);
        TDfmProperty added;
        added.Name = "Tag";
        added.Value = TDfmValue::Integer(-2);
        tree.Properties.push_back(added);
        std::string out = WriteDfmDocument(doc, tree);
        TDfmDocument back = ReadDfmDocument(out);
        EXPECT_EQ(back.Format, dfBinary);
        EXPECT_EQ(back.Tree, tree);
        const std::string stream = header ? back.Source : out;
        EXPECT_EQ(stream.substr(0, 4), "TPF0");
        // Left keeps its 32-bit integer, the caption is in the code page, Top needs 16 bits now
        EXPECT_NE(stream.find(Short("Left") + Bytes({4, 5, 0, 0, 0})), std::string::npos);
        EXPECT_NE(stream.find(Short("Caption") + Bytes({6, 7}) + "Gr\xFC\xDF" "e \x80"), std::string::npos);
        EXPECT_NE(stream.find(Short("Top") + Bytes({3, 0x2C, 0x01})), std::string::npos);
        if (header) {
            // the header tells the new size of the stream
            EXPECT_EQ(out, WithResourceHeader(stream));
        }
    }
}

TEST(DfmDocument, AChangedTextFormKeepsItsLineEndsEncodingAndUnchangedLines) {
    TDfmDocument doc = ReadDfmDocument(kAnsiForm);
    EXPECT_EQ(doc.Style.Encoding, deAnsi);
    EXPECT_EQ(doc.Style.LineEnd, "\r\n");
    TDfmObject tree = doc.Tree;
    tree.Children[0].Properties[0].Value = TDfmValue::String("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xCE\xA9");  // Ω has no byte
    TDfmProperty width;
    width.Name = "Width";
    width.Value = TDfmValue::Integer(300);
    tree.Properties.push_back(width);
    EXPECT_EQ(WriteDfmDocument(doc, tree),
              "object Form1: TForm1\r\n"
              "  Caption = '\xA9 M\xFCller'\r\n"
              "  Ratio = 1.23456789012345678\r\n"
              "  Hint = 'first'#13#10 +\r\n"
              "    'second'\r\n"
              "  Width = 300\r\n"
              "\r\n"
              "  object Label1: TLabel\r\n"
              "    Caption = 'Gr\xFC\xDF" "e \x80 '#937\r\n"
              "  end\r\n"
              "end\r\n");
}

TEST(DfmDocument, NewCharactersFollowTheEncodingOfTheText) {
    struct TCase {
        const char* name;
        std::string file;
        std::string caption;  // as the new value is written
    };
    const TCase cases[] = {
        {"ASCII text", "object F: TF\n  Caption = 'a'\nend\n", "Caption = 'Gr'#252#223'e'\n"},
        {"UTF-8 text", "object F: TF\n  Caption = '\xC3\xA9'\nend\n", "Caption = 'Gr\xC3\xBC\xC3\x9F" "e'\n"},
        {"UTF-8 with a mark", "\xEF\xBB\xBFobject F: TF\n  Caption = 'a'\nend\n", "Caption = 'Gr\xC3\xBC\xC3\x9F" "e'\n"},
    };
    for (const auto& c : cases) {
        TDfmDocument doc = ReadDfmDocument(c.file);
        TDfmObject tree = doc.Tree;
        tree.Properties[0].Value = TDfmValue::String("Gr\xC3\xBC\xC3\x9F" "e");
        std::string out = WriteDfmDocument(doc, tree);
        EXPECT_NE(out.find("  " + c.caption), std::string::npos) << c.name << ": " << out;
        EXPECT_EQ(out.rfind("\xEF\xBB\xBF", 0) == 0, c.file.rfind("\xEF\xBB\xBF", 0) == 0) << c.name;
        EXPECT_EQ(ParseDfm(out), tree) << c.name;
    }
}

TEST(DfmDocument, AnotherCodePageSurvivesAChangeNextToIt) {
    // GBK bytes read as the Western code page, 0x81 and 0x8D among them: they go back unchanged.
    const std::string gbk = "object F: TF\r\n  Caption = '\xC4\xE3\xBA\xC3\x81\x40\x8D\x41'\r\n  Left = 1\r\nend\r\n";
    TDfmDocument doc = ReadDfmDocument(gbk);
    TDfmObject tree = doc.Tree;
    tree.Properties[1].Value = TDfmValue::Integer(2);
    EXPECT_EQ(WriteDfmDocument(doc, tree), "object F: TF\r\n  Caption = '\xC4\xE3\xBA\xC3\x81\x40\x8D\x41'\r\n  Left = 2\r\nend\r\n");
}
