#pragma once
// The problem report form: what the add-in knows of itself and the system, read-only, and what
// the person tells.
#include <string>

#include "vcl/StdCtrls.h"
#include "web/uFrmWebForm.h"

// The operating system as uname reports it ("Linux 6.1.0-18-amd64 x86_64").
std::string PlatformDescription();

class TFrmBugReport : public TFrmWebForm {
    QBR_CLASS(TFrmBugReport, TFrmWebForm)
public:
    explicit TFrmBugReport(TComponent* AOwner);
    ~TFrmBugReport() override;
    static void DeclareProperties(TPropertyBuilder<TFrmBugReport>&) {}

    bool AddFormFields(TFormFields& list) override;
    std::string GetFormSubject() override { return "FORM: BUG (Quillbridge)"; }

    TEdit* edVersion = nullptr;
    TEdit* edBuild = nullptr;
    TEdit* edProvider = nullptr;
    TEdit* edPlatform = nullptr;
    TEdit* edBriefDescr = nullptr;
    TMemo* memSteps = nullptr;
    TMemo* memErrorMsg = nullptr;
};
