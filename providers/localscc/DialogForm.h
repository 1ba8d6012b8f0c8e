#pragma once
// The base of the provider's own dialogs: a fixed-size dialog form centred on its owner, shown
// through the presenter like any window, which owns the controls placed on it.
#include <string>

#include "vcl/Forms.h"

class TLocalSccDialog {
protected:
    TLocalSccDialog(const std::string& name, const std::string& caption, int clientWidth, int clientHeight) {
        FForm.SetName(name);
        FForm.SetCaption(caption);
        FForm.SetBorderStyle(bsDialog);
        FForm.SetPosition(poOwnerFormCenter);
        FForm.SetClientSize(clientWidth, clientHeight);
    }
    TLocalSccDialog(const TLocalSccDialog&) = delete;
    TLocalSccDialog& operator=(const TLocalSccDialog&) = delete;

    // A new control of class T on the form, which owns it.
    template <class T>
    T* Control(const std::string& name, int left, int top, int width, int height) {
        T* c = new T(&FForm);
        c->SetName(name);
        c->SetParent(&FForm);
        c->SetBounds(left, top, width, height);
        return c;
    }

    TForm FForm{nullptr};
};
