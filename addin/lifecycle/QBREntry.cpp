// The library's one export, called by the IDE once after it has set its service globals.
#include "config/QBRConfigHelpers.h"
#include "lifecycle/QBRExpert.h"
#include "rtl/SysUtils.h"
#include "vcl/Forms.h"

extern "C" __attribute__((visibility("default"))) bool QBRENTRY(int, int, void (**terminate)(), int) {
    try {
        // Without a place for the terminate routine nothing could release the add-in again.
        if (terminate == nullptr) throw Exception("The IDE gave no place for the terminate routine");
        InitProductStrings();
        RegisterExpert();
        *terminate = DoneExpert;
        return true;
    } catch (...) {
        if (Application != nullptr) Application->HandleException(nullptr);
        return false;
    }
}
