#pragma once
// SccGetProjPath: choose or create a repository file and a project in it.
#include "LocalScc.h"

SCCRTN RunProjPathDialog(TLocalSccContext& ctx, HWND owner, char* user, char* projName, char* localPath,
                         char* auxProjPath, BOOL allowChangePath, BOOL* isNew);
