#include "vcl/ExtCtrls.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

TEST(Timers, TickOnTheWindowClockWhileEnabled) {
    TTimer timer(nullptr);
    std::vector<DWORD> ticks;
    timer.SetInterval(300);
    EXPECT_FALSE(timer.Running());  // nothing to run yet
    timer.SetOnTimer([&](TObject*) { ticks.push_back(GetTickCount()); });
    EXPECT_TRUE(timer.Running());
    DWORD start = GetTickCount();
    AdvanceClock(299);
    ProcessPendingMessages();
    EXPECT_TRUE(ticks.empty());
    AdvanceClock(1);
    ProcessPendingMessages();
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(ticks[0], start + 300);
    // Setting the interval again starts the period afresh; disabling stops it.
    AdvanceClock(200);
    timer.SetInterval(250);
    AdvanceClock(200);
    ProcessPendingMessages();
    EXPECT_EQ(ticks.size(), 1u);
    AdvanceClock(50);
    ProcessPendingMessages();
    EXPECT_EQ(ticks.size(), 2u);
    timer.SetEnabled(false);
    AdvanceClock(1000);
    ProcessPendingMessages();
    EXPECT_EQ(ticks.size(), 2u);
    timer.SetEnabled(true);
    timer.SetInterval(0);
    EXPECT_FALSE(timer.Running());
}

TEST(Timers, AHandlerThatStopsItsTimerRunsOnce) {
    auto timer = std::make_unique<TTimer>(nullptr);
    int ticks = 0;
    timer->SetInterval(10);
    timer->SetOnTimer([&](TObject*) {
        ++ticks;
        timer->SetEnabled(false);
    });
    for (int i = 0; i < 5; ++i) {
        AdvanceClock(10);
        ProcessPendingMessages();
    }
    EXPECT_EQ(ticks, 1);
    timer.reset();  // its window goes with it
    AdvanceClock(100);
    EXPECT_TRUE(ProcessPendingMessages());
}

TEST(Panels, AlignedChildrenFillTheAreaInsideTheBevels) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(0, 0, 200, 100);
    panel->SetBevelOuter(bvRaised);
    panel->SetBevelInner(bvLowered);
    panel->SetBorderWidth(2);
    auto* memo = new TMemo(&form);
    memo->SetParent(panel);
    memo->SetAlign(alClient);
    EXPECT_EQ(panel->ClientRect(), TRect(4, 4, 196, 96));
    EXPECT_EQ(memo->BoundsRect(), TRect(4, 4, 196, 96));
    panel->SetBevelOuter(bvNone);
    panel->SetBevelInner(bvNone);
    EXPECT_EQ(memo->BoundsRect(), TRect(2, 2, 198, 98));
}

TEST(Images, ShowTheirPictureCentredOrStretched) {
    TForm form(nullptr);
    auto* image = new TImage(&form);
    image->SetParent(&form);
    image->SetBounds(0, 0, 40, 40);
    TBitmap bulb;
    bulb.SetSize(32, 32);
    image->SetPicture(&bulb);
    image->SetCenter(true);
    image->Perform(WM_PAINT);
    ASSERT_EQ(image->Canvas()->Operations().size(), 1u);
    EXPECT_EQ(image->Canvas()->Operations()[0].Kind, coDraw);
    EXPECT_EQ(image->Canvas()->Operations()[0].Rect.Left, 4);
    image->SetStretch(true);
    image->Perform(WM_PAINT);
    EXPECT_EQ(image->Canvas()->Operations()[0].Kind, coStretchDraw);
    image->SetAutoSize(true);
    EXPECT_EQ(image->Width(), 32);
}
