// A provider library that lacks entry points. Built twice: without SPARSE_INIT_AND_OPEN it
// exports none of the 23; with it only SccInitialize and SccOpenProject, which fill every buffer
// to its last character without the terminating zero.
#include <cstring>

#include "sccapi/SccApi.h"

extern "C" SCC_EXPORT int NotAnSccEntryPoint() { return 0; }

#ifdef SPARSE_INIT_AND_OPEN

namespace {
int TheContext;
}

extern "C" {

SCCRTN SccInitialize(void** context, HWND, const char*, char* sccName, SccLong* sccCaps, char* auxPathLabel,
                     SccLong* checkoutCommentLen, SccLong* commentLen) {
    *context = &TheContext;
    std::memset(sccName, 'N', SCC_NAME_LEN + 1);
    std::memset(auxPathLabel, 'L', SCC_AUXLABEL_LEN + 1);
    *sccCaps = SCC_CAP_GETCOMMANDOPTIONS | SCC_CAP_TEXTOUT;
    *checkoutCommentLen = 10;
    *commentLen = 20;
    return SCC_OK;
}

SCCRTN SccOpenProject(void*, HWND, char* user, const char*, const char*, char* auxProjPath, const char*,
                      SccTextOutProc, SccLong) {
    std::memset(user, 'U', SCC_USER_LEN + 1);
    std::memset(auxProjPath, 'A', SCC_PRJPATH_LEN + 1);
    return SCC_OK;
}

}  // extern "C"

#endif
