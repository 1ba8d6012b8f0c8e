#pragma once
// What the common controls share inside the library: how they send notifications.
#include "vcl/Controls.h"

// Sends a notification the way a common control does: to the parent window, which reflects it
// back to the control as the CN_ message. Without windows the control gets the reflected form.
inline LRESULT SendToParent(TWinControl* self, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (self->HandleAllocated()) {
        TWinControl* parent = self->Parent();
        if (parent != nullptr && parent->HandleAllocated()) return SendMessage(parent->Handle(), msg, wParam, lParam);
        return SendMessage(self->Handle(), CN_BASE + msg, wParam, lParam);
    }
    return self->Perform(CN_BASE + msg, wParam, lParam);
}
