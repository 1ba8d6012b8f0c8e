#include "settings_ui/uFrmAssociate.h"

#include "model/uQBRAssoc.h"

QBR_IMPLEMENT_COMPONENT(TFrmAssociate);

std::string NormalizeAssocMask(const std::string& text) {
    std::string mask = Trim(text);
    if (mask.find('*') == std::string::npos) mask = "*" + mask;
    return LowerCase(mask);
}

TFrmAssociate::TFrmAssociate(TComponent* AOwner)
    : TQBRForm(AOwner, TFrmAssociate::ClassInfo), FAssoc(std::make_unique<TQBRAssoc>()) {
    FindDesigned(lblMain, "lblMain");
    FindDesigned(edAssoc, "edAssoc");
    FindDesigned(lblAssocExample, "lblAssocExample");
    FindDesigned(btnOK, "btnOK");
    FindDesigned(btnCancel, "btnCancel");
}

TFrmAssociate::~TFrmAssociate() { SaveStateOnce(); }

void TFrmAssociate::DeclareProperties(TPropertyBuilder<TFrmAssociate>& p) {
    p.Method("FormShow", &TFrmAssociate::FormShow);
    p.Method("edAssocChange", &TFrmAssociate::edAssocChange);
}

void TFrmAssociate::FormShow(TObject*) {
    if (edAssoc->CanFocus()) edAssoc->SetFocus();
    edAssocChange(edAssoc);
}

void TFrmAssociate::edAssocChange(TObject*) {
    // The example follows the mask as it will be stored, not as typed.
    const std::string mainFile = "Form1" + lblMain->Caption();
    const std::string typed = Trim(edAssoc->Text());
    lblAssocExample->SetCaption(mainFile + " will be associated with " +
                                (typed.empty() ? "" : FAssoc->AssociatedFileFor(mainFile, NormalizeAssocMask(typed))));
}
