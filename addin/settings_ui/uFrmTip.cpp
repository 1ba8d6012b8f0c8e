#include "settings_ui/uFrmTip.h"

#include <memory>

#include "config/QBRConfig.h"
#include "lifecycle/KDLSysUtils.h"

QBR_IMPLEMENT_COMPONENT(TFrmTip);

TFrmTip::TFrmTip(TComponent* AOwner) : TQBRForm(AOwner, TFrmTip::ClassInfo) {
    lblDidYou = dynamic_cast<TLabel*>(FindComponent("lblDidYou"));
    lblTip = dynamic_cast<TLabel*>(FindComponent("lblTip"));
    imgBulb = dynamic_cast<TImage*>(FindComponent("imgBulb"));
    btnAdvanced = dynamic_cast<TButton*>(FindComponent("btnAdvanced"));
    btnClose = dynamic_cast<TButton*>(FindComponent("btnClose"));
    TBitmap bulb;
    DrawLightBulb(bulb);
    imgBulb->SetPicture(&bulb);
}

TFrmTip::~TFrmTip() { SaveStateOnce(); }

void TFrmTip::DeclareProperties(TPropertyBuilder<TFrmTip>& p) { p.Method("btnAdvancedClick", &TFrmTip::btnAdvancedClick); }

void TFrmTip::Setup(const std::string& title, const std::string& text, TTipAction action,
                    const std::string& actionCaption) {
    if (!title.empty()) lblDidYou->SetCaption(title);
    lblTip->SetCaption(text);
    FAction = std::move(action);
    if (FAction) {
        btnAdvanced->SetCaption(actionCaption);
        btnAdvanced->SetEnabled(true);
    } else {
        btnAdvanced->SetVisible(false);
    }
}

void TFrmTip::btnAdvancedClick(TObject*) {
    SetModalResult(mrOk);
    // A failing action (no program to open an address, say) is reported like any click's error;
    // it must not stop the start-up that shows the tip.
    try {
        if (FAction) FAction();
    } catch (...) {
        HandleCurrentException();
    }
}

void ShowTip(const std::string& tipName, const std::string& title, const std::string& text, TTipAction action,
             const std::string& actionCaption) {
    if (!TTipsConfig().GetShowTip(tipName)) return;
    std::unique_ptr<TFrmTip> form(NewForm<TFrmTip>(nullptr));
    form->Setup(title, text, std::move(action), actionCaption);
    form->ShowModal();
    form.reset();
    TTipsConfig().SetShowTip(tipName, false);
}

void ShowTipWithAction(const std::string& tipName, const std::string& text, const std::string& actionCaption,
                       TTipAction action) {
    ShowTip(tipName, "", text, std::move(action), actionCaption);
}

void DrawLightBulb(TBitmap& bitmap) {
    bitmap.SetSize(32, 32);
    const TColor background = clGray;
    const TColor glass = static_cast<TColor>(0x40FFFF);  // a warm yellow (BGR)
    const TColor shine = clWhite;
    const TColor base = static_cast<TColor>(0x404040);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            TColor c = background;
            const int dx = x - 16, dy = y - 12;
            if (dx * dx + dy * dy <= 81) c = glass;                         // the glass
            if ((x - 13) * (x - 13) + (y - 9) * (y - 9) <= 4) c = shine;    // its highlight
            if (y >= 20 && y <= 22 && x >= 12 && x <= 19) c = glass;        // the neck
            if (y >= 23 && y <= 28 && x >= 12 && x <= 19) c = (y % 2 == 0) ? base : clSilver;  // the screw
            if (y == 29 && x >= 14 && x <= 17) c = base;                    // the contact
            bitmap.SetPixel(x, y, c);
        }
}
