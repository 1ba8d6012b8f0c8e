#pragma once
// The add-in's own tool tips: a hint window that wraps long texts and draws a thin frame, and the
// hint manager that lets the add-in's dialogs decide how the tool tips of their controls look.
// The IDE's own tool tips stay with the IDE's handler.
#include <string>

#include "vcl/Controls.h"
#include "vcl/Forms.h"

class TQBRHintWindow : public THintWindow {
    QBR_CLASS(TQBRHintWindow, THintWindow)
public:
    explicit TQBRHintWindow(TComponent* AOwner);
    // The word-wrapped text's rectangle at most maxWidth wide, with room for the margins.
    TRect CalcHintRect(int maxWidth, const std::string& hint, void* data) override;

    // The text's area: the client rectangle less 4 pixels on the left and 1 at the top.
    static constexpr int LeftMargin = 4;
    static constexpr int TopMargin = 1;

protected:
    void Paint() override;
    void WndProc(TMessage& Message) override;

private:
    UINT TextFlags() const;
};

// Owned by the central manager; while it exists every show-hint event passes through it first.
class TQBRHintManager {
public:
    // Takes over the application's show-hint event and makes TQBRHintWindow the dialogs' hint
    // window class.
    TQBRHintManager();
    // Puts the saved handler back.
    ~TQBRHintManager();
    TQBRHintManager(const TQBRHintManager&) = delete;
    TQBRHintManager& operator=(const TQBRHintManager&) = delete;

private:
    void ShowHint(std::string& HintStr, bool& CanShow, THintInfo& HintInfo);
    // The application's handler before this one: the IDE's.
    TShowHintEvent FOldOnShowHint;
};
