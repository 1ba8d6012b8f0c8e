#include "ide/QBRMsgLogImpl.h"

#include <optional>

#include "config/QBRConfig.h"
#include "ide/IDEHelpers.h"
#include "lifecycle/KDLSysUtils.h"
#include "rtl/Classes.h"
#include "rtl/SysUtils.h"
#include "scc/SccContext.h"
#include "win/Messages.h"
#include "win/Windows.h"

std::string MsgLogText(const std::string& text) {
    return StringReplace(Trim(text), "\t", "  ", rfReplaceAll);
}

TQBRMsgLogImpl::TQBRMsgLogImpl() : FThread(GetCurrentThreadId()) {
    FWindow = AllocateHWnd([this](TMessage& message) { WndProc(message); });
    ApplyOptions();
}

TQBRMsgLogImpl::~TQBRMsgLogImpl() {
    SccMessageHook = nullptr;
    DeallocateHWnd(FWindow);
}

void TQBRMsgLogImpl::ApplyOptions() {
    if (GlobalConfig != nullptr && GlobalConfig->Options()->ShowProviderMessages())
        SccMessageHook = [this](const std::string& text) { LogProviderMessage(text); };
    else
        SccMessageHook = nullptr;
}

void TQBRMsgLogImpl::LogProviderMessage(const std::string& text) {
    const std::string line = MsgLogText(text);
    if (!line.empty()) FTexts.Post(FWindow, QBRMsgLogMessage, line, false);
}

void TQBRMsgLogImpl::WndProc(TMessage& message) {
    if (message.Msg != QBRMsgLogMessage) {
        message.Result = DefWindowProc(FWindow, message.Msg, message.WParam, message.LParam);
        return;
    }
    try {
        Assert(GetCurrentThreadId() == FThread, "QBRMsgLogImpl", __LINE__);
        // Only a block this log made is taken (and freed).
        std::optional<std::string> text = FTexts.Take(static_cast<std::uintptr_t>(message.WParam));
        if (!text) return;
        TStringList lines;
        lines.SetText(*text);
        for (int i = 0; i < lines.Count(); ++i) WriteLine(lines[i]);
    } catch (...) {
        HandleCurrentException();
    }
}

void TQBRMsgLogImpl::WriteLine(const std::string& line) {
    TComPtr<IOTAMessageServices> messages = TIDE::MessageServices();
    if (!messages) return;
    TComPtr<IOTAMessageGroup> group = messages->GetGroup(MsgLogGroupName);
    if (!group) group = messages->AddMessageGroup(MsgLogGroupName);
    messages->AddTitleMessage(line, group.Get());
}
