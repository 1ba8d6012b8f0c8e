#include "ProjPathDialog.h"

SCCRTN RunProjPathDialog(TLocalSccContext&, HWND, char*, char*, char*, char*, BOOL, BOOL*) {
    return SCC_E_OPNOTSUPPORTED;
}
