#pragma once
// The feature suggestion form.
#include "vcl/StdCtrls.h"
#include "web/uFrmWebForm.h"

class TFrmSuggestion : public TFrmWebForm {
    QBR_CLASS(TFrmSuggestion, TFrmWebForm)
public:
    explicit TFrmSuggestion(TComponent* AOwner);
    ~TFrmSuggestion() override;
    static void DeclareProperties(TPropertyBuilder<TFrmSuggestion>&) {}

    bool AddFormFields(TFormFields& list) override;
    std::string GetFormSubject() override { return "FORM: SUGGESTION (Quillbridge)"; }

    TComboBox* cboxCategory = nullptr;
    TEdit* edSubject = nullptr;
    TMemo* memSuggestion = nullptr;
};
