#pragma once
// The base of the feedback forms: the sender's e-mail address and name, Submit and Cancel. Submit
// reads the form's fields into the URL-encoded post data and closes the form, or shows what is
// missing and keeps it open with the focus on that field.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "lifecycle/KDLSysUtils.h"
#include "settings_ui/uQBRForm.h"
#include "vcl/StdCtrls.h"

// A required field left empty, or an e-mail address without "@".
class ERequiredField : public EKDLException {
public:
    using EKDLException::EKDLException;
};

// The form's fields, name and value (as typed), in the order they are posted.
using TFormFields = std::vector<std::pair<std::string, std::string>>;

// A value as the form-mail script reads it: trimmed, blanks as "+", letters and digits kept,
// every other byte as "%" and two upper-case hexadecimal digits.
std::string URLEncode(const std::string& value);
// name=value pairs, values encoded, joined by "&".
std::string EncodeFormFields(const TFormFields& fields);

class TFrmWebForm : public TQBRForm {
    QBR_CLASS(TFrmWebForm, TQBRForm)
public:
    explicit TFrmWebForm(TComponent* AOwner) : TFrmWebForm(AOwner, TFrmWebForm::ClassInfo) {}
    ~TFrmWebForm() override;
    static void DeclareProperties(TPropertyBuilder<TFrmWebForm>& p);

    // Appends the form's own fields; false (after showing why) when one is invalid.
    virtual bool AddFormFields(TFormFields& list);
    virtual std::string GetFormSubject();

    void btnSubmitClick(TObject* Sender);
    const std::string& PostData() const { return FPostData; }
    // Sends the post data once Submit has built it; a failure is shown and the form stays open.
    std::function<void(const std::string& postData)> OnPost;

    TEdit* edEmail = nullptr;
    TEdit* edName = nullptr;
    TButton* btnSubmit = nullptr;
    TButton* btnCancel = nullptr;

protected:
    TFrmWebForm(TComponent* AOwner, const TClassInfo& cls);
    // Runs read, which appends fields; an error is shown and answers false.
    template <class F>
    bool ReadFields(F read) {
        try {
            read();
            return true;
        } catch (const std::exception& e) {
            ShowErrorBox(e.what());
            return false;
        }
    }
    // The text of a required control; when it is blank the control gets the focus and
    // ERequiredField is raised with message.
    std::string Required(TWinControl* control, const std::string& message);
    // The e-mail address and the name, which end every form.
    void AddSenderFields(TFormFields& list);

private:
    std::string FPostData;
};
