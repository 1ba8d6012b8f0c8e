#include "AddFromSccDialog.h"

#include "DialogForm.h"
#include "LocalScc.h"
#include "vcl/Forms.h"
#include "vcl/Presenter.h"
#include "vcl/StdCtrls.h"

namespace {

class TAddFromSccForm : public TLocalSccDialog {
public:
    TAddFromSccForm(const std::string& project, const std::vector<std::string>& files)
        : TLocalSccDialog("FrmLocalSccAddFromScc", "Add from " + project, 460, 250) {
        TLabel* l = Control<TLabel>("lblFiles", 8, 8, 444, 13);
        l->SetCaption("&Files of the project that the local folder lacks:");
        lbFiles = Control<TListBox>("lbFiles", 8, 24, 444, 180);
        lbFiles->SetMultiSelect(true);
        for (auto& f : files) lbFiles->Items()->Add(f);
        lbFiles->SelectAll();
        btnOK = Control<TButton>("btnOK", 292, 216, 76, 25);
        btnOK->SetCaption("OK");
        btnOK->SetDefault(true);
        btnOK->OnClick = [this](TObject*) { Accept(); };
        btnCancel = Control<TButton>("btnCancel", 376, 216, 76, 25);
        btnCancel->SetCaption("Cancel");
        btnCancel->SetCancel(true);
        btnCancel->SetModalResult(mrCancel);
        FForm.SetActiveControl(lbFiles);
    }

    bool Run(std::vector<std::size_t>& chosen) {
        if (FForm.ShowModal() != mrOk) return false;
        chosen = FChosen;
        return true;
    }

private:
    void Accept() {
        FChosen.clear();
        for (int i = 0; i < lbFiles->Items()->Count(); ++i)
            if (lbFiles->Selected(i)) FChosen.push_back(std::size_t(i));
        if (FChosen.empty()) {
            MessageBox(nullptr, "Choose the files to add.", kLocalSccName, MB_OK | MB_ICONINFORMATION);
            return;
        }
        FForm.SetModalResult(mrOk);
    }

    TListBox* lbFiles = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnCancel = nullptr;
    std::vector<std::size_t> FChosen;
};

}  // namespace

bool ChooseFilesToPlace(const std::string& project, const std::vector<std::string>& files,
                        std::vector<std::size_t>& chosen) {
    chosen.clear();
    if (files.empty() || !GetUIPresenter()) {
        for (std::size_t i = 0; i < files.size(); ++i) chosen.push_back(i);
        return true;
    }
    TAddFromSccForm form(project, files);
    return form.Run(chosen);
}
