#include "vcl/FormResource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <utility>

#include "support/TestSupport.h"
#include "VclTestClasses.h"

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

std::string WithoutCR(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    return s;
}

// The value of "P = <text>" in a one-object form.
TDfmValue ValueOf(const std::string& text) {
    TDfmObject obj = ParseDfm("object X: TX\n  P = " + text + "\nend\n");
    EXPECT_EQ(obj.Properties.size(), 1u);
    return obj.Properties.empty() ? TDfmValue() : obj.Properties[0].Value;
}

// ---------------------------------------------------------------------------------------------
// Reading the text

TEST(DfmParser, ReadsEveryKindOfValue) {
    struct Case {
        const char* text;
        TDfmValue expected;
    };
    TDfmValue list;
    list.Kind = TDfmValue::dvList;
    list.Items = {TDfmValue::String("a"), TDfmValue::String("b c"), TDfmValue::Integer(3)};
    TDfmValue emptyList;
    emptyList.Kind = TDfmValue::dvList;
    TDfmValue binary;
    binary.Kind = TDfmValue::dvBinary;
    binary.Str = std::string("\x0A\xFF\x00\x7F", 4);
    TDfmValue floatValue;
    floatValue.Kind = TDfmValue::dvFloat;
    floatValue.Float = 1.5;
    TDfmValue exponent = floatValue;
    exponent.Float = -2.5e3;
    TDfmValue single = floatValue;
    single.Float = 0.75;
    single.FloatSuffix = 's';
    const Case cases[] = {
        {"12", TDfmValue::Integer(12)},
        {"-3", TDfmValue::Integer(-3)},
        {"$FF", TDfmValue::Integer(255)},
        {"$FFFFFFFF", TDfmValue::Integer(-1)},
        {"$1FFFFFFF", TDfmValue::Integer(0x1FFFFFFF)},
        {"-9223372036854775808", TDfmValue::Integer(INT64_MIN)},
        {"-$8000000000000000", TDfmValue::Integer(INT64_MIN)},
        {"1.5", floatValue},
        {"-2.5E3", exponent},
        {"0.75s", single},
        {"'abc'", TDfmValue::String("abc")},
        {"''", TDfmValue::String("")},
        {"'It''s'", TDfmValue::String("It's")},
        {"'a'#13#10'b'", TDfmValue::String("a\r\nb")},
        {"#65#$42", TDfmValue::String("AB")},
        {"'x' +\n    'y' + #9", TDfmValue::String("xy\t")},
        {"'caf'#233", TDfmValue::String("caf\xC3\xA9")},
        {"#128", TDfmValue::String("\xE2\x82\xAC")},   // the code page's euro sign
        {"#8364", TDfmValue::String("\xE2\x82\xAC")},  // a wide string's
        {"bsDialog", TDfmValue::Ident("bsDialog")},
        {"DataModule1.ImageList1", TDfmValue::Ident("DataModule1.ImageList1")},
        {"[akLeft, akTop]", TDfmValue::Set({"akLeft", "akTop"})},
        {"[ ]", TDfmValue::Set({})},
        {"(\n 'a'\n 'b c' 3)", list},
        {"()", emptyList},
        {"{\n  0AFF\n  007F}", binary},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TDfmValue v = ValueOf(c.text);
        EXPECT_TRUE(v == c.expected) << DfmValueText(v) << " kind " << v.Kind;
    }
}

TEST(DfmParser, ReadsHeadersNestingAndCollections) {
    const std::string text =
        "inherited Form2: TForm2\n"
        "  Font.Name = 'Arial'\n"
        "  object TUnnamed\n"
        "  end\n"
        "  inherited Button1: TButton [2]\n"
        "    Caption = 'OK'\n"
        "  end\n"
        "  inline Frame1 : TFrame1\n"
        "    OBJECT Inner: TPanel\n"
        "    END\n"
        "  end\n"
        "  object List: TListView\n"
        "    Columns = <\n"
        "      item\n"
        "        Caption = 'Name'\n"
        "      end\n"
        "      item [3]\n"
        "      end>\n"
        "  end\n"
        "end\n";
    TDfmObject root = ParseDfm(text);
    EXPECT_EQ(root.Kind, okInherited);
    EXPECT_EQ(root.Name, "Form2");
    EXPECT_EQ(root.ClassName, "TForm2");
    EXPECT_EQ(root.FindProperty("font.name")->Value.Str, "Arial");
    ASSERT_EQ(root.Children.size(), 4u);
    EXPECT_EQ(root.Children[0].Name, "");
    EXPECT_EQ(root.Children[0].ClassName, "TUnnamed");
    EXPECT_EQ(root.Children[1].Kind, okInherited);
    EXPECT_TRUE(root.Children[1].HasIndex);
    EXPECT_EQ(root.Children[1].Index, 2);
    EXPECT_EQ(root.Children[1].Line, 5);
    EXPECT_EQ(root.Children[2].Kind, okInline);
    EXPECT_EQ(root.Children[2].ClassName, "TFrame1");
    ASSERT_NE(root.FindChild("inner"), nullptr);
    const TDfmValue& cols = root.Children[3].Properties[0].Value;
    ASSERT_EQ(cols.Kind, TDfmValue::dvCollection);
    ASSERT_EQ(cols.CollectionItems.size(), 2u);
    EXPECT_EQ(cols.CollectionItems[0].Properties[0].Name, "Caption");
    EXPECT_TRUE(cols.CollectionItems[1].HasOrder);
    EXPECT_EQ(cols.CollectionItems[1].Order, 3);
    std::vector<std::string> names;
    root.ForEach([&](const TDfmObject& o) { names.push_back(o.Name); });
    EXPECT_EQ(names, (std::vector<std::string>{"Form2", "", "Button1", "Frame1", "Inner", "List"}));
}

TEST(DfmParser, MalformedTextsReportTheirLine) {
    struct Case {
        const char* text;
        int line;
        const char* message;  // part of the message
    };
    const Case cases[] = {
        {"", 1, "empty"},
        {"   \n\n", 3, "empty"},
        {"form Form1: TForm1\nend\n", 1, "'object' expected"},
        {"object Form1: TForm1\n  Left = 1\n", 3, "'end' expected"},
        {"object Form1: TForm1\n  Left 12\nend\n", 2, "'=' expected"},
        {"object Form1: TForm1\n  Left =\nend\n", 3, "Property value expected"},
        {"object Form1: TForm1\n  Left = ", 2, "value expected"},
        {"object Form1: TForm1\n  Caption = 'abc\nend\n", 2, "Unterminated string"},
        {"object Form1: TForm1\n  Caption = 'abc' +\nend\n", 3, "String expected"},
        {"object Form1: TForm1\n  Caption = #\nend\n", 2, "Character code"},
        {"object Form1: TForm1\n  Caption = #1114112\nend\n", 2, "Invalid character code"},
        {"object Form1: TForm1\n  Left = $\nend\n", 2, "Hexadecimal"},
        {"object Form1: TForm1\n  Left = 12abc\nend\n", 2, "Invalid number"},
        {"object Form1: TForm1\n  Left = 99999999999999999999\nend\n", 2, "out of range"},
        {"object Form1: TForm1\n  Data = {\n 0G }\nend\n", 3, "binary"},
        {"object Form1: TForm1\n  Data = { 0A0 }\nend\n", 2, "Odd number"},
        {"object Form1: TForm1\n  Data = { 0A0A\nend\n", 3, "binary"},
        {"object Form1: TForm1\n  Anchors = [akLeft akTop]\nend\n", 2, "',' or ']' expected"},
        {"object Form1: TForm1\n  Anchors = [akLeft,\nend\n", 3, "Set element expected"},
        {"object Form1: TForm1\n  Items = ('a'\nend\n", 3, "')' expected"},
        {"object Form1: TForm1\n  Cols = <\n foo\n end>\nend\n", 3, "'item' expected"},
        {"object Form1: TForm1\n  Cols = <\n item\n Width = 1\n", 5, "'end' expected"},
        {"object Form1: TForm1\n  Cols = <\n item\n end\n", 5, "'>' expected"},
        {"object : TForm1\nend\n", 1, "Object name or class name expected"},
        {"object Form1:\nend\n", 2, "Class name expected"},
        {"object Form1: TForm1\n  Font. = 1\nend\n", 2, "Identifier expected"},
        {"object Form1: TForm1\n  Left = =\nend\n", 2, "Invalid property value"},
        {"object Form1: TForm1\nend\nobject Form2: TForm2\nend\n", 3, "after the end"},
        {"object Form1: TForm1 [x]\nend\n", 1, "Number expected"},
        {"TPF0\x0ATForm1", 0, "Invalid binary form file: unexpected end"},
        {"\xFF\xFEo\0b\0", 1, "UTF-16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParseDfm(c.text);
            ADD_FAILURE() << "no exception";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Line(), c.line) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(DfmParser, EveryTruncationOrCorruptionOfASampleFailsCleanly) {
    const std::string text = ReadText(DelphiDemoDir() + "/Unit1.dfm");
    ASSERT_FALSE(text.empty());
    auto attempt = [](const std::string& t) {
        try {
            TDfmObject tree = ParseDfm(t);
            TDfmLoader loader;
            loader.OnFindClass = TestClassFor;
            loader.OnError = [](const TDfmLoadError&) {};
            delete loader.Load(tree, nullptr);
        } catch (const EReadError&) {
        }
    };
    for (size_t n = 0; n < text.size(); ++n) attempt(text.substr(0, n));
    // Each byte in turn replaced by characters that matter to the syntax.
    for (size_t i = 0; i < text.size(); i += 3)
        for (char c : {'\'', '#', '=', '{', '<', '(', '[', '$', '+', '\0'}) {
            std::string t = text;
            t[i] = c;
            attempt(t);
        }
}

// Builds binary form streams the way the IDE's binary writer lays them out.
class BinaryDfm {
public:
    BinaryDfm& Raw(const std::string& bytes) {
        FData += bytes;
        return *this;
    }
    BinaryDfm& Byte(int b) {
        FData += static_cast<char>(b);
        return *this;
    }
    BinaryDfm& Short(const std::string& s) {
        Byte(static_cast<int>(s.size()));
        return Raw(s);
    }
    BinaryDfm& Int32(uint32_t v) {
        for (int i = 0; i < 4; ++i) Byte(static_cast<int>((v >> (8 * i)) & 0xFF));
        return *this;
    }
    const std::string& Data() const { return FData; }

private:
    std::string FData;
};

TEST(DfmParser, ReadsBinaryFormStreamsIntoTheSameTree) {
    const std::string text =
        "object Form1: TForm1\n"
        "  Left = 192\n"
        "  Tag = -70000\n"
        "  Caption = 'caf'#233\n"
        "  Hint = 'wide '#8364\n"
        "  Visible = False\n"
        "  Font.Style = [fsBold, fsItalic]\n"
        "  PopupMenu = nil\n"
        "  Items.Strings = (\n"
        "    'a'\n"
        "    7)\n"
        "  Data = {\n"
        "    0102}\n"
        "  Ratio = 1.5\n"
        "  Columns = <\n"
        "    item\n"
        "      Width = 3\n"
        "    end\n"
        "    item [2]\n"
        "    end>\n"
        "  inherited Button1: TButton [1]\n"
        "    Default = True\n"
        "  end\n"
        "end\n";
    BinaryDfm b;
    b.Raw("TPF0").Short("TForm1").Short("Form1");
    b.Short("Left").Byte(3).Byte(192).Byte(0);                   // vaInt16
    b.Short("Tag").Byte(4).Int32(static_cast<uint32_t>(-70000));  // vaInt32
    b.Short("Caption").Byte(6).Short("caf\xE9");                  // vaString, code page
    b.Short("Hint").Byte(18).Int32(6).Raw(std::string("w\0i\0d\0e\0 \0\xAC\x20", 12));  // vaWString
    b.Short("Visible").Byte(8);                                    // vaFalse
    b.Short("Font.Style").Byte(11).Short("fsBold").Short("fsItalic").Byte(0);
    b.Short("PopupMenu").Byte(13);                                 // vaNil
    b.Short("Items.Strings").Byte(1).Byte(6).Short("a").Byte(2).Byte(7).Byte(0);
    b.Short("Data").Byte(10).Int32(2).Raw("\x01\x02");
    // 1.5 as an 80-bit extended: mantissa $C000000000000000, exponent 16383.
    b.Short("Ratio").Byte(5).Raw(std::string("\0\0\0\0\0\0\0\xC0\xFF\x3F", 10));
    b.Short("Columns").Byte(14).Byte(1).Short("Width").Byte(2).Byte(3).Byte(0).Byte(2).Byte(2).Byte(1).Byte(0).Byte(0);
    b.Byte(0);  // end of properties
    b.Byte(0xF3).Byte(2).Byte(1).Short("TButton").Short("Button1").Short("Default").Byte(9).Byte(0).Byte(0);
    b.Byte(0);  // end of children
    TDfmObject expected = ParseDfm(text);
    TDfmObject binary = ParseDfm(b.Data());
    EXPECT_TRUE(binary == expected) << WriteDfm(binary);
    EXPECT_EQ(WriteDfm(binary), text);
    // With the resource header of a binary .dfm file.
    std::string withHeader = std::string("\xFF\x0A\x00TFORM1\0\x30\x10", 12);
    uint32_t size = static_cast<uint32_t>(b.Data().size());
    for (int i = 0; i < 4; ++i) withHeader += static_cast<char>((size >> (8 * i)) & 0xFF);
    EXPECT_TRUE(ParseDfm(withHeader + b.Data()) == expected);
    try {
        ParseDfm(withHeader.substr(0, 9));
        FAIL() << "no exception";
    } catch (const EReadError& e) {
        EXPECT_STREQ(e.what(), "Invalid binary form file: bad resource header");
    }
    // Every truncation fails cleanly.
    for (size_t n = 4; n < b.Data().size(); ++n) EXPECT_THROW(ParseDfm(b.Data().substr(0, n)), EReadError) << n;
    try {
        ParseDfm(BinaryDfm().Raw("TPF0").Short("TForm1").Short("Form1").Short("Left").Byte(99).Data());
        FAIL() << "no exception";
    } catch (const EReadError& e) {
        EXPECT_STREQ(e.what(), "Invalid binary form file: unknown value type 99 at offset 22");
    }
}

TEST(DfmParser, DeepNestingIsRefusedNotFatal) {
    std::string deep = "object A: TA\n  P = " + std::string(100000, '(') + "\nend\n";
    EXPECT_THROW(ParseDfm(deep), EReadError);
    std::string objects;
    for (int i = 0; i < 5000; ++i) objects += "object A: TA\n";
    EXPECT_THROW(ParseDfm(objects), EReadError);
}

TEST(DfmParser, AcceptsByteOrderMarkAndTheWesternCodePage) {
    TDfmObject bom = ParseDfm("\xEF\xBB\xBFobject F: TF\n  Caption = 'Gr\xC3\xBC\xC3\x9F" "e'\nend\n");
    EXPECT_EQ(bom.Properties[0].Value.Str, "Gr\xC3\xBC\xC3\x9F" "e");
    TDfmObject ansi = ParseDfm("object F: TF\r\n  Caption = 'caf\xE9 \x80'\r\nend\r\n");
    EXPECT_EQ(ansi.Properties[0].Value.Str, "caf\xC3\xA9 \xE2\x82\xAC");
}

// ---------------------------------------------------------------------------------------------
// Writing the text

TEST(DfmWriter, WritesTheIdeLayout) {
    TDfmObject root;
    root.Name = "Form1";
    root.ClassName = "TForm1";
    root.Properties.push_back({"Caption", TDfmValue::String("It's \"done\"\r\n\xC3\xA9"), 0});
    root.Properties.push_back({"Anchors", TDfmValue::Set({"akLeft", "akTop"}), 0});
    TDfmValue lines;
    lines.Kind = TDfmValue::dvList;
    lines.Items = {TDfmValue::String("one"), TDfmValue::String("")};
    root.Properties.push_back({"Lines.Strings", lines, 0});
    TDfmValue cols;
    cols.Kind = TDfmValue::dvCollection;
    TDfmItem item;
    item.Properties.push_back({"Width", TDfmValue::Integer(-5), 0});
    cols.CollectionItems.push_back(item);
    root.Properties.push_back({"Columns", cols, 0});
    TDfmObject child;
    child.Kind = okInherited;
    child.Name = "Button1";
    child.ClassName = "TButton";
    child.HasIndex = true;
    child.Index = 0;
    TDfmValue data;
    data.Kind = TDfmValue::dvBinary;
    data.Str = std::string(40, '\x01');
    child.Properties.push_back({"Glyph.Data", data, 0});
    root.Children.push_back(child);
    EXPECT_EQ(WriteDfm(root),
              "object Form1: TForm1\n"
              "  Caption = 'It''s \"done\"'#13#10#233\n"
              "  Anchors = [akLeft, akTop]\n"
              "  Lines.Strings = (\n"
              "    'one'\n"
              "    '')\n"
              "  Columns = <\n"
              "    item\n"
              "      Width = -5\n"
              "    end>\n"
              "  inherited Button1: TButton [0]\n"
              "    Glyph.Data = {\n"
              "      0101010101010101010101010101010101010101010101010101010101010101\n"
              "      0101010101010101}\n"
              "  end\n"
              "end\n");
}

TEST(DfmWriter, SplitsLongStringsAndKeepsFloatsFloats) {
    TDfmValue v = TDfmValue::String(std::string(70, 'x'));
    EXPECT_EQ(DfmValueText(v), "'" + std::string(64, 'x') + "' +\n  '" + std::string(6, 'x') + "'");
    TDfmValue f;
    f.Kind = TDfmValue::dvFloat;
    for (double d : {1.0, 0.1, -2.5e30, 1e-7}) {
        f.Float = d;
        TDfmValue back = ValueOf(DfmValueText(f));
        EXPECT_EQ(back.Kind, TDfmValue::dvFloat) << DfmValueText(f);
        EXPECT_EQ(back.Float, d) << DfmValueText(f);
    }
}

TEST(DfmWriter, WhatItWritesReadsBackAsWritten) {
    // C1 controls have no #code of their own (#128 is the euro sign): they stand in quotes
    const std::string c1 = "a\xC2\x80\xC2\x85" "b\xC2\x9F";
    EXPECT_EQ(ValueOf(DfmValueText(TDfmValue::String(c1))).Str, c1) << DfmValueText(TDfmValue::String(c1));
    // numbers the text cannot spell are written as the nearest it can
    TDfmValue f;
    f.Kind = TDfmValue::dvFloat;
    f.FloatSuffix = 'd';
    const double big = std::numeric_limits<double>::max();
    for (auto [d, want] : {std::pair{std::numeric_limits<double>::quiet_NaN(), 0.0}, {HUGE_VAL, big}, {-HUGE_VAL, -big}}) {
        f.Float = d;
        TDfmValue back = ValueOf(DfmValueText(f));
        EXPECT_EQ(back.Float, want) << DfmValueText(f);
    }
}

TEST(DfmParser, BinaryNamesTheTextCannotSpellAreRefused) {
    auto stream = [](const std::string& cls, const std::string& name, const std::string& prop) {
        return "TPF0" + std::string(1, static_cast<char>(cls.size())) + cls + std::string(1, static_cast<char>(name.size())) +
               name + std::string(1, static_cast<char>(prop.size())) + prop + "\x02\x01" + std::string(2, '\0');
    };
    EXPECT_NO_THROW(ParseDfm(stream("TForm1", "Form1", "Font.Size")));
    const std::string bad[] = {stream("TForm1", "Form1", std::string("Le\0ft", 5)), stream("TForm 1", "Form1", "Left"),
                               stream("TForm1", "1Form", "Left"), stream("TForm1", "Form1", "end"),
                               stream("TForm1", "Form1", "Font."), stream("TForm1", "Form1", "object")};
    for (size_t i = 0; i < std::size(bad); ++i) EXPECT_THROW(ParseDfm(bad[i]), EReadError) << i;
}

TEST(DfmWriter, RoundTripsTheSampleForms) {
    for (const char* name : {"Unit1.dfm", "Unit2.dfm", "DataMod.dfm", "../CppDemo/Unit1.dfm"}) {
        SCOPED_TRACE(name);
        std::string text = ReadText(DelphiDemoDir() + "/" + name);
        ASSERT_FALSE(text.empty());
        TDfmObject tree = ParseDfm(text);
        std::string written = WriteDfm(tree);
        EXPECT_EQ(written, WithoutCR(text));
        EXPECT_TRUE(ParseDfm(written) == tree);
    }
}

TEST(DfmFiles, ReadAndWriteFiles) {
    qbrtest::TempDir dir;
    TDfmObject tree = ParseDfmFile(DelphiDemoDir() + "/DataMod.dfm");
    WriteDfmFile(dir.File("copy.dfm"), tree);
    EXPECT_TRUE(ParseDfmFile(dir.File("copy.dfm")) == tree);
    try {
        ParseDfmFile(dir.File("missing.dfm"));
        FAIL() << "no exception";
    } catch (const EReadError& e) {
        EXPECT_NE(std::string(e.what()).find("missing.dfm"), std::string::npos);
    }
    qbrtest::WriteFile(dir.File("bad.dfm"), "object A: TA\n  X = \n");
    try {
        ParseDfmFile(dir.File("bad.dfm"));
        FAIL() << "no exception";
    } catch (const EReadError& e) {
        EXPECT_NE(std::string(e.what()).find("bad.dfm"), std::string::npos);
        EXPECT_EQ(e.Line(), 3);
    }
    EXPECT_THROW(WriteDfmFile(dir.File("no/such/folder/x.dfm"), tree), EFilerError);
}

// ---------------------------------------------------------------------------------------------
// Loading into components

const char* const kForm =
    "object Main: TTForm\n"
    "  Caption = 'Main window'\n"
    "  BorderStyle = bsDialog\n"
    "  ActiveControl = Button1\n"
    "  Font.Name = 'Tahoma'\n"
    "  Font.Style = [fsBold]\n"
    "  Font.Color = clRed\n"
    "  OnCreate = FormCreate\n"
    "  PixelsPerInch = 96\n"
    "  object Panel1: TTWinControl\n"
    "    Left = 4\n"
    "    Anchors = [akLeft, akBottom]\n"
    "    object Button1: TTButton\n"
    "      Left = -8\n"
    "      Caption = 'O' +\n"
    "        'K'\n"
    "      Visible = False\n"
    "      Color = $00FF00\n"
    "      Tag = 7\n"
    "      PopupMenu = Popup\n"
    "      OnClick = Button1Click\n"
    "    end\n"
    "  end\n"
    "  object List: TTListView\n"
    "    Columns = <\n"
    "      item\n"
    "        Caption = 'File'\n"
    "        Width = 200\n"
    "      end\n"
    "      item\n"
    "        Caption = 'Status'\n"
    "      end>\n"
    "  end\n"
    "  object Memo: TTMemo\n"
    "    Lines.Strings = (\n"
    "      'first'\n"
    "      'second')\n"
    "  end\n"
    "  object Popup: TTNonVisual\n"
    "    AutoPopup = False\n"
    "  end\n"
    "end\n";

TEST(DfmLoader, CreatesComponentsAndSetsPropertiesThroughTheTables) {
    TComponent owner(nullptr);
    TDfmLoader loader;
    std::unique_ptr<TComponent> holder;
    auto* form = dynamic_cast<TTForm*>(loader.Load(ParseDfm(kForm), &owner));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Owner(), &owner);
    EXPECT_EQ(form->Name(), "Main");
    EXPECT_EQ(form->Caption(), "Main window");
    EXPECT_EQ(form->FBorderStyle, bsDialog);
    EXPECT_EQ(form->Font()->Name(), "Tahoma");
    EXPECT_EQ(form->Font()->Style(), TFontStyles{fsBold});
    EXPECT_EQ(form->Font()->Color(), clRed);
    EXPECT_EQ(form->FExtra.count("PixelsPerInch"), 1u);

    // Every component is owned by the root and nested by the text.
    EXPECT_EQ(form->ComponentCount(), 5);
    auto* panel = dynamic_cast<TTWinControl*>(form->FindComponent("Panel1"));
    auto* button = dynamic_cast<TTButton*>(form->FindComponent("button1"));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Owner(), form);
    EXPECT_EQ(button->Parent(), panel);
    EXPECT_EQ(panel->Parent(), form);
    EXPECT_EQ(panel->FAnchors, (TTAnchors{akLeft, akBottom}));
    EXPECT_EQ(button->Left(), -8);
    EXPECT_EQ(button->Caption(), "OK");
    EXPECT_FALSE(button->FVisible);
    EXPECT_EQ(button->FColor, clLime);
    EXPECT_EQ(button->Tag(), 7);
    // References resolve after everything exists, forward ones too.
    EXPECT_EQ(form->FActiveControl, button);
    EXPECT_EQ(button->FPopupMenu, form->FindComponent("Popup"));
    // Collections and string lists.
    auto* list = dynamic_cast<TTListView*>(form->FindComponent("List"));
    ASSERT_EQ(list->Columns()->Count(), 2);
    EXPECT_EQ(list->Column(0)->FCaption, "File");
    EXPECT_EQ(list->Column(0)->FWidth, 200);
    EXPECT_EQ(list->Column(1)->FWidth, 50);
    EXPECT_EQ(dynamic_cast<TTMemo*>(form->FindComponent("Memo"))->Lines()->Text(), "first\nsecond\n");
    // Events are bound to the root's published methods.
    ASSERT_TRUE(button->FOnClick);
    button->FOnClick(button);
    form->FOnCreate(form);
    EXPECT_EQ(form->FCalls, (std::vector<std::string>{"Button1Click(Button1)", "FormCreate(Main)"}));
    // Loading is over for everyone, and Loaded ran once each.
    EXPECT_FALSE(form->ComponentState().Contains(csLoading));
    EXPECT_FALSE(button->ComponentState().Contains(csLoading));
    EXPECT_EQ(button->FLoadedCalls, 1);
}

struct BadCase {
    const char* what;
    const char* object;  // replaces the Button1 object of a small form
    TDfmLoadError::TKind kind;
    int line;
    const char* message;
};

const char* const kSmallHead =
    "object Main: TTForm\n"   // 1
    "  Caption = 'x'\n";      // 2
const char* const kSmallTail =
    "  object Memo: TTMemo\n"
    "    Left = 3\n"
    "  end\n"
    "end\n";

const BadCase kBadCases[] = {
    {"unknown class", "  object Button1: TTNoSuchButton\n    Left = 1\n  end\n", TDfmLoadError::leUnknownClass, 3,
     "Class TTNoSuchButton not found"},
    {"class that is not a component", "  object Button1: TCollection\n  end\n", TDfmLoadError::leUnknownClass, 3,
     "Class TCollection not found"},
    {"unknown property", "  object Button1: TTButton\n    Left = 1\n    Widht = 5\n  end\n",
     TDfmLoadError::leUnknownProperty, 5, "Error reading Button1.Widht: Property Widht does not exist"},
    {"unknown sub-property", "  object Button1: TTButton\n    Font.Colour = clRed\n  end\n",
     TDfmLoadError::leUnknownProperty, 4, "Error reading Button1.Font.Colour: Property Font.Colour does not exist"},
    {"bad enumeration value", "  object Button1: TTButton\n    Visible = Maybe\n  end\n", TDfmLoadError::leBadValue, 4,
     "Error reading Button1.Visible: Invalid property value"},
    {"string for a number", "  object Button1: TTButton\n    Left = '12'\n  end\n", TDfmLoadError::leBadValue, 4,
     "Error reading Button1.Left"},
    {"bad set element", "  object Button1: TTButton\n    Anchors = [akLeft, akCentre]\n  end\n",
     TDfmLoadError::leBadValue, 4, "akCentre is not an element"},
    {"unknown colour", "  object Button1: TTButton\n    Color = clPlaid\n  end\n", TDfmLoadError::leBadValue, 4,
     "Error reading Button1.Color"},
    {"missing handler", "  object Button1: TTButton\n    OnClick = NoSuchClick\n  end\n",
     TDfmLoadError::leMissingHandler, 4, "The Button1.OnClick method NoSuchClick does not exist"},
    {"handler of a number", "  object Button1: TTButton\n    OnClick = 12\n  end\n", TDfmLoadError::leBadValue, 4,
     "Error reading Button1.OnClick"},
    {"unknown reference", "  object Button1: TTButton\n    PopupMenu = Popup9\n  end\n",
     TDfmLoadError::leUnknownReference, 4, "Component Popup9 not found"},
    {"read-only property", "  object Button1: TTListView\n    Columns = 3\n  end\n", TDfmLoadError::leBadValue, 4,
     "Error reading Button1.Columns"},
    {"list for a plain property", "  object Button1: TTButton\n    Caption = ('a')\n  end\n",
     TDfmLoadError::leBadValue, 4, "Error reading Button1.Caption"},
    {"strings that are not strings", "  object Button1: TTMemo\n    Lines.Strings = (1)\n  end\n",
     TDfmLoadError::leBadValue, 4, "A list of strings expected"},
    {"duplicate name", "  object Twin: TTButton\n  end\n  object Twin: TTButton\n  end\n", TDfmLoadError::leBadName, 5,
     "A component named Twin already exists"},
    {"invalid name", "  object Button1: TTButton\n  end\n  inherited Nope: TTButton\n  end\n",
     TDfmLoadError::leNoAncestor, 5, "Ancestor for 'Nope' not found"},
    {"control inside a non-container", "  object Pop: TTNonVisual\n    object Button1: TTButton\n    end\n  end\n",
     TDfmLoadError::leBadValue, 4, "Pop cannot contain controls"},
    {"collection item error", "  object Button1: TTListView\n    Columns = <\n      item\n        Wide = 1\n      end>\n  end\n",
     TDfmLoadError::leUnknownProperty, 6, "Error reading Button1.Columns[0].Wide"},
};

TEST(DfmLoader, FaultsRaiseReadErrorsWithTheLineAndLeaveNothingBehind) {
    for (const BadCase& c : kBadCases) {
        SCOPED_TRACE(c.what);
        TComponent owner(nullptr);
        TDfmLoader loader;
        std::string text = std::string(kSmallHead) + c.object + kSmallTail;
        try {
            loader.Load(ParseDfm(text), &owner);
            ADD_FAILURE() << "no exception";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Line(), c.line) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(owner.ComponentCount(), 0);
    }
}

TEST(DfmLoader, AnErrorHandlerHearsEveryFaultAndLoadingGoesOn) {
    for (const BadCase& c : kBadCases) {
        SCOPED_TRACE(c.what);
        TComponent owner(nullptr);
        TDfmLoader loader;
        std::vector<TDfmLoadError> errors;
        loader.OnError = [&](const TDfmLoadError& e) { errors.push_back(e); };
        std::string text = std::string(kSmallHead) + c.object + kSmallTail;
        auto* form = dynamic_cast<TTForm*>(loader.Load(ParseDfm(text), &owner));
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].Kind, c.kind);
        EXPECT_EQ(errors[0].Line, c.line);
        EXPECT_NE(errors[0].Message.find(c.message), std::string::npos) << errors[0].Message;
        // What follows the fault is still read.
        auto* memo = dynamic_cast<TTMemo*>(form->FindComponent("Memo"));
        ASSERT_NE(memo, nullptr);
        EXPECT_EQ(memo->Left(), 3);
        EXPECT_EQ(form->Caption(), "x");
    }
    // An unknown class skips its object and everything inside it.
    TComponent owner(nullptr);
    TDfmLoader loader;
    std::vector<TDfmLoadError> errors;
    loader.OnError = [&](const TDfmLoadError& e) { errors.push_back(e); };
    TComponent* form = loader.Load(ParseDfm("object Main: TTForm\n"
                                             "  object Box: TTNoSuchBox\n"
                                             "    object Inner: TTButton\n"
                                             "    end\n"
                                             "  end\n"
                                             "end\n"),
                                   &owner);
    EXPECT_EQ(form->ComponentCount(), 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ClassName, "TTNoSuchBox");
}

// Collection items that refer to components, resolved after the whole text is read.
class TTLinkItem : public TCollectionItem {
    QBR_CLASS(TTLinkItem, TCollectionItem)
public:
    using TCollectionItem::TCollectionItem;
    static void DeclareProperties(TPropertyBuilder<TTLinkItem>& p) { p.Property("Link", &TTLinkItem::Link); }
    TComponent* Link = nullptr;
};
QBR_IMPLEMENT_ITEM(TTLinkItem);

class TTLinkHolder : public TComponent {
    QBR_CLASS(TTLinkHolder, TComponent)
public:
    explicit TTLinkHolder(TComponent* owner) : TComponent(owner) {}
    static void DeclareProperties(TPropertyBuilder<TTLinkHolder>& p) {
        p.Property("Links", &TTLinkHolder::Links, nullptr);
    }
    TCollection* Links() const { return FLinks.get(); }

private:
    std::unique_ptr<TCollection> FLinks = std::make_unique<TCollection>(TTLinkItem::ClassInfo, this);
};
QBR_IMPLEMENT_COMPONENT(TTLinkHolder);

TEST(DfmLoader, ACollectionReadAgainDropsTheReferencesOfItsFormerItems) {
    TComponent owner(nullptr);
    TDfmLoader loader;
    TComponent* form = loader.Load(ParseDfm("object Main: TTForm\n"
                                             "  object Holder: TTLinkHolder\n"
                                             "    Links = <\n"
                                             "      item\n"
                                             "        Link = Other\n"
                                             "      end>\n"
                                             "    Links = <\n"
                                             "      item\n"
                                             "      end\n"
                                             "      item\n"
                                             "        Link = Holder\n"
                                             "      end>\n"
                                             "  end\n"
                                             "  object Other: TTButton\n"
                                             "  end\n"
                                             "end\n"),
                                   &owner);
    auto* holder = dynamic_cast<TTLinkHolder*>(form->FindComponent("Holder"));
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->Links()->Count(), 2);
    EXPECT_EQ(static_cast<TTLinkItem*>(holder->Links()->Items(0))->Link, nullptr);
    EXPECT_EQ(static_cast<TTLinkItem*>(holder->Links()->Items(1))->Link, holder);
}

TEST(DfmLoader, UnknownRootClassAndCustomClassFinder) {
    TDfmLoader loader;
    try {
        loader.Load(ParseDfm("object Form1: TForm1\nend\n"), nullptr);
        FAIL() << "no exception";
    } catch (const EReadError& e) {
        EXPECT_NE(std::string(e.what()).find("Class TForm1 not found"), std::string::npos);
    }
    loader.OnFindClass = TestClassFor;
    std::unique_ptr<TComponent> form(loader.Load(ParseDfm("object Form1: TForm1\nend\n"), nullptr));
    EXPECT_EQ(form->ClassType(), &TTForm1::ClassInfo);
}

TEST(DfmLoader, CustomHandlerResolverAndGlobalReferences) {
    TTDataModule module(nullptr);
    module.SetName("Shared");
    auto* images = new TTNonVisual(&module);
    images->SetName("Images");
    TDfmLoader loader;
    std::vector<std::string> asked;
    loader.OnFindMethod = [&](const std::string& name, TComponent* root, const TPropInfo& event) -> std::any {
        asked.push_back(name + " on " + root->Name() + " for " + event.Name);
        return TNotifyEvent([](TObject*) {});
    };
    loader.OnFindGlobalComponent = [&](const std::string& name) -> TComponent* {
        return name == "Shared" ? &module : nullptr;
    };
    std::unique_ptr<TComponent> form(loader.Load(ParseDfm("object F: TTForm\n"
                                                          "  object L: TTListView\n"
                                                          "    SmallImages = Shared.Images\n"
                                                          "    OnClick = Whatever\n"
                                                          "  end\n"
                                                          "end\n"),
                                                 nullptr));
    auto* list = dynamic_cast<TTListView*>(form->FindComponent("L"));
    EXPECT_EQ(list->FSmallImages, images);
    EXPECT_EQ(asked, std::vector<std::string>{"Whatever on F for OnClick"});
    EXPECT_TRUE(list->FOnClick);
}

TEST(DfmLoader, ReferencesIntoModulesNotLoadedAreSkippedUnlessAsked) {
    const char* text =
        "object F: TTForm\n"
        "  object L: TTListView\n"
        "    SmallImages = Absent.Images\n"
        "  end\n"
        "end\n";
    TDfmLoader quiet;
    std::unique_ptr<TComponent> form(quiet.Load(ParseDfm(text), nullptr));
    EXPECT_EQ(dynamic_cast<TTListView*>(form->FindComponent("L"))->FSmallImages, nullptr);
    TDfmLoader told;
    std::vector<TDfmLoadError> errors;
    told.OnError = [&](const TDfmLoadError& e) { errors.push_back(e); };
    std::unique_ptr<TComponent> again(told.Load(ParseDfm(text), nullptr));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Kind, TDfmLoadError::leUnknownReference);
    EXPECT_EQ(errors[0].Line, 3);
}

TEST(DfmLoader, LoadIntoAnExistingRootNumbersADuplicateName) {
    TComponent owner(nullptr);
    auto* first = new TTForm(&owner);
    first->SetName("Main");
    auto* second = new TTForm(&owner);
    TDfmLoader loader;
    loader.LoadInto(second, ParseDfm("object Main: TTForm\n  Caption = 'Two'\nend\n"));
    EXPECT_EQ(second->Name(), "Main_1");
    EXPECT_EQ(second->Caption(), "Two");
    // A root that has a name keeps it.
    loader.LoadInto(first, ParseDfm("object Other: TTForm\nend\n"));
    EXPECT_EQ(first->Name(), "Main");
}

TEST(DfmLoader, BitmapDataOfTheSampleGlyph) {
    TDfmLoader loader;
    loader.OnFindClass = TestClassFor;
    std::unique_ptr<TComponent> form(loader.Load(ParseDfmFile(DelphiDemoDir() + "/Unit1.dfm"), nullptr));
    auto* speed = dynamic_cast<TTButton*>(form->FindComponent("SpeedButton1"));
    ASSERT_NE(speed, nullptr);
    TBitmap* glyph = speed->Glyph();
    ASSERT_EQ(glyph->Width(), 4);
    ASSERT_EQ(glyph->Height(), 2);
    EXPECT_EQ(glyph->Pixel(0, 0), clRed);
    EXPECT_EQ(glyph->Pixel(1, 0), clLime);
    EXPECT_EQ(glyph->Pixel(2, 0), clBlue);
    EXPECT_EQ(glyph->Pixel(3, 0), clWhite);
    EXPECT_EQ(glyph->Pixel(0, 1), clBlack);
}

TEST(DfmLoader, TheSampleProjectLoadsWithItsInheritedFormAndDataModule) {
    const std::string dir = DelphiDemoDir();
    TComponent application(nullptr);
    TDfmLoader loader;
    loader.OnFindClass = TestClassFor;
    loader.OnFindGlobalComponent = [&](const std::string& name) { return application.FindComponent(name); };

    TComponent* module = loader.Load(ParseDfmFile(dir + "/DataMod.dfm"), &application);
    ASSERT_NE(module, nullptr);
    auto* action = dynamic_cast<TTAction*>(module->FindComponent("actRefresh"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->FList, module->FindComponent("ActionList1"));
    EXPECT_EQ(action->FShortCut, 116);
    EXPECT_EQ(action->FHint, "Refresh|Reads the status of every file again");
    EXPECT_EQ(dynamic_cast<TTActionList*>(module->FindComponent("ActionList1"))->FImages,
              module->FindComponent("ImageList1"));
    action->FOnExecute(action);
    EXPECT_EQ(dynamic_cast<TTDataModule*>(module)->FRefreshes, 1);

    auto* form1 = dynamic_cast<TTForm*>(loader.Load(ParseDfmFile(dir + "/Unit1.dfm"), &application));
    ASSERT_NE(form1, nullptr);
    EXPECT_EQ(form1->ClassType(), &TTForm1::ClassInfo);
    EXPECT_EQ(form1->ComponentCount(), 8);
    EXPECT_EQ(dynamic_cast<TTListView*>(form1->FindComponent("ListView1"))->FSmallImages,
              module->FindComponent("ImageList1"));
    auto* checkBox = dynamic_cast<TTGeneric*>(form1->FindComponent("CheckBox1"));
    ASSERT_NE(checkBox, nullptr);
    EXPECT_EQ(checkBox->Parent(), form1->FindComponent("Panel1"));
    EXPECT_EQ(checkBox->FExtra.at("Checked").Str, "True");
    auto* edit = dynamic_cast<TTGeneric*>(form1->FindComponent("Edit1"));
    EXPECT_EQ(edit->FExtra.at("Hint").Str, "The file to check in or out.\r\nPress Enter to refresh the list.");
    EXPECT_EQ(edit->FExtra.at("Text").Str, "C:\\Projects\\Demo\\Unit1.pas");
    auto* memo = dynamic_cast<TTMemo*>(form1->FindComponent("Memo1"));
    EXPECT_EQ(memo->Lines()->Count(), 2);
    EXPECT_EQ(memo->Lines()->Get(1), "It's the second line\twith a tab");

    // The inherited form: its ancestor's text first, then its own differences.
    RegisterFormResource("TTForm1", ReadText(dir + "/Unit1.dfm"));
    RegisterFormResource("TTForm2", ReadText(dir + "/Unit2.dfm"));
    auto* form2 = new TTForm2(&application);
    ASSERT_TRUE(InitInheritedComponent(form2, &TTForm::ClassInfo, &loader));
    EXPECT_EQ(form2->Name(), "Form2");
    EXPECT_EQ(form2->Caption(), "Quillbridge demo (inherited)");
    EXPECT_EQ(form2->FindComponent("Edit1")->ClassType(), &TTGeneric::ClassInfo);
    auto* button1 = dynamic_cast<TTButton*>(form2->FindComponent("Button1"));
    EXPECT_EQ(button1->Caption(), "Check &Out");
    EXPECT_EQ(button1->Left(), 336);  // from the ancestor
    EXPECT_EQ(dynamic_cast<TTGeneric*>(form2->FindComponent("CheckBox1"))->FExtra.at("Checked").Str, "False");
    auto* button2 = dynamic_cast<TTButton*>(form2->FindComponent("Button2"));
    ASSERT_NE(button2, nullptr);
    EXPECT_EQ(button2->FModalResult, 2);
    EXPECT_NE(form2->FindComponent("Bevel1"), nullptr);
    button2->FOnClick(button2);
    button1->FOnClick(button1);
    EXPECT_EQ(form2->FCalls, (std::vector<std::string>{"Button2Click(Button2)", "Button1Click(Button1)"}));
    EXPECT_EQ(button1->FLoadedCalls, 2);  // once per text that touched it
}

TEST(DfmLoader, InlineFramesBringTheirOwnTextAndTakeChanges) {
    RegisterFormResource("object Frame: TTFrame\n"
                         "  Width = 100\n"
                         "  object Inner: TTButton\n"
                         "    Caption = 'From the frame'\n"
                         "    Left = 1\n"
                         "  end\n"
                         "end\n");
    TDfmLoader loader;
    std::unique_ptr<TComponent> form(loader.Load(ParseDfm("object F: TTForm\n"
                                                          "  inline Frame1: TTFrame\n"
                                                          "    Left = 5\n"
                                                          "    inherited Inner: TTButton\n"
                                                          "      Caption = 'Changed'\n"
                                                          "      PopupMenu = Pop\n"
                                                          "      OnClick = Button1Click\n"
                                                          "    end\n"
                                                          "  end\n"
                                                          "  object Pop: TTNonVisual\n"
                                                          "  end\n"
                                                          "end\n"),
                                                 nullptr));
    auto* frame = dynamic_cast<TTFrame*>(form->FindComponent("Frame1"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Parent(), form.get());
    EXPECT_EQ(frame->Left(), 5);
    EXPECT_EQ(frame->FWidth, 100);
    auto* inner = dynamic_cast<TTButton*>(frame->FindComponent("Inner"));  // owned by the frame
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->Caption(), "Changed");
    EXPECT_EQ(inner->Left(), 1);
    EXPECT_EQ(form->FindComponent("Inner"), nullptr);
    // Within the form's text, references fall back to the form and handlers are the form's.
    EXPECT_EQ(inner->FPopupMenu, form->FindComponent("Pop"));
    inner->FOnClick(inner);
    EXPECT_EQ(dynamic_cast<TTForm*>(form.get())->FCalls, std::vector<std::string>{"Button1Click(Inner)"});
}

TEST(DfmLoader, InitInheritedComponentWithoutResources) {
    TTForm form(nullptr);
    EXPECT_FALSE(InitInheritedComponent(&form, &TComponent::ClassInfo));
}

// ---------------------------------------------------------------------------------------------

TEST(CheckDfm, ListsWhatTheRegisteredClassesDoNotKnow) {
    TDfmObject tree = ParseDfm(
        "object Main: TTForm\n"
        "  Caption = 'x'\n"
        "  object B: TTButton\n"
        "    Widht = 1\n"
        "    Font.Name = 'Arial'\n"
        "    OnClick = Missing\n"
        "    OnClick = Button1Click\n"
        "  end\n"
        "  object X: TTUnknownThing\n"
        "    Anything = 1\n"
        "  end\n"
        "end\n");
    std::vector<TDfmLoadError> errors = CheckDfm(tree);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].Kind, TDfmLoadError::leUnknownProperty);
    EXPECT_EQ(errors[0].Line, 4);
    EXPECT_EQ(errors[1].Kind, TDfmLoadError::leMissingHandler);
    EXPECT_EQ(errors[1].Line, 6);
    EXPECT_EQ(errors[2].Kind, TDfmLoadError::leUnknownClass);
    EXPECT_EQ(errors[2].ClassName, "TTUnknownThing");
    EXPECT_EQ(errors[2].Line, 9);
}

// ---------------------------------------------------------------------------------------------

TEST(ComponentToDfm, WritesChangedPropertiesAndReadsBackTheSame) {
    TTForm form(nullptr);
    form.SetName("Main");
    form.SetCaption("Main window");
    form.FBorderStyle = bsDialog;
    form.Font()->SetName("Tahoma");
    auto* button = new TTButton(&form);
    button->SetName("OK");
    button->SetParent(&form);
    button->SetCaption("It's OK");
    button->FAnchors = TTAnchors{akRight};
    button->FColor = clRed;
    button->FPopupMenu = &form;
    button->FOnClick = [](TObject*) {};
    button->SetMethodName("OnClick", "Button1Click");
    form.FOnCreate = [](TObject*) {};  // a handler without a name is not written
    auto* list = new TTListView(&form);
    list->SetName("List");
    list->SetParent(&form);
    static_cast<TTColumn*>(list->Columns()->Add())->FCaption = "File";
    auto* memo = new TTMemo(&form);
    memo->SetName("Memo");
    memo->SetParent(&form);
    memo->Lines()->Add("one");
    auto* loose = new TTNonVisual(&form);
    loose->SetName("Loose");

    TDfmObject tree = ComponentToDfm(&form);
    std::string text = WriteDfm(tree);
    EXPECT_NE(text.find("object Main: TTForm\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  BorderStyle = bsDialog\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  Font.Name = 'Tahoma'\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Font.Size"), std::string::npos) << text;  // derived from Height
    EXPECT_EQ(text.find("Visible"), std::string::npos) << text;    // the default
    EXPECT_NE(text.find("    Anchors = [akRight]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    Color = clRed\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    PopupMenu = Main\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    Lines.Strings = (\n      'one')\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    OnClick = Button1Click\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("OnCreate"), std::string::npos) << text;
    // Non-visual components come first, then the controls in their order.
    std::vector<std::string> children;
    for (const auto& c : tree.Children) children.push_back(c.Name);
    EXPECT_EQ(children, (std::vector<std::string>{"Loose", "OK", "List", "Memo"}));

    TDfmLoader loader;
    std::unique_ptr<TComponent> copy(loader.Load(ParseDfm(text), nullptr));
    EXPECT_TRUE(ComponentToDfm(copy.get()) == tree) << WriteDfm(ComponentToDfm(copy.get()));
    auto* copied = dynamic_cast<TTButton*>(copy->FindComponent("OK"));
    copied->FOnClick(copied);
    EXPECT_EQ(dynamic_cast<TTForm*>(copy.get())->FCalls, std::vector<std::string>{"Button1Click(OK)"});
}

TEST(ComponentToDfm, AnInheritedFormWritesOnlyItsDifferences) {
    const std::string dir = DelphiDemoDir();
    RegisterFormResource("TTForm1", ReadText(dir + "/Unit1.dfm"));
    RegisterFormResource("TTForm2", ReadText(dir + "/Unit2.dfm"));
    TComponent application(nullptr);
    TDfmLoader loader;
    loader.OnFindClass = TestClassFor;
    auto* ancestor = new TTForm1(&application);
    ASSERT_TRUE(InitInheritedComponent(ancestor, &TTForm::ClassInfo, &loader));
    const TDfmObject ancestorTree = ComponentToDfm(ancestor);

    auto* form2 = new TTForm2(&application);
    ASSERT_TRUE(InitInheritedComponent(form2, &TTForm::ClassInfo, &loader));
    // What a designer might change: an inherited control moves, another's caption goes back to
    // empty, a new control's position changes.
    dynamic_cast<TTControl*>(form2->FindComponent("Edit1"))->SetLeft(80);
    dynamic_cast<TTControl*>(form2->FindComponent("Label1"))->SetCaption("");
    dynamic_cast<TTControl*>(form2->FindComponent("Button2"))->SetLeft(300);

    TDfmObject diff = ComponentToDfm(form2, &ancestorTree);
    const std::string text = WriteDfm(diff);
    EXPECT_EQ(diff.Kind, okInherited);
    EXPECT_EQ(diff.Name, "Form2");
    EXPECT_NE(text.find("  Caption = 'Quillbridge demo (inherited)'\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("PixelsPerInch"), std::string::npos) << text;  // as the ancestor has it
    std::vector<std::string> children;
    for (const auto& c : diff.Children) children.push_back((c.Kind == okInherited ? "inherited " : "object ") + c.Name);
    EXPECT_EQ(children, (std::vector<std::string>{"inherited Label1", "inherited Edit1", "inherited Button1",
                                                  "inherited Panel1", "object Bevel1", "object Button2"}));
    EXPECT_NE(text.find("  inherited Label1: TTGeneric\n    Caption = ''\n  end\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  inherited Edit1: TTGeneric\n    Left = 80\n  end\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    inherited CheckBox1: TTGeneric\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    Left = 300\n"), std::string::npos) << text;

    // Read back over the ancestor's text, the difference gives the same form.
    RegisterFormResource("TTForm2", text);
    auto* again = new TTForm2(&application);
    ASSERT_TRUE(InitInheritedComponent(again, &TTForm::ClassInfo, &loader));
    TDfmObject expected = ComponentToDfm(form2);
    TDfmObject actual = ComponentToDfm(again);
    actual.Name = expected.Name;  // the second instance is numbered
    EXPECT_TRUE(actual == expected) << WriteDfm(actual);
    RegisterFormResource("TTForm2", ReadText(dir + "/Unit2.dfm"));
}

TEST(FormResources, RegistryByClassName) {
    RegisterFormResource("object Thing: TTThingForm\nend\n");
    const std::string* text = FindFormResource("ttthingform");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, "object Thing: TTThingForm\nend\n");
    RegisterFormResource("", "inherited Thing2 : TTThingForm2 [0]\nend\n");
    EXPECT_NE(FindFormResource("TTThingForm2"), nullptr);
    RegisterFormResource("object Thing3 :TTThingForm3\nend\n");
    EXPECT_NE(FindFormResource("TTThingForm3"), nullptr);
    RegisterFormResource("TTThingForm", "object Thing: TTThingForm\n  Tag = 1\nend\n");  // replaces
    EXPECT_NE(FindFormResource("TTThingForm")->find("Tag"), std::string::npos);
    EXPECT_EQ(FindFormResource("TTNothing"), nullptr);
    auto classes = FormResourceClasses();
    EXPECT_NE(std::find(classes.begin(), classes.end(), "TTThingForm2"), classes.end());
}

}  // namespace
