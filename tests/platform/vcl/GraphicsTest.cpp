#include "vcl/Graphics.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "vcl/FormResource.h"

namespace {

TEST(Colors, NamesNumbersAndSystemColours) {
    struct Case {
        TColor color;
        const char* text;
    };
    const Case cases[] = {
        {clBlack, "clBlack"},       {clRed, "clRed"},         {clBtnFace, "clBtnFace"},
        {clWindowText, "clWindowText"}, {clGrayText, "clGrayText"}, {clNone, "clNone"},
        {clDefault, "clDefault"},   {clSilver, "clSilver"},   // clLtGray is the same colour
        {static_cast<TColor>(0x00123456), "$00123456"},
        {static_cast<TColor>(-2), "$FFFFFFFE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ColorToString(c.color), c.text);
        EXPECT_EQ(StringToColor(c.text), c.color);
    }
    EXPECT_EQ(StringToColor("clltgray"), clSilver);
    EXPECT_EQ(StringToColor("255"), clRed);
    EXPECT_EQ(StringToColor("-16777201"), clBtnFace);  // how form texts may number it
    for (const char* bad : {"", "clPlaid", "$", "12x", "$123456789", "99999999999"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(StringToColor(bad), EConvertError);
    }
    EXPECT_EQ(ColorToRGB(clBtnFace), static_cast<TColor>(0xC0C0C0));
    EXPECT_EQ(ColorToRGB(clWindow), clWhite);
    EXPECT_EQ(ColorToRGB(clHighlight), clNavy);
    EXPECT_EQ(ColorToRGB(clRed), clRed);
    EXPECT_EQ(RGB(1, 2, 3), static_cast<TColor>(0x030201));
}

TEST(Fonts, SizeAndHeightFollowEachOther) {
    struct Case {
        int size;
        int height;
    };
    for (Case c : {Case{8, -11}, Case{9, -12}, Case{10, -13}, Case{12, -16}, Case{14, -19}}) {
        TFont f;
        f.SetSize(c.size);
        EXPECT_EQ(f.Height(), c.height) << c.size;
        TFont g;
        g.SetHeight(c.height);
        EXPECT_EQ(g.Size(), c.size) << c.height;
    }
    TFont f;
    EXPECT_EQ(f.Name(), "MS Sans Serif");
    EXPECT_EQ(f.Size(), 8);
    EXPECT_EQ(f.Color(), clWindowText);
}

TEST(Fonts, ChangeEventsOnlyForRealChanges) {
    TFont f;
    int changes = 0;
    f.OnChange = [&](TObject*) { ++changes; };
    f.SetSize(8);  // already 8
    f.SetName("");  // an empty name is ignored
    EXPECT_EQ(changes, 0);
    f.SetStyle(TFontStyles{fsBold});
    f.SetColor(clRed);
    f.SetName("Tahoma");
    EXPECT_EQ(changes, 3);
    TFont copy;
    copy.Assign(&f);
    EXPECT_TRUE(copy == f);
    f.Assign(&copy);  // equal: no event
    EXPECT_EQ(changes, 3);
}

TEST(Fonts, PropertiesAsFormTextsSetThem) {
    TFont f;
    std::vector<std::string> names;
    for (const TPropInfo* p : GetPropList(&f)) names.push_back(p->Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Charset", "Color", "Height", "Name", "Pitch", "Size", "Style"}));
    SetPropValue(&f, FindPropInfo(&f, "Charset"), TPropValue::Ident("RUSSIAN_CHARSET"));
    EXPECT_EQ(f.Charset(), 204);
    SetPropValue(&f, FindPropInfo(&f, "Color"), TPropValue::Ident("clHighlight"));
    EXPECT_EQ(f.Color(), clHighlight);
    SetSetProp(&f, "Style", "[fsItalic,fsUnderline]");
    EXPECT_EQ(f.Style(), (TFontStyles{fsItalic, fsUnderline}));
    EXPECT_FALSE(FindPropInfo(&f, "Size").Stored);
}

TEST(Metrics, TheDocumentedModel) {
    struct Case {
        int size;
        TFontStyles style;
        const char* text;
        int width;
        int height;
    };
    const Case cases[] = {
        {8, {}, "Hello", 25, 13},
        {8, {}, "", 0, 13},
        {8, {fsBold}, "Hello", 30, 13},
        {10, {}, "Hello", 30, 16},
        {12, {}, "abc", 21, 19},
        {8, {}, "Gr\xC3\xBC\xC3\x9F" "e", 25, 13},  // characters, not bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TCanvas canvas;
        canvas.Font()->SetSize(c.size);
        canvas.Font()->SetStyle(c.style);
        EXPECT_EQ(canvas.TextWidth(c.text), c.width);
        EXPECT_EQ(canvas.TextHeight(c.text), c.height);
        EXPECT_EQ(canvas.TextExtent(c.text), (TSize{c.width, c.height}));
    }
}

TEST(Canvas, RecordsOperationsWithTheToolsInForce) {
    TCanvas canvas;
    canvas.Brush()->SetColor(clBtnFace);
    canvas.FillRect(Rect(0, 0, 100, 20));
    canvas.Font()->SetColor(clGrayText);
    canvas.Font()->SetStyle(TFontStyles{fsBold});
    canvas.TextOut(4, 3, "Checked in");
    canvas.Font()->SetColor(clWindowText);  // later changes do not alter what was recorded
    canvas.Pen()->SetColor(clRed);
    canvas.MoveTo(0, 19);
    canvas.LineTo(100, 19);
    canvas.Brush()->SetStyle(bsClear);
    canvas.Rectangle(1, 2, 3, 4);
    canvas.TextRect(Rect(10, 0, 50, 20), 12, 2, "Clipped");
    canvas.DrawImage(2, 2, "SharedImages", 5, false, TSize{16, 16});

    const auto& ops = canvas.Operations();
    ASSERT_EQ(ops.size(), 7u);
    EXPECT_EQ(ops[0].Kind, coFillRect);
    EXPECT_EQ(ops[0].Rect, Rect(0, 0, 100, 20));
    EXPECT_EQ(ops[0].Brush.Color, clBtnFace);
    EXPECT_EQ(ops[1].Kind, coTextOut);
    EXPECT_EQ(ops[1].Text, "Checked in");
    EXPECT_EQ(ops[1].From, Point(4, 3));
    EXPECT_EQ(ops[1].Rect, Bounds(4, 3, 60, 13));
    EXPECT_EQ(ops[1].Font.Color, clGrayText);
    EXPECT_TRUE(ops[1].Font.Style.Contains(fsBold));
    EXPECT_EQ(ops[2].Kind, coMoveTo);
    EXPECT_EQ(ops[3].Kind, coLineTo);
    EXPECT_EQ(ops[3].From, Point(0, 19));
    EXPECT_EQ(ops[3].To, Point(100, 19));
    EXPECT_EQ(ops[3].Pen.Color, clRed);
    EXPECT_EQ(ops[4].Brush.Style, bsClear);
    EXPECT_EQ(ops[5].Kind, coTextRect);
    EXPECT_EQ(ops[5].Font.Color, clWindowText);
    EXPECT_EQ(ops[6].Kind, coDrawImage);
    EXPECT_EQ(ops[6].Text, "SharedImages");
    EXPECT_EQ(ops[6].ImageIndex, 5);
    EXPECT_FALSE(ops[6].Enabled);
    EXPECT_EQ(canvas.Texts(), (std::vector<std::string>{"Checked in", "Clipped"}));
    EXPECT_EQ(canvas.PenPos(), Point(100, 19));
    std::string described = canvas.Describe();
    EXPECT_NE(described.find("TextOut (4,3)-(64,16) 'Checked in' MS Sans Serif 8 clGrayText bold\n"), std::string::npos)
        << described;
    EXPECT_NE(described.find("DrawImage (2,2)-(18,18) SharedImages[5] disabled\n"), std::string::npos) << described;
    canvas.ClearOperations();
    EXPECT_TRUE(canvas.Operations().empty());
}

TEST(Canvas, TextOutMovesThePenAndHandlesRoundTrip) {
    TCanvas canvas;
    canvas.TextOut(10, 5, "abc");
    EXPECT_EQ(canvas.PenPos(), Point(25, 5));
    EXPECT_EQ(TCanvas::FromHandle(canvas.Handle()), &canvas);
}

TEST(Canvas, DrawsIntoAnAttachedContext) {
    TCanvas context;  // what an owner-draw message hands over
    TCanvas own;
    own.Font()->SetColor(clRed);
    own.Lock();
    own.SetHandle(context.Handle());
    EXPECT_TRUE(own.HandleAllocated());
    EXPECT_EQ(own.Handle(), context.Handle());
    own.TextRect(Rect(0, 0, 40, 16), 1, 2, "Checked out");
    own.SetHandle(nullptr);
    own.Unlock();
    own.TextOut(0, 0, "own");
    ASSERT_EQ(context.Operations().size(), 1u);
    EXPECT_EQ(context.Operations()[0].Text, "Checked out");
    EXPECT_EQ(context.Operations()[0].Font.Color, clRed);  // the drawing canvas's tools
    EXPECT_EQ(own.Texts(), std::vector<std::string>{"own"});
    EXPECT_EQ(own.LockCount(), 0);
    // A bitmap's context receives the pixels too.
    TBitmap bmp;
    bmp.SetSize(2, 2);
    own.SetHandle(bmp.Canvas()->Handle());
    own.Brush()->SetColor(clBlack);
    own.FillRect(Rect(0, 0, 1, 1));
    EXPECT_EQ(bmp.Pixel(0, 0), clBlack);
    EXPECT_EQ(bmp.Canvas()->Operations().size(), 1u);
}

TEST(Bitmaps, CanvasPaintsPixels) {
    TBitmap bmp;
    bmp.SetSize(6, 4);
    EXPECT_EQ(bmp.Pixel(0, 0), clWhite);
    EXPECT_EQ(bmp.Pixel(6, 0), clNone);
    bmp.Canvas()->Brush()->SetColor(clBtnFace);
    bmp.Canvas()->FillRect(Rect(1, 1, 3, 3));
    EXPECT_EQ(bmp.Pixel(1, 1), static_cast<TColor>(0xC0C0C0));  // system colours become RGB
    EXPECT_EQ(bmp.Pixel(2, 2), static_cast<TColor>(0xC0C0C0));
    EXPECT_EQ(bmp.Pixel(3, 3), clWhite);  // right and bottom edges are outside
    bmp.Canvas()->Pen()->SetColor(clRed);
    bmp.Canvas()->MoveTo(0, 3);
    bmp.Canvas()->LineTo(4, 3);
    EXPECT_EQ(bmp.Pixel(0, 3), clRed);
    EXPECT_EQ(bmp.Pixel(3, 3), clRed);
    EXPECT_EQ(bmp.Pixel(4, 3), clWhite);  // the end point is not drawn
    bmp.Canvas()->FillRect(Rect(-5, -5, 100, 0));  // outside: recorded, nothing painted, no fault
    bmp.SetSize(2, 2);  // keeps what fits
    EXPECT_EQ(bmp.Pixel(1, 1), static_cast<TColor>(0xC0C0C0));
    EXPECT_THROW(bmp.SetSize(-1, 2), EConvertError);
}

TEST(Bitmaps, BmpFilesRoundTrip) {
    TBitmap bmp;
    bmp.SetSize(3, 2);
    bmp.SetPixel(0, 0, clRed);
    bmp.SetPixel(2, 1, clBlue);
    qbrtest::TempDir dir;
    bmp.SaveToFile(dir.File("x.bmp"));
    TBitmap back;
    back.LoadFromFile(dir.File("x.bmp"));
    ASSERT_EQ(back.Width(), 3);
    ASSERT_EQ(back.Height(), 2);
    EXPECT_EQ(back.Pixel(0, 0), clRed);
    EXPECT_EQ(back.Pixel(2, 1), clBlue);
    EXPECT_EQ(back.Pixel(1, 0), clWhite);
    EXPECT_EQ(back.TransparentColor(), back.Pixel(0, 1));
    EXPECT_THROW(back.LoadFromFile(dir.File("missing.bmp")), EInvalidGraphic);
}

// A BMP file of the given bits per pixel, with a palette of black and white, rows as given.
std::string MakeBmp(int bits, int width, int height, const std::string& rows, int palette) {
    auto put32 = [](std::string& b, uint32_t v) {
        for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    std::string b = "BM";
    put32(b, 0);
    put32(b, 0);
    put32(b, static_cast<uint32_t>(54 + palette * 4));
    put32(b, 40);
    put32(b, static_cast<uint32_t>(width));
    put32(b, static_cast<uint32_t>(height));
    b += '\x01';
    b += '\0';
    b += static_cast<char>(bits);
    b += '\0';
    for (int i = 0; i < 4; ++i) put32(b, 0);  // compression, image size, resolution
    put32(b, static_cast<uint32_t>(palette));  // colours used
    put32(b, 0);
    for (int i = 0; i < palette; ++i) {
        char c = i == 0 ? '\0' : '\xFF';
        b += std::string(3, c);
        b += '\0';
    }
    return b + rows;
}

TEST(Bitmaps, PalettedAndTopDownFiles) {
    TBitmap bmp;
    // 1 bit, 3 wide, 2 high, bottom-up: bottom row 101, top row 010.
    bmp.LoadFromBmp(MakeBmp(1, 3, 2, std::string("\xA0\0\0\0\x40\0\0\0", 8), 2));
    EXPECT_EQ(bmp.Pixel(0, 1), clWhite);
    EXPECT_EQ(bmp.Pixel(1, 1), clBlack);
    EXPECT_EQ(bmp.Pixel(1, 0), clWhite);
    // 4 bits (the check-box images), 3 wide, 1 high: indices 1, 0, 1.
    bmp.LoadFromBmp(MakeBmp(4, 3, 1, std::string("\x10\x10\0\0", 4), 2));
    EXPECT_EQ(bmp.Pixel(0, 0), clWhite);
    EXPECT_EQ(bmp.Pixel(1, 0), clBlack);
    EXPECT_EQ(bmp.Pixel(2, 0), clWhite);
    // 8 bits, top-down (negative height).
    bmp.LoadFromBmp(MakeBmp(8, 2, -2, std::string("\x01\x00\0\0\x00\x01\0\0", 8), 2));
    EXPECT_EQ(bmp.Pixel(0, 0), clWhite);
    EXPECT_EQ(bmp.Pixel(1, 0), clBlack);
    EXPECT_EQ(bmp.Pixel(1, 1), clWhite);
}

TEST(Bitmaps, BadFilesAreRefusedCleanly) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"not a bitmap", "GIF89a............................................................"},
        {"truncated pixels", MakeBmp(24, 4, 4, std::string(10, '\0'), 0)},
        {"truncated palette", MakeBmp(8, 1, 1, "", 0).substr(0, 60)},
        {"colour outside the palette", MakeBmp(8, 1, 1, std::string("\x05\0\0\0", 4), 2)},
        {"unsupported depth", MakeBmp(16, 1, 1, std::string(4, '\0'), 0)},
        {"huge size", MakeBmp(24, 100000, 100000, "", 0)},
        {"zero width", MakeBmp(24, 0, 1, "", 0)},
        {"smallest top-down height", MakeBmp(24, 1, INT32_MIN, std::string(4, '\0'), 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TBitmap bmp;
        bmp.SetSize(1, 1);
        EXPECT_THROW(bmp.LoadFromBmp(c.bytes), EInvalidGraphic);
        EXPECT_EQ(bmp.Width(), 1);  // unchanged
    }
}

TEST(Bitmaps, FormTextDataRoundTrips) {
    TBitmap bmp;
    bmp.SetSize(2, 1);
    bmp.SetPixel(1, 0, clLime);
    std::vector<TDfmProperty> props;
    bmp.WriteExtraProperties(props);
    ASSERT_EQ(props.size(), 1u);
    EXPECT_EQ(props[0].Name, "Data");
    TBitmap back;
    EXPECT_TRUE(back.ReadExtraProperty("Data", props[0].Value, nullptr));
    EXPECT_EQ(back.Pixel(1, 0), clLime);
    TDfmValue shortData;
    shortData.Kind = TDfmValue::dvBinary;
    shortData.Str = std::string("\xFF\0\0\0BM", 6);  // claims more than it has
    EXPECT_THROW(back.ReadExtraProperty("Data", shortData, nullptr), EInvalidGraphic);
    EXPECT_FALSE(back.ReadExtraProperty("Other", props[0].Value, nullptr));
    TBitmap empty;
    props.clear();
    empty.WriteExtraProperties(props);
    EXPECT_TRUE(props.empty());
}

TEST(Geometry, RectanglesAndIntersections) {
    TRect r = Bounds(10, 20, 30, 40);
    EXPECT_EQ(r, Rect(10, 20, 40, 60));
    EXPECT_EQ(r.Width(), 30);
    EXPECT_TRUE(r.Contains(Point(10, 20)));
    EXPECT_FALSE(r.Contains(Point(40, 20)));
    EXPECT_EQ(IntersectRect(r, Rect(0, 0, 15, 25)), Rect(10, 20, 15, 25));
    EXPECT_EQ(IntersectRect(r, Rect(0, 0, 5, 5)), TRect());
    RECT w = r;
    EXPECT_EQ(TRect(w), r);
}

}  // namespace
