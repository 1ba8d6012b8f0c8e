#pragma once
// The small dialog in which one association mask is typed, with an example of the file it
// associates with a main file of the extension shown.
//
// The caller sets lblMain (and edAssoc to edit a mask), shows it modally and reads edAssoc.
#include <memory>
#include <string>

#include "settings_ui/uQBRForm.h"
#include "vcl/StdCtrls.h"

class TQBRAssoc;

// An association mask as it is stored: trimmed, a "*" in front when there is none, lower case.
std::string NormalizeAssocMask(const std::string& text);

class TFrmAssociate : public TQBRForm {
    QBR_CLASS(TFrmAssociate, TQBRForm)
public:
    explicit TFrmAssociate(TComponent* AOwner);
    ~TFrmAssociate() override;
    static void DeclareProperties(TPropertyBuilder<TFrmAssociate>& p);

    void FormShow(TObject* Sender);
    void edAssocChange(TObject* Sender);

    TLabel* lblMain = nullptr;
    TEdit* edAssoc = nullptr;
    TLabel* lblAssocExample = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnCancel = nullptr;

private:
    std::unique_ptr<TQBRAssoc> FAssoc;
};
