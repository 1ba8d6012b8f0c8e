#pragma once
// The about box: the product's picture with the description, the IDE, the build of the loaded
// add-in file and the maker's addresses. Borderless: it is dragged by any point that is not a
// link, and OK, Enter or Escape close it.
//
// Created with NewForm<TFrmAbout>(nullptr), shown modally, freed by the caller.
#include "settings_ui/uQBRForm.h"
#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"

class TFrmAbout : public TQBRForm {
    QBR_CLASS(TFrmAbout, TQBRForm)
public:
    explicit TFrmAbout(TComponent* AOwner);
    ~TFrmAbout() override;
    static void DeclareProperties(TPropertyBuilder<TFrmAbout>& p);

    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void lblEmailClick(TObject* Sender);
    void lblWebSiteClick(TObject* Sender);
    void lblOkClick(TObject* Sender);

    TImage* imgAbout = nullptr;
    TLabel* LabelDescription = nullptr;
    TLabel* lblIDE = nullptr;
    TLabel* lblVersion = nullptr;
    TLabel* lblEmail = nullptr;
    TLabel* lblWebSite = nullptr;
    TLabel* lblOk = nullptr;

protected:
    void WndProc(TMessage& Message) override;
};

// The about box's picture, drawn here rather than kept as a file.
void PaintAboutArtwork(TBitmap& bitmap, int width, int height);
