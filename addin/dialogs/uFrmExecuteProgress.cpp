#include "dialogs/uFrmExecuteProgress.h"

#include "scc/SccContext.h"

QBR_IMPLEMENT_CLASS(TFrmExecuteProgress);

TFrmExecuteProgress::TFrmExecuteProgress(TComponent* AOwner, TSccContext* context)
    : TFrmCancel(AOwner, TFrmExecuteProgress::ClassInfo), FContext(context) {
    aniCopying = dynamic_cast<TAnimate*>(FindComponent("aniCopying"));
    lblStatus = dynamic_cast<TLabel*>(FindComponent("lblStatus"));
    if (FContext != nullptr) FContext->SetOption(SCC_OPT_HASCANCELMODE, 1);
    SccTextOutHook = [this](const std::string& text, DWORD kind) { return HandleProviderMessage(text, kind); };
}

TFrmExecuteProgress::~TFrmExecuteProgress() {
    SaveStateOnce();
    SccTextOutHook = nullptr;
    try {
        if (FContext != nullptr) FContext->SetOption(SCC_OPT_HASCANCELMODE, 0);
    } catch (const std::exception&) {
        // The execution's own failure, if any, is the one to report.
    }
    EnableDisabledWindows();
}

void TFrmExecuteProgress::DeclareProperties(TPropertyBuilder<TFrmExecuteProgress>&) {}

std::unique_ptr<TFrmExecuteProgress> TFrmExecuteProgress::New(TSccContext* context) {
    auto form = std::make_unique<TFrmExecuteProgress>(nullptr, context);
    form->AfterConstruction();
    return form;
}

void TFrmExecuteProgress::ShowCancel() {
    TFrmCancel::ShowCancel();
    aniCopying->SetActive(true);
    lblStatus->SetCaption("");
}

void TFrmExecuteProgress::HideCancel() {
    aniCopying->SetActive(false);
    TFrmCancel::HideCancel();
}

void TFrmExecuteProgress::SetCaptionText(const std::string& text) { SetCaption(text); }

void TFrmExecuteProgress::SetStatus(const std::string& text) {
    lblStatus->SetCaption(text);
    lblStatus->Repaint();
}

bool TFrmExecuteProgress::HandleProviderMessage(const std::string& text, DWORD kind) {
    bool result = false;
    switch (kind) {
    case SCC_MSG_DOCANCEL: result = IsCancelled(); break;
    case SCC_MSG_STARTCANCEL: ShowCancel(); break;
    case SCC_MSG_STOPCANCEL: HideCancel(); break;
    default: break;
    }
    if (!text.empty()) SetStatus(text);
    return result;
}
