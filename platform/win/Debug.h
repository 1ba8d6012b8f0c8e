#pragma once
// Debugger output. Every text is kept in a capture that tests can read, and also written to
// standard error when QBR_DEBUG_STDERR=1 or SetDebugToStderr(true) asks for it.
#include <string>

void OutputDebugString(const std::string& text);
// Everything written since the last clear, texts joined as they came.
std::string DebugCapture();
void ClearDebugCapture();
// Overrides QBR_DEBUG_STDERR for this process.
void SetDebugToStderr(bool on);
