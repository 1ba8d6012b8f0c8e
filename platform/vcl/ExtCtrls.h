#pragma once
// Panels, bevels, images and timers.
#include <memory>
#include <string>

#include "vcl/Classes.h"
#include "vcl/Controls.h"
#include "vcl/Graphics.h"
#include "vcl/StdCtrls.h"

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
QBR_ENUM_INFO(TBevelCut, "bvNone", "bvLowered", "bvRaised", "bvSpace");
enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
QBR_ENUM_INFO(TBevelShape, "bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine", "bsSpacer");
enum TBevelStyle { bsLowered, bsRaised };
QBR_ENUM_INFO(TBevelStyle, "bsLowered", "bsRaised");

// A container with a caption and bevels.
class TCustomPanel : public TCustomControl {
    QBR_CLASS(TCustomPanel, TCustomControl)
public:
    explicit TCustomPanel(TComponent* AOwner);
    static void DeclareProperties(TPropertyBuilder<TCustomPanel>& p);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut value);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut value);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int value);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int value);
    // The area left for aligned children: inside the border and bevels.
    TRect ClientRect() const override;
    void Describe(TControlDescription& d) const override;

protected:
    void Paint() override;

private:
    int FrameWidth() const;
    TAlignment FAlignment = taCenter;
    TBevelCut FBevelInner = bvNone;
    TBevelCut FBevelOuter = bvRaised;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
};

class TPanel : public TCustomPanel {
    QBR_CLASS(TPanel, TCustomPanel)
public:
    explicit TPanel(TComponent* AOwner);
};

class TBevel : public TGraphicControl {
    QBR_CLASS(TBevel, TGraphicControl)
public:
    explicit TBevel(TComponent* AOwner);
    static void DeclareProperties(TPropertyBuilder<TBevel>& p);
    TBevelShape Shape() const { return FShape; }
    void SetShape(TBevelShape value);
    TBevelStyle Style() const { return FStyle; }
    void SetStyle(TBevelStyle value);

protected:
    void Paint() override;

private:
    TBevelShape FShape = bsBox;
    TBevelStyle FStyle = bsLowered;
};

// Shows a picture (a bitmap), stretched, centred or at the top-left.
class TImage : public TGraphicControl {
    QBR_CLASS(TImage, TGraphicControl)
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;
    static void DeclareProperties(TPropertyBuilder<TImage>& p);
    TBitmap* Picture() const { return FPicture.get(); }
    void SetPicture(TBitmap* value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    bool Center() const { return FCenter; }
    void SetCenter(bool value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    // "Picture.Data" of form texts is the bitmap's data.
    bool ReadExtraProperty(const std::string& path, const TDfmValue& value, TComponent* root) override;
    void Describe(TControlDescription& d) const override;

protected:
    void Paint() override;

private:
    void PictureChanged();
    std::unique_ptr<TBitmap> FPicture;
    bool FAutoSize = false;
    bool FCenter = false;
    bool FStretch = false;
    bool FTransparent = false;
};

// Runs OnTimer every Interval milliseconds while Enabled, through a timer of its own hidden
// window (on the window layer's clock).
class TTimer : public TComponent {
    QBR_CLASS(TTimer, TComponent)
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;
    static void DeclareProperties(TPropertyBuilder<TTimer>& p);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    unsigned Interval() const { return FInterval; }
    // 0 stops the timer (Enabled stays as it is).
    void SetInterval(unsigned value);
    TNotifyEvent OnTimer() const { return FOnTimer; }
    void SetOnTimer(TNotifyEvent value);
    // The timer's window; nullptr while it is not running.
    HWND Handle() const { return FWindow; }
    bool Running() const { return FRunning; }

protected:
    virtual void Timer();
    void Loaded() override;

private:
    void UpdateTimer();
    LRESULT WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
    bool FEnabled = true;
    unsigned FInterval = 1000;
    TNotifyEvent FOnTimer;
    HWND FWindow = nullptr;
    bool FRunning = false;
};

// A group box of radio buttons, one for each of its items.
class TCustomRadioGroup : public TCustomGroupBox {
    QBR_CLASS(TCustomRadioGroup, TCustomGroupBox)
public:
    explicit TCustomRadioGroup(TComponent* AOwner);
    static void DeclareProperties(TPropertyBuilder<TCustomRadioGroup>& p);
    TStringList* Items() const { return FItems.get(); }
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int value) { FItemIndex = value; }
    int Columns() const { return FColumns; }
    void SetColumns(int value) { FColumns = value < 1 ? 1 : value; }

private:
    std::unique_ptr<TStringList> FItems = std::make_unique<TStringList>();
    int FItemIndex = -1;
    int FColumns = 1;
};

class TRadioGroup : public TCustomRadioGroup {
    QBR_CLASS(TRadioGroup, TCustomRadioGroup)
public:
    explicit TRadioGroup(TComponent* AOwner);
};
