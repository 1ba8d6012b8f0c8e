#pragma once
// A one-time tip: a message shown the first time a situation arises and never again for this
// user and IDE, optionally with a button that does what the tip suggests.
#include <functional>
#include <string>

#include "settings_ui/uQBRForm.h"
#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"

// What the tip's extra button does; empty for a tip without one.
using TTipAction = std::function<void()>;

class TFrmTip : public TQBRForm {
    QBR_CLASS(TFrmTip, TQBRForm)
public:
    explicit TFrmTip(TComponent* AOwner);
    ~TFrmTip() override;
    static void DeclareProperties(TPropertyBuilder<TFrmTip>& p);

    // Title (empty keeps "Did you know..."), text, and the extra button (hidden without action).
    void Setup(const std::string& title, const std::string& text, TTipAction action, const std::string& actionCaption);
    void btnAdvancedClick(TObject* Sender);

    TLabel* lblDidYou = nullptr;
    TLabel* lblTip = nullptr;
    TImage* imgBulb = nullptr;
    TButton* btnAdvanced = nullptr;
    TButton* btnClose = nullptr;

private:
    TTipAction FAction;
};

// Shows the tip unless it was shown before; afterwards it is never shown again.
void ShowTip(const std::string& tipName, const std::string& title, const std::string& text, TTipAction action,
             const std::string& actionCaption);
void ShowTipWithAction(const std::string& tipName, const std::string& text, const std::string& actionCaption,
                       TTipAction action);

// The tips' light bulb, 32 by 32, drawn here rather than kept as a file.
void DrawLightBulb(TBitmap& bitmap);
