#pragma once
// The providers' information, warnings and errors, copied into the IDE's message view in a group
// of the add-in's own. A text is posted to a hidden window and written on a later turn of the
// IDE's message loop, after the provider call that produced it has returned.
#include <string>

#include "com/Interface.h"
#include "lifecycle/KDLSysUtils.h"
#include "model/QBRTypes.h"
#include "vcl/Controls.h"

// The log's message; its first parameter is a zero-terminated copy of the text.
constexpr UINT QBRMsgLogMessage = 1280;

// The group of the message view the texts go to.
inline const char* const MsgLogGroupName = "Quillbridge";

class TQBRMsgLogImpl : public TInterfaced<IQBRMsgLog> {
public:
    // Applies the options at once.
    TQBRMsgLogImpl();
    // Clears the provider-message hook; texts posted and not yet written are lost.
    ~TQBRMsgLogImpl() override;
    TQBRMsgLogImpl(const TQBRMsgLogImpl&) = delete;
    TQBRMsgLogImpl& operator=(const TQBRMsgLogImpl&) = delete;

    // IQBRMsgLog: with ShowProviderMessages on, the provider context's messages come here.
    void ApplyOptions() override;

    // Trims the text, turns tabs into two spaces and, unless nothing is left, posts it.
    void LogProviderMessage(const std::string& text);

    HWND Window() const { return FWindow; }

private:
    void WndProc(TMessage& message);
    static void WriteLine(const std::string& line);

    HWND FWindow = nullptr;
    DWORD FThread = 0;
    // The texts posted and not yet written.
    TPostedTexts FTexts;
};

// The text as it is posted: trimmed of blanks and control characters, tabs as two spaces; empty
// when nothing is to be written.
std::string MsgLogText(const std::string& text);
