#include "ide/QBRHintWindow.h"

#include "lifecycle/KDLSysUtils.h"
#include "settings_ui/uQBRForm.h"
#include "win/Messages.h"

QBR_IMPLEMENT_COMPONENT(TQBRHintWindow);

TQBRHintWindow::TQBRHintWindow(TComponent* AOwner) : THintWindow(AOwner) {}

UINT TQBRHintWindow::TextFlags() const {
    UINT flags = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX;
    if (UseRightToLeftReading()) flags |= DT_RTLREADING;
    return flags;
}

TRect TQBRHintWindow::CalcHintRect(int maxWidth, const std::string& hint, void*) {
    // Measured with the font the text is painted in.
    Canvas()->Font()->Assign(Font());
    TRect r(0, 0, maxWidth, 0);
    DrawText(*Canvas(), hint, r, DT_CALCRECT | TextFlags());
    r.Right += 10;
    r.Bottom += 2;
    return r;
}

void TQBRHintWindow::Paint() {
    TRect r = ClientRect();
    r.Left += LeftMargin;
    r.Top += TopMargin;
    Canvas()->Font()->SetColor(clInfoText);
    DrawText(*Canvas(), Caption(), r, TextFlags());
}

void TQBRHintWindow::WndProc(TMessage& Message) {
    if (Message.Msg == WM_NCPAINT) {
        // A window context's default pen and brush: a one-pixel black border; the client
        // painting covers the inside.
        TCanvas& canvas = *Canvas();
        canvas.Pen()->SetColor(clBlack);
        canvas.Pen()->SetStyle(psSolid);
        canvas.Pen()->SetWidth(1);
        canvas.Brush()->SetColor(clWhite);
        canvas.Brush()->SetStyle(bsSolid);
        canvas.Rectangle(0, 0, Width(), Height());
        Message.Result = 0;
        return;
    }
    THintWindow::WndProc(Message);
}

// ---------------------------------------------------------------------------------------------

TQBRHintManager::TQBRHintManager() {
    if (Application != nullptr) {
        FOldOnShowHint = Application->OnShowHint;
        Application->OnShowHint = [this](std::string& HintStr, bool& CanShow, THintInfo& HintInfo) {
            ShowHint(HintStr, CanShow, HintInfo);
        };
    }
    QBRHintWindowClass = &TQBRHintWindow::ClassInfo;
}

TQBRHintManager::~TQBRHintManager() {
    QBRHintWindowClass = nullptr;
    if (Application == nullptr) return;
    Application->OnShowHint = FOldOnShowHint;
    // The application keeps the hint window it last showed; one of this class would outlive the
    // library that holds its code. The next hint makes the IDE's own again.
    THintWindow* window = Application->HintWindow();
    if (window != nullptr && window->InheritsFrom(&TQBRHintWindow::ClassInfo)) delete window;
}

void TQBRHintManager::ShowHint(std::string& HintStr, bool& CanShow, THintInfo& HintInfo) {
    bool handled = false;
    if (HintInfo.HintControl != nullptr) {
        if (auto* form = dynamic_cast<TQBRForm*>(GetParentForm(HintInfo.HintControl))) {
            try {
                handled = form->CustomizeHint(HintStr, CanShow, HintInfo);
            } catch (...) {
                HandleCurrentException();
                handled = false;
            }
        }
    }
    if (handled || !FOldOnShowHint) return;
    try {
        FOldOnShowHint(HintStr, CanShow, HintInfo);
    } catch (...) {
        HandleCurrentException();
    }
}
