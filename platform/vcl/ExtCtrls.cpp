#include "vcl/ExtCtrls.h"

#include "vcl/FormResource.h"
#include "vcl/Forms.h"

// ---------------------------------------------------------------------------------------------
// TCustomPanel

QBR_IMPLEMENT_CLASS(TCustomPanel);

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(0, 0, 185, 41);
    TControlStyle style = ControlStyle();
    style.Include(csAcceptsControls);
    SetControlStyle(style);
}

void TCustomPanel::DeclareProperties(TPropertyBuilder<TCustomPanel>& p) {
    p.Property("Alignment", &TCustomPanel::Alignment, &TCustomPanel::SetAlignment).Default(taCenter);
    p.Property("BevelInner", &TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner).Default(bvNone);
    p.Property("BevelOuter", &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter).Default(bvRaised);
    p.Property("BevelWidth", &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth).Default(1);
    p.Property("BorderWidth", &TCustomPanel::BorderWidth, &TCustomPanel::SetBorderWidth).Default(0);
}

void TCustomPanel::SetAlignment(TAlignment value) {
    FAlignment = value;
    Invalidate();
}
void TCustomPanel::SetBevelInner(TBevelCut value) {
    FBevelInner = value;
    Realign();
    Invalidate();
}
void TCustomPanel::SetBevelOuter(TBevelCut value) {
    FBevelOuter = value;
    Realign();
    Invalidate();
}
void TCustomPanel::SetBevelWidth(int value) {
    FBevelWidth = value < 1 ? 1 : value;
    Realign();
    Invalidate();
}
void TCustomPanel::SetBorderWidth(int value) {
    FBorderWidth = value < 0 ? 0 : value;
    Realign();
    Invalidate();
}

int TCustomPanel::FrameWidth() const {
    int w = FBorderWidth;
    if (FBevelOuter != bvNone) w += FBevelWidth;
    if (FBevelInner != bvNone) w += FBevelWidth;
    return w;
}

TRect TCustomPanel::ClientRect() const {
    TRect r = TCustomControl::ClientRect();
    int f = FrameWidth();
    r.Left += f;
    r.Top += f;
    r.Right -= f;
    r.Bottom -= f;
    if (r.Right < r.Left) r.Right = r.Left;
    if (r.Bottom < r.Top) r.Bottom = r.Top;
    return r;
}

void TCustomPanel::Paint() {
    TCanvas* c = Canvas();
    TRect r(0, 0, Width(), Height());
    c->Brush()->SetColor(Color());
    c->FillRect(r);
    auto frame = [&](TBevelCut cut) {
        if (cut == bvNone) return;
        TColor topLeft = cut == bvLowered ? clBtnShadow : clBtnHighlight;
        TColor bottomRight = cut == bvLowered ? clBtnHighlight : clBtnShadow;
        for (int i = 0; i < FBevelWidth; ++i) {
            c->Pen()->SetColor(topLeft);
            c->MoveTo(r.Left, r.Bottom - 1);
            c->LineTo(r.Left, r.Top);
            c->LineTo(r.Right - 1, r.Top);
            c->Pen()->SetColor(bottomRight);
            c->LineTo(r.Right - 1, r.Bottom - 1);
            c->LineTo(r.Left, r.Bottom - 1);
            r = TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
        }
    };
    frame(FBevelOuter);
    r = TRect(r.Left + FBorderWidth, r.Top + FBorderWidth, r.Right - FBorderWidth, r.Bottom - FBorderWidth);
    frame(FBevelInner);
    if (!Caption().empty()) {
        UINT format = DT_SINGLELINE | DT_VCENTER;
        if (FAlignment == taCenter) format |= DT_CENTER;
        if (FAlignment == taRightJustify) format |= DT_RIGHT;
        DrawText(*c, Caption(), r, format);
    }
}

void TCustomPanel::Describe(TControlDescription& d) const { TControl::Describe(d); }

QBR_IMPLEMENT_COMPONENT(TPanel);
TPanel::TPanel(TComponent* AOwner) : TCustomPanel(AOwner) {}

// ---------------------------------------------------------------------------------------------
// TBevel

QBR_IMPLEMENT_COMPONENT(TBevel);

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 50, 50); }

void TBevel::DeclareProperties(TPropertyBuilder<TBevel>& p) {
    p.Property("Shape", &TBevel::Shape, &TBevel::SetShape).Default(bsBox);
    p.Property("Style", &TBevel::Style, &TBevel::SetStyle).Default(bsLowered);
}

void TBevel::SetShape(TBevelShape value) {
    FShape = value;
    Invalidate();
}
void TBevel::SetStyle(TBevelStyle value) {
    FStyle = value;
    Invalidate();
}

void TBevel::Paint() {
    TCanvas* c = Canvas();
    TColor c1 = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
    TColor c2 = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
    int w = Width();
    int h = Height();
    auto line = [&](TColor color, int x1, int y1, int x2, int y2) {
        c->Pen()->SetColor(color);
        c->MoveTo(x1, y1);
        c->LineTo(x2, y2);
    };
    switch (FShape) {
    case bsBox:
    case bsFrame:
        line(c1, 0, h - 1, 0, 0);
        line(c1, 0, 0, w - 1, 0);
        line(c2, w - 1, 0, w - 1, h - 1);
        line(c2, w - 1, h - 1, 0, h - 1);
        break;
    case bsTopLine:
        line(c1, 0, 0, w, 0);
        line(c2, 0, 1, w, 1);
        break;
    case bsBottomLine:
        line(c1, 0, h - 2, w, h - 2);
        line(c2, 0, h - 1, w, h - 1);
        break;
    case bsLeftLine:
        line(c1, 0, 0, 0, h);
        line(c2, 1, 0, 1, h);
        break;
    case bsRightLine:
        line(c1, w - 2, 0, w - 2, h);
        line(c2, w - 1, 0, w - 1, h);
        break;
    case bsSpacer:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// TImage

QBR_IMPLEMENT_COMPONENT(TImage);

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TBitmap>()) {
    SetBounds(0, 0, 105, 105);
}

TImage::~TImage() = default;

void TImage::DeclareProperties(TPropertyBuilder<TImage>& p) {
    p.Property("AutoSize", &TImage::AutoSize, &TImage::SetAutoSize).Default(false);
    p.Property("Center", &TImage::Center, &TImage::SetCenter).Default(false);
    p.Property("Stretch", &TImage::Stretch, &TImage::SetStretch).Default(false);
    p.Property("Transparent", &TImage::Transparent, &TImage::SetTransparent).Default(false);
}

void TImage::SetPicture(TBitmap* value) {
    FPicture->Assign(value);
    PictureChanged();
}

void TImage::PictureChanged() {
    if (FAutoSize && !FPicture->Empty()) SetBounds(Left(), Top(), FPicture->Width(), FPicture->Height());
    FPicture->SetTransparent(FTransparent);
    Invalidate();
}

void TImage::SetAutoSize(bool value) {
    FAutoSize = value;
    PictureChanged();
}
void TImage::SetCenter(bool value) {
    FCenter = value;
    Invalidate();
}
void TImage::SetStretch(bool value) {
    FStretch = value;
    Invalidate();
}
void TImage::SetTransparent(bool value) {
    FTransparent = value;
    PictureChanged();
}

bool TImage::ReadExtraProperty(const std::string& path, const TDfmValue& value, TComponent* root) {
    if (path != "Picture.Data") return TGraphicControl::ReadExtraProperty(path, value, root);
    // The picture's data names its class first; bitmaps are what this image shows.
    if (value.Kind != TDfmValue::dvBinary) return false;
    const std::string& d = value.Str;
    if (d.empty()) {
        FPicture->Assign(nullptr);
        PictureChanged();
        return true;
    }
    auto nameLen = static_cast<unsigned char>(d[0]);
    if (d.size() < 1u + nameLen) throw EInvalidGraphic("Invalid picture data");
    std::string cls = d.substr(1, nameLen);
    if (cls != "TBitmap") throw EInvalidGraphic("Unsupported picture class " + cls);
    TDfmValue rest = value;
    rest.Str = d.substr(1 + nameLen);
    FPicture->ReadExtraProperty("Data", rest, root);
    PictureChanged();
    return true;
}

void TImage::Paint() {
    if (FPicture->Empty()) return;
    TCanvas* c = Canvas();
    if (FStretch) {
        c->StretchDraw(ClientRect(), FPicture.get());
        return;
    }
    int x = 0;
    int y = 0;
    if (FCenter) {
        x = (Width() - FPicture->Width()) / 2;
        y = (Height() - FPicture->Height()) / 2;
    }
    c->Draw(x, y, FPicture.get());
}

void TImage::Describe(TControlDescription& d) const {
    if (!FPicture->Empty())
        d.Notes.push_back("picture " + std::to_string(FPicture->Width()) + " x " + std::to_string(FPicture->Height()));
}

// ---------------------------------------------------------------------------------------------
// TTimer

QBR_IMPLEMENT_COMPONENT(TTimer);

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {}

TTimer::~TTimer() {
    FEnabled = false;
    UpdateTimer();
    if (FWindow != nullptr) DestroyWindow(FWindow);
}

void TTimer::DeclareProperties(TPropertyBuilder<TTimer>& p) {
    p.Property("Enabled", &TTimer::Enabled, &TTimer::SetEnabled).Default(true);
    p.Property("Interval", &TTimer::Interval, &TTimer::SetInterval).Default(1000);
    p.Property("OnTimer", &TTimer::OnTimer, &TTimer::SetOnTimer);
}

void TTimer::SetEnabled(bool value) {
    if (value == FEnabled) return;
    FEnabled = value;
    UpdateTimer();
}

void TTimer::SetInterval(unsigned value) {
    if (value == FInterval) return;
    FInterval = value;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent value) {
    FOnTimer = std::move(value);
    UpdateTimer();
}

void TTimer::Loaded() {
    TComponent::Loaded();
    UpdateTimer();
}

void TTimer::UpdateTimer() {
    if (FRunning && FWindow != nullptr) KillTimer(FWindow, 1);
    FRunning = false;
    if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
    if (!FEnabled || FInterval == 0 || !FOnTimer) return;
    if (FWindow == nullptr) {
        FWindow = CreateWindowEx(0, "TPUtilWindow", "", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE, 0,
                                 TWindowProc([this](HWND h, UINT m, WPARAM w, LPARAM l) { return WndProc(h, m, w, l); }));
    }
    if (SetTimer(FWindow, 1, FInterval) == 0) throw Exception("Not enough timers available");
    FRunning = true;
}

LRESULT TTimer::WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER) {
        try {
            Timer();
        } catch (...) {
            if (Application == nullptr) throw;
            Application->HandleException(this);
        }
        return 0;
    }
    return DefWindowProc(hWnd, msg, wParam, lParam);
}

void TTimer::Timer() {
    if (FOnTimer) FOnTimer(this);
}

// ---------------------------------------------------------------------------------------------
// TCustomRadioGroup

QBR_IMPLEMENT_CLASS(TCustomRadioGroup);

TCustomRadioGroup::TCustomRadioGroup(TComponent* AOwner) : TCustomGroupBox(AOwner) {}

void TCustomRadioGroup::DeclareProperties(TPropertyBuilder<TCustomRadioGroup>& p) {
    p.Property("Columns", &TCustomRadioGroup::Columns, &TCustomRadioGroup::SetColumns).Default(1);
    p.StringsProperty("Items", &TCustomRadioGroup::Items);
    p.Property("ItemIndex", &TCustomRadioGroup::ItemIndex, &TCustomRadioGroup::SetItemIndex).Default(-1);
}

QBR_IMPLEMENT_COMPONENT(TRadioGroup);
TRadioGroup::TRadioGroup(TComponent* AOwner) : TCustomRadioGroup(AOwner) {}
