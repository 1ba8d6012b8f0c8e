// Pictures of windows: a fixed form compared with its stored picture (within a tolerance that
// anti-aliasing and small font differences stay inside), a list of 100,000 rows that asks only
// for the rows in view, and dialogs placed over the window behind them.
#include "pictures/WindowPictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <set>

#include "vcl/ComCtrls.h"
#include "vcl/ImgList.h"
#include "vcl/StdCtrls.h"

namespace fs = std::filesystem;

namespace {

const std::string StoredPicture = std::string(QBR_PICTURES_DATA_DIR) + "/FixedForm.png";

// The four check-box state images the add-in's lists use: unticked, ticked, greyed, none.
std::unique_ptr<TImageList> CheckBoxImages(TComponent* owner) {
    auto images = std::make_unique<TImageList>(owner);
    images->SetName("CheckImages");
    TBitmap strip;
    strip.SetSize(64, 16);
    for (int i = 0; i < 4; ++i) {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) strip.SetPixel(16 * i + x, y, clFuchsia);
        if (i == 3) continue;
        for (int y = 2; y < 15; ++y)
            for (int x = 2; x < 15; ++x) {
                const bool edge = x == 2 || y == 2 || x == 14 || y == 14;
                strip.SetPixel(16 * i + x, y, edge ? clGray : i == 2 ? clSilver : clWhite);
            }
        if (i == 0) continue;
        static const int rise[7] = {2, 3, 4, 3, 2, 1, 0};
        for (int c = 0; c < 7; ++c)
            for (int k = 0; k < 3; ++k) strip.SetPixel(16 * i + 5 + c, 6 + rise[c] + k, i == 2 ? clGray : clBlack);
    }
    images->AddMasked(&strip, clFuchsia);
    return images;
}

std::unique_ptr<TImageList> StatusImages(TComponent* owner) {
    auto images = std::make_unique<TImageList>(owner);
    images->SetName("StatusImages");
    TBitmap red;
    red.SetSize(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) red.SetPixel(x, y, (x - 8) * (x - 8) + (y - 8) * (y - 8) < 36 ? clRed : clFuchsia);
    images->AddMasked(&red, clFuchsia);
    return images;
}

// A dialog with one control of each kind a person reads the state of.
class FixedForm {
public:
    explicit FixedForm(bool ticked = true, int okLeft = 150) {
        form = std::make_unique<TForm>(nullptr);
        form->SetName("FixedForm");
        form->SetCaption("Check In");
        form->SetBorderStyle(bsDialog);
        form->SetPosition(poDesigned);
        form->SetBounds(0, 0, 320, 250);
        checkImages = CheckBoxImages(form.get());
        statusImages = StatusImages(form.get());

        auto* label = Add<TLabel>(8, 8, 60, 13);
        label->SetCaption("&Comment:");
        auto* edit = Add<TEdit>(72, 4, 236, 21);
        edit->SetText("First version");
        auto* keep = Add<TCheckBox>(8, 32, 140, 17);
        keep->SetCaption("&Keep checked out");
        keep->SetChecked(ticked);
        auto* off = Add<TCheckBox>(160, 32, 140, 17);
        off->SetCaption("Check in all");
        off->SetEnabled(false);

        auto* list = Add<TListView>(8, 56, 300, 90);
        list->SetViewStyle(vsReport);
        list->SetStateImages(checkImages.get());
        for (auto [caption, width] : {std::pair<const char*, int>{"File", 150}, {"Status", 120}}) {
            TListColumn* c = list->Columns()->Add();
            c->SetCaption(caption);
            c->SetWidth(width);
        }
        const struct {
            const char* File;
            const char* Status;
            int State;
        } rows[] = {{"Unit1.pas", "Checked out", 1}, {"Unit1.dfm", "Checked out", 1}, {"Unit2.pas", "Checked in", 0}};
        for (const auto& r : rows) {
            TListItem* item = list->Items()->Add();
            item->SetCaption(r.File);
            item->SubItems()->Add(r.Status);
            item->SetStateIndex(r.State);
        }

        auto* ok = Add<TButton>(okLeft, 156, 75, 25);
        ok->SetCaption("OK");
        ok->SetDefault(true);
        auto* cancel = Add<TButton>(233, 156, 75, 25);
        cancel->SetCaption("Cancel");
        auto* help = Add<TButton>(8, 156, 75, 25);
        help->SetCaption("&Help");
        help->SetEnabled(false);

        bar = Add<TStatusBar>(0, 230, 320, 20);
        bar->Panels()->Add()->SetWidth(60);
        bar->Panels()->Items(0)->SetText("3 files");
        TStatusPanel* image = bar->Panels()->Add();
        image->SetWidth(24);
        image->SetStyle(psOwnerDraw);
        bar->Panels()->Add()->SetText("Local repository");
        bar->OnDrawPanel = [this](TStatusBar* b, TStatusPanel*, const TRect& r) {
            statusImages->Draw(b->Canvas(), r.Left + 4, r.Top + 1, 0);
        };
        form->HandleNeeded();
    }

    template <class T>
    T* Add(int left, int top, int width, int height) {
        auto* c = new T(form.get());
        c->SetParent(form.get());
        c->SetBounds(left, top, width, height);
        return c;
    }

    TPictureSurface Render() {
        TWindowPicture picture;
        picture.AddForm(*form);
        return picture.Render();
    }

    std::unique_ptr<TForm> form;
    std::unique_ptr<TImageList> checkImages;
    std::unique_ptr<TImageList> statusImages;
    TStatusBar* bar = nullptr;
};

bool WithinTolerance(const TPictureDifference& d) {
    return d.SameSize && d.ChangedShare() <= 0.005 && d.LargestChange <= 40;
}

std::string Describe(const TPictureDifference& d) {
    return Format("same size %d, %d of %d blocks changed, largest change %d", d.SameSize ? 1 : 0, d.ChangedBlocks,
                  d.Blocks, d.LargestChange);
}

}  // namespace

TEST(WindowPictures, AFixedFormLooksAsItsStoredPicture) {
    FixedForm f;
    const TPictureSurface now = f.Render();
    if (const char* update = std::getenv("QBR_UPDATE_PICTURES"); update != nullptr && std::string(update) == "1")
        now.SavePng(StoredPicture);
    const TPictureSurface stored = TPictureSurface::LoadPng(StoredPicture);
    const TPictureDifference d = ComparePictures(now, stored, 8, 32);
    const std::string seen = (fs::temp_directory_path() / "FixedForm.now.png").string();
    if (!WithinTolerance(d)) now.SavePng(seen);
    EXPECT_TRUE(WithinTolerance(d)) << Describe(d) << "; the picture now is " << seen
                                    << " (QBR_UPDATE_PICTURES=1 stores it after a wanted change)";
}

TEST(WindowPictures, TheToleranceForgivesNoiseButNotAChangedState) {
    const TPictureSurface stored = TPictureSurface::LoadPng(StoredPicture);
    // Anti-aliasing and hinting move each pixel a little, everywhere.
    TPictureSurface noisy(stored.Width(), stored.Height());
    std::mt19937 random(18);
    std::uniform_int_distribution<int> jitter(-24, 24);
    for (int y = 0; y < stored.Height(); ++y) {
        for (int x = 0; x < stored.Width(); ++x) {
            const auto c = static_cast<uint32_t>(stored.Pixel(x, y));
            const auto move = [&](int v) { return std::clamp(v + jitter(random), 0, 255); };
            noisy.Fill(TRect(x, y, x + 1, y + 1),
                       RGB(move(c & 255), move((c >> 8) & 255), move((c >> 16) & 255)));
        }
    }
    EXPECT_TRUE(WithinTolerance(ComparePictures(noisy, stored, 8, 32)));

    const struct {
        const char* What;
        bool Ticked;
        int OkLeft;
    } changed[] = {{"the check box unticked", false, 150}, {"the default button moved", true, 100}};
    for (const auto& c : changed) {
        FixedForm f(c.Ticked, c.OkLeft);
        const TPictureDifference d = ComparePictures(f.Render(), stored, 8, 32);
        EXPECT_FALSE(WithinTolerance(d)) << c.What << ": " << Describe(d);
    }
}

TEST(WindowPictures, TheStatusPanelsImageAndTheTickedRowsAreDrawnFromTheirImageLists) {
    FixedForm f;
    const TPictureSurface p = f.Render();
    const TRect m = TWindowPicture::FrameMargins(*f.form);
    // The owner-drawn panel's image: its red centre.
    const TRect panel = f.bar->PanelRect(1);
    EXPECT_EQ(p.Pixel(m.Left + f.bar->Left() + panel.Left + 4 + 8, m.Top + f.bar->Top() + panel.Top + 1 + 8), clRed);
    // A ticked row shows black tick pixels in its state image, an unticked one none.
    const auto blackIn = [&](int row) {
        TListView* lv = nullptr;
        for (int i = 0; i < f.form->ControlCount() && !lv; ++i) lv = dynamic_cast<TListView*>(f.form->Controls(i));
        const TRect r = lv->ItemRect(row, drBounds);
        int black = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (p.Pixel(m.Left + lv->Left() + 2 + x, m.Top + lv->Top() + 2 + r.Top + y) == clBlack) ++black;
        return black;
    };
    EXPECT_GT(blackIn(0), 10);
    EXPECT_EQ(blackIn(2), 0);
}

TEST(WindowPictures, AListOfAHundredThousandRowsAsksOnlyForTheRowsInView) {
    FixedForm f;
    auto* big = f.Add<TListView>(8, 56, 300, 90);
    big->SetViewStyle(vsReport);
    big->SetOwnerData(true);
    big->Columns()->Add()->SetWidth(200);
    std::vector<int> fetched;
    big->OnData = [&](TObject*, TListItem* item) {
        fetched.push_back(item->Index());
        item->SetCaption("File" + std::to_string(item->Index()));
    };
    big->Items()->SetCount(100000);
    big->Scroll(0, 50000 * big->RowHeight());
    fetched.clear();
    f.Render();
    ASSERT_FALSE(fetched.empty());
    // Each row in view, and none other (a row may be asked for more than once).
    const std::set<int> rows(fetched.begin(), fetched.end());
    EXPECT_LE(rows.size(), static_cast<size_t>(big->VisibleRowCount() + 1)) << testing::PrintToString(fetched);
    EXPECT_EQ(*rows.begin(), big->TopIndex());
    EXPECT_LE(*rows.rbegin(), big->TopIndex() + big->VisibleRowCount());
}

TEST(WindowPictures, ABoxIsCentredOverTheWindowBehindItAndAMenuOpensWhereItWasAsked) {
    FixedForm f;
    TWindowPicture picture;
    picture.AddForm(*f.form);
    MSGBOXPARAMS box;
    box.lpszCaption = "Quillbridge";
    box.lpszText = "Disable Quillbridge?";
    box.dwStyle = MB_YESNO | MB_ICONQUESTION;
    picture.AddMessageBox(box);
    TPopupMenuRequest menu;
    menu.Pos = TPoint(-40, 300);
    for (const char* caption : {"Check &In...", "-", "&Undo Check Out"}) {
        TPopupMenuChoice choice;
        choice.Caption = caption;
        choice.Id = static_cast<int>(menu.Items.size()) + 1;
        choice.Enabled = choice.Id != 3;
        menu.Items.push_back(choice);
    }
    picture.AddPopupMenu(menu);
    const TPictureSurface p = picture.Render();
    const TRect m = TWindowPicture::FrameMargins(*f.form);
    // The picture reaches from the menu's left to the form's right, and from the form's top
    // to the menu's bottom.
    const int formAlone = f.Render().Width();
    EXPECT_EQ(p.Width(), 40 - m.Left + formAlone);
    EXPECT_GT(p.Height(), 300);
    // The box's caption bar, blue as the active window's, crosses the middle of the form; the
    // form's own is grey, inactive.
    const auto blue = [](TColor c) {
        const auto v = static_cast<uint32_t>(c);
        return ((v >> 16) & 255) > 100 && (v & 255) < 100;
    };
    const int middle = 40 - m.Left + formAlone / 2;
    int blueRows = 0;
    for (int y = 0; y < p.Height(); ++y) blueRows += blue(p.Pixel(middle, y)) ? 1 : 0;
    EXPECT_GE(blueRows, 10);
    EXPECT_FALSE(blue(p.Pixel(40 + 6, 6)));
}

TEST(WindowPictures, AWindowFarAwayDoesNotMakeAHugePicture) {
    FixedForm near;
    TForm far(nullptr);
    far.SetPosition(poDesigned);
    far.SetBounds(1000000, 1000000, 200, 100);
    TWindowPicture picture;
    picture.AddForm(*near.form);
    picture.AddForm(far);
    const TPictureSurface p = picture.Render();
    EXPECT_LE(p.Width(), 4096);
    EXPECT_LE(p.Height(), 4096);
    // The part kept is where the near window is.
    EXPECT_NE(p.Pixel(20, 40), ColorToRGB(clAppWorkSpace));
}
