#include "vcl/ImgList.h"

#include <gtest/gtest.h>

#include <memory>

#include "vcl/FormResource.h"

namespace {

// A strip of images whose pixels say which image they belong to, with a magenta mask corner.
std::unique_ptr<TBitmap> Strip(int count, int w, int h) {
    auto b = std::make_unique<TBitmap>();
    b->SetSize(count * w, h);
    for (int i = 0; i < count; ++i)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) b->SetPixel(i * w + x, y, RGB(i * 10, x, y));
    for (int i = 0; i < count; ++i) b->SetPixel(i * w + w - 1, h - 1, clFuchsia);
    return b;
}

}  // namespace

TEST(ImageLists, AStripAddsOneImagePerWidthAndTheMaskColourIsTransparent) {
    TImageList list(nullptr);
    auto strip = Strip(3, 16, 16);
    EXPECT_EQ(list.AddMasked(strip.get(), clFuchsia), 0);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Pixel(2, 4, 5), RGB(20, 4, 5));
    EXPECT_TRUE(list.IsTransparent(1, 15, 15));
    EXPECT_FALSE(list.IsTransparent(1, 14, 15));

    // The host's image list receives the images one by one, each masked by its corner pixel.
    TImageList ide(nullptr);
    TBitmap one;
    for (int i = 0; i < list.Count(); ++i) {
        list.GetBitmap(i, &one);
        EXPECT_EQ(one.Width(), 16);
        TColor mask = one.Pixel(15, 15);
        EXPECT_EQ(mask, clWhite);  // transparent pixels stay as the fresh bitmap had them
        EXPECT_EQ(ide.AddMasked(&one, mask), i);
    }
    EXPECT_TRUE(ide.IsTransparent(0, 15, 15));
    EXPECT_EQ(ide.Pixel(2, 0, 0), RGB(20, 0, 0));
}

TEST(ImageLists, OtherSizesMasksAndErrors) {
    TImageList checks(nullptr);
    checks.SetWidth(15);
    checks.SetHeight(15);
    TBitmap image;
    image.SetSize(15, 15);
    image.SetPixel(7, 7, clBlack);
    // A mask as the system has them: white where the image is transparent, black where it shows.
    TBitmap mask;
    mask.SetSize(15, 15);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x) mask.SetPixel(x, y, clBlack);
    mask.SetPixel(0, 0, clWhite);
    checks.Add(&image, &mask);
    EXPECT_TRUE(checks.IsTransparent(0, 0, 0));
    EXPECT_FALSE(checks.IsTransparent(0, 7, 7));
    EXPECT_EQ(checks.Pixel(0, 7, 7), clBlack);
    EXPECT_EQ(checks.Pixel(0, 1, 0), clWhite);

    TBitmap small;
    small.SetSize(10, 15);
    EXPECT_THROW(checks.Add(&small, nullptr), EInvalidImageList);
    EXPECT_THROW(checks.Pixel(3, 0, 0), EInvalidImageList);
    // A new size empties the list.
    checks.SetWidth(16);
    EXPECT_EQ(checks.Count(), 0);
    EXPECT_THROW(checks.SetHeight(0), EInvalidImageList);
}

TEST(ImageLists, DrawingIsRecordedWithTheListsName) {
    TImageList list(nullptr);
    list.SetName("imglActions");
    auto strip = Strip(2, 16, 16);
    list.AddMasked(strip.get(), clFuchsia);
    TCanvas canvas;
    list.Draw(&canvas, 4, 5, 1, false);
    list.Draw(&canvas, 0, 0, 7);  // no such image: nothing drawn
    ASSERT_EQ(canvas.Operations().size(), 1u);
    EXPECT_EQ(canvas.Operations()[0].Kind, coDrawImage);
    EXPECT_EQ(canvas.Operations()[0].Text, "imglActions");
    EXPECT_EQ(canvas.Operations()[0].Rect, TRect(4, 5, 20, 21));
    EXPECT_FALSE(canvas.Operations()[0].Enabled);
}

TEST(ImageLists, TheStripOfAFormTextComesBack) {
    TComponent owner(nullptr);
    auto* list = new TImageList(&owner);
    list->SetName("imglImages");
    auto strip = Strip(3, 16, 16);
    list->AddMasked(strip.get(), clFuchsia);
    std::string text = WriteDfm(ComponentToDfm(list));
    EXPECT_NE(text.find("Bitmap = {"), std::string::npos);
    TDfmLoader loader;
    std::unique_ptr<TComponent> read(loader.Load(ParseDfm(text), nullptr));
    auto* copy = dynamic_cast<TImageList*>(read.get());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->Count(), 3);
    EXPECT_EQ(copy->Pixel(1, 3, 2), RGB(10, 3, 2));
    EXPECT_TRUE(copy->IsTransparent(2, 15, 15));
}

TEST(BitmapResources, TheCheckBoxPicturesAreThereAndOthersCanBeAdded) {
    struct Case {
        const char* name;
        TColor inside;
        bool tick;
    };
    const Case cases[] = {{"UNCHECKED", clWhite, false},
                          {"CHECKED", clWhite, true},
                          {"UNCHDISABLED", RGB(192, 192, 192), false},
                          {"chdisabled", RGB(192, 192, 192), true}};
    for (const auto& c : cases) {
        TBitmap b;
        LoadBitmapResource(&b, c.name);
        EXPECT_EQ(b.Width(), 13) << c.name;
        EXPECT_EQ(b.Pixel(0, 0), RGB(128, 128, 128)) << c.name;
        EXPECT_EQ(b.Pixel(12, 6), RGB(128, 128, 128)) << c.name;
        EXPECT_EQ(b.Pixel(2, 2), c.inside) << c.name;
        EXPECT_EQ(b.Pixel(5, 8) == clBlack, c.tick) << c.name;
    }
    // Centred on 15 x 15 with white transparent, as the virtual list's state images are made.
    TImageList states(nullptr);
    states.SetWidth(15);
    states.SetHeight(15);
    for (const auto& c : cases) {
        TBitmap pic;
        LoadBitmapResource(&pic, c.name);
        TBitmap cell;
        cell.SetSize(15, 15);
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 13; ++x) cell.SetPixel(x + 1, y + 1, pic.Pixel(x, y));
        states.AddMasked(&cell, clWhite);
    }
    EXPECT_EQ(states.Count(), 4);
    EXPECT_TRUE(states.IsTransparent(0, 0, 0));
    EXPECT_TRUE(states.IsTransparent(0, 3, 3));  // the white inside shows the row behind it
    EXPECT_FALSE(states.IsTransparent(2, 3, 3));

    EXPECT_THROW(LoadBitmapResource(nullptr, "QBRLOGO"), EInvalidGraphic);
    TBitmap logo;
    logo.SetSize(2, 1);
    RegisterBitmapResource("QbrLogo", logo.SaveToBmp());
    EXPECT_TRUE(HasBitmapResource("QBRLOGO"));
    TBitmap read;
    LoadBitmapResource(&read, "qbrlogo");
    EXPECT_EQ(read.Width(), 2);
}
