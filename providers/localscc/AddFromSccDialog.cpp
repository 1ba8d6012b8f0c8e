#include "AddFromSccDialog.h"

#include "LocalScc.h"
#include "vcl/Forms.h"
#include "vcl/Presenter.h"
#include "vcl/StdCtrls.h"

namespace {

class TAddFromSccForm {
public:
    TAddFromSccForm(const std::string& project, const std::vector<std::string>& files) {
        FForm.SetName("FrmLocalSccAddFromScc");
        FForm.SetCaption("Add from " + project);
        FForm.SetBorderStyle(bsDialog);
        FForm.SetPosition(poOwnerFormCenter);
        FForm.SetClientSize(460, 250);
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
    template <class T>
    T* Control(const std::string& name, int left, int top, int width, int height) {
        T* c = new T(&FForm);  // owned by the form
        c->SetName(name);
        c->SetParent(&FForm);
        c->SetBounds(left, top, width, height);
        return c;
    }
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

    TForm FForm{nullptr};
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
