#pragma once
// The shared image module: one image list for the editor's local submenu and the file-list
// dialogs, and the image of each status class in it. Made on first use; the add-in's termination
// frees it.
#include "vcl/Forms.h"
#include "vcl/ImgList.h"

class TQBRGlobalComps : public TDataModule {
    QBR_CLASS(TQBRGlobalComps, TDataModule)
public:
    explicit TQBRGlobalComps(TComponent* AOwner);
    ~TQBRGlobalComps() override;
    static void DeclareProperties(TPropertyBuilder<TQBRGlobalComps>& p);

    // 17 images of 16 x 16: 0 Get, 1 Check Out, 2 Check In, 3 Undo Check Out, 4 Add, 6 to 9 the
    // statuses (StatusImageIndex), 14 Show Difference, 15 and 16 the sort arrows.
    TImageList* imglImages() const { return FimglImages; }

private:
    TImageList* FimglImages = nullptr;
};

// The one module, made (without owner) at the first call.
TQBRGlobalComps* GlobalComps();
// Frees the module; the next GlobalComps makes a new one.
void FreeGlobalComps();

// The image of a status class: 0 checked in, 1 checked out by another user, 2 checked out by the
// user, anything else not controlled.
int StatusImageIndex(int statusClass);

// The shared images' fixed places.
constexpr int SortDescendImage = 15;
constexpr int SortAscendImage = 16;
