#pragma once
// The window that receives a provider's text output during one execution: it shows the texts,
// becomes visible when the provider enters its cancellable phase (disabling the other windows
// meanwhile) and answers the provider's cancel queries from its Cancel button.
#include <memory>
#include <string>

#include "dialogs/uFrmCancel.h"
#include "vcl/ComCtrls.h"

class TSccContext;

class TFrmExecuteProgress : public TFrmCancel {
    QBR_CLASS(TFrmExecuteProgress, TFrmCancel)
public:
    // Switches the context's cancel mode on and receives the text output until freed.
    TFrmExecuteProgress(TComponent* AOwner, TSccContext* context);
    ~TFrmExecuteProgress() override;
    static void DeclareProperties(TPropertyBuilder<TFrmExecuteProgress>& p);
    // A new progress window for the execution's context, created.
    static std::unique_ptr<TFrmExecuteProgress> New(TSccContext* context);

    void ShowCancel() override;
    void HideCancel() override;
    void SetCaptionText(const std::string& text);
    void SetStatus(const std::string& text);
    // True when a cancel is requested.
    bool HandleProviderMessage(const std::string& text, DWORD kind);

    TSccContext* Context() const { return FContext; }
    TAnimate* aniCopying = nullptr;
    TLabel* lblStatus = nullptr;

private:
    TSccContext* FContext;  // not owned
};
