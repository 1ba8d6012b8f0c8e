#include "ide/QBRGlobalComponents.h"

#include "rtl/SysUtils.h"
#include "vcl/FormResource.h"

QBR_IMPLEMENT_CLASS(TQBRGlobalComps);

// The form texts of the add-in; registered before the first module is read.
void QbrEmbeddedResources_qbr_addin_core();

namespace {

TQBRGlobalComps* Comps = nullptr;

const TClassInfo& CompsResourceClass() {
    QbrEmbeddedResources_qbr_addin_core();
    return TQBRGlobalComps::ClassInfo;
}

}  // namespace

TQBRGlobalComps::TQBRGlobalComps(TComponent* AOwner) : TDataModule(AOwner, CompsResourceClass()) {
    FimglImages = dynamic_cast<TImageList*>(FindComponent("imglImages"));
    if (FimglImages == nullptr) throw EComponentError("The shared images have no component imglImages");
}

TQBRGlobalComps::~TQBRGlobalComps() {
    if (Comps == this) Comps = nullptr;
}

void TQBRGlobalComps::DeclareProperties(TPropertyBuilder<TQBRGlobalComps>&) {}

TQBRGlobalComps* GlobalComps() {
    if (Comps == nullptr) {
        auto* comps = new TQBRGlobalComps(nullptr);
        comps->AfterConstruction();
        Comps = comps;
    }
    return Comps;
}

void FreeGlobalComps() { delete Comps; }

int StatusImageIndex(int statusClass) {
    switch (statusClass) {
    case 0: return 7;
    case 1: return 8;
    case 2: return 9;
    default: return 6;
    }
}
