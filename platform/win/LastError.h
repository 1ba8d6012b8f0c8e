#pragma once
// The calling thread's last error, as the Windows services of this layer set it. The codes are
// the system's error numbers (errno), so SysErrorMessage gives their text; a few Windows codes
// that have no system counterpart keep their Windows values.
#include <string>

#include "win/Messages.h"

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;

DWORD GetLastError();
void SetLastError(DWORD code);
// SysErrorMessage, with the Windows texts for the Windows-only codes above.
std::string WinErrorMessage(DWORD code);
