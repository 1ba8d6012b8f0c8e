#include "web/uFrmWebForm.h"

#include "config/QBRConfig.h"
#include "rtl/SysUtils.h"
#include "web/lib/QBRWebPost.h"

QBR_IMPLEMENT_COMPONENT(TFrmWebForm);

std::string URLEncode(const std::string& value) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (const char ch : Trim(value)) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ')
            out += '+';
        else if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            out += ch;
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string EncodeFormFields(const TFormFields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        out += name + "=" + URLEncode(value);
    }
    return out;
}

TFrmWebForm::TFrmWebForm(TComponent* AOwner, const TClassInfo& cls) : TQBRForm(AOwner, cls) {
    edEmail = dynamic_cast<TEdit*>(FindComponent("edEmail"));
    edName = dynamic_cast<TEdit*>(FindComponent("edName"));
    btnSubmit = dynamic_cast<TButton*>(FindComponent("btnSubmit"));
    btnCancel = dynamic_cast<TButton*>(FindComponent("btnCancel"));
    TQBRGeneral general;
    edName->SetText(general.UserName());
    edEmail->SetText(general.UserEmail());
}

TFrmWebForm::~TFrmWebForm() { SaveStateOnce(); }

void TFrmWebForm::DeclareProperties(TPropertyBuilder<TFrmWebForm>& p) {
    p.Method("btnSubmitClick", &TFrmWebForm::btnSubmitClick);
}

bool TFrmWebForm::AddFormFields(TFormFields& list) {
    return ReadFields([&] { AddSenderFields(list); });
}

std::string TFrmWebForm::GetFormSubject() { return ""; }

std::string TFrmWebForm::Required(TWinControl* control, const std::string& message) {
    const std::string text = control->GetText();
    if (Trim(text).empty()) {
        control->SetFocus();
        throw ERequiredField(message);
    }
    return text;
}

void TFrmWebForm::AddSenderFields(TFormFields& list) {
    const std::string email = edEmail->GetText();
    if (Trim(email).empty() || email.find('@') == std::string::npos) {
        edEmail->SetFocus();
        throw ERequiredField("Please specify a valid email address");
    }
    list.emplace_back("email", email);
    list.emplace_back("realname", Required(edName, "Please specify a name"));
}

void TFrmWebForm::btnSubmitClick(TObject*) {
    FPostData.clear();
    TFormFields fields{{"recipient", SupportMailAddress},
                       {"env_report", "HTTP_USER_AGENT"},
                       {"subject", GetFormSubject()},
                       {"UserDetails", ""}};
    if (!AddFormFields(fields)) return;
    FPostData = EncodeFormFields(fields);
    {
        // Kept also when the post fails: the next form knows the sender.
        TQBRGeneral general;
        general.SetUserName(edName->GetText());
        general.SetUserEmail(edEmail->GetText());
    }
    if (OnPost) {
        try {
            OnPost(FPostData);
        } catch (const std::exception& e) {
            ShowErrorBox(e.what());
            return;
        }
    }
    SetModalResult(mrOk);
}
