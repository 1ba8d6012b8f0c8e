#include "web/uFrmSuggestion.h"

QBR_IMPLEMENT_COMPONENT(TFrmSuggestion);

TFrmSuggestion::TFrmSuggestion(TComponent* AOwner) : TFrmWebForm(AOwner, TFrmSuggestion::ClassInfo) {
    cboxCategory = dynamic_cast<TComboBox*>(FindComponent("cboxCategory"));
    edSubject = dynamic_cast<TEdit*>(FindComponent("edSubject"));
    memSuggestion = dynamic_cast<TMemo*>(FindComponent("memSuggestion"));
    cboxCategory->SetItemIndex(0);
}

TFrmSuggestion::~TFrmSuggestion() { SaveStateOnce(); }

bool TFrmSuggestion::AddFormFields(TFormFields& list) {
    return ReadFields([&] {
        list.emplace_back("Category", Required(cboxCategory, "Please specify a category"));
        list.emplace_back("Subject", Required(edSubject, "Please specify a subject"));
        list.emplace_back("Suggestion", Required(memSuggestion, "Please specify a suggestion"));
        AddSenderFields(list);
    });
}
