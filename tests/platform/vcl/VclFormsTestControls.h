#pragma once
// Small controls for the tests of controls, forms and the presenter: a push button, a check box,
// a list, a panel and a label, each describing itself as the real ones will.
#include <string>
#include <vector>

#include "vcl/Controls.h"
#include "vcl/Forms.h"

// A click sets the form's ModalResult; Enter and Escape reach the default and cancel buttons.
class TvfButton : public TWinControl {
    QBR_CLASS(TvfButton, TWinControl)
public:
    explicit TvfButton(TComponent* AOwner);
    static void DeclareProperties(TPropertyBuilder<TvfButton>& p);
    void Click() override;
    void WndProc(TMessage& Message) override;
    void Describe(TControlDescription& d) const override;
    int FModalResult = mrNone;
    bool FDefault = false;
    bool FCancel = false;
};

class TvfCheck : public TWinControl {
    QBR_CLASS(TvfCheck, TWinControl)
public:
    explicit TvfCheck(TComponent* AOwner) : TWinControl(AOwner) {}
    static void DeclareProperties(TPropertyBuilder<TvfCheck>& p);
    void Click() override;
    void Describe(TControlDescription& d) const override;
    bool FChecked = false;
};

class TvfList : public TWinControl {
    QBR_CLASS(TvfList, TWinControl)
public:
    explicit TvfList(TComponent* AOwner) : TWinControl(AOwner) {}
    void Describe(TControlDescription& d) const override;
    std::vector<std::string> FItems;
    int FItemIndex = -1;
};

class TvfEdit : public TWinControl {
    QBR_CLASS(TvfEdit, TWinControl)
public:
    explicit TvfEdit(TComponent* AOwner) : TWinControl(AOwner) { SetTabStop(true); }
    static void DeclareProperties(TPropertyBuilder<TvfEdit>& p);
    void Describe(TControlDescription& d) const override;
};

class TvfPanel : public TWinControl {
    QBR_CLASS(TvfPanel, TWinControl)
public:
    explicit TvfPanel(TComponent* AOwner) : TWinControl(AOwner) {}
};

class TvfLabel : public TGraphicControl {
    QBR_CLASS(TvfLabel, TGraphicControl)
public:
    explicit TvfLabel(TComponent* AOwner) : TGraphicControl(AOwner) {}
};

// A control placed at the given bounds in parent, owned by owner.
template <class T> T* Place(TComponent* owner, TWinControl* parent, const std::string& name, int l, int t, int w, int h) {
    T* c = new T(owner);
    if (!name.empty()) c->SetName(name);
    c->SetBounds(l, t, w, h);
    if (parent != nullptr) c->SetParent(parent);
    return c;
}
