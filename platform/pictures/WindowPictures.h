#pragma once
// Pictures of windows as a person sees them: forms with their frame, caption, main menu and
// every control painted from its own state (and, for controls that paint themselves, from what
// their recording canvas holds), message boxes, input boxes, file and folder dialogs and tracked
// pop-up menus. A picture is a stack of windows placed at their screen positions, drawn back to
// front: one window alone, or the whole IDE with the dialog waiting in front of it.
#include <string>
#include <vector>

#include "pictures/PictureSurface.h"
#include "vcl/Forms.h"
#include "vcl/Presenter.h"

class TWindowPicture {
public:
    // The windows are drawn in the order added; each one covers those before it.
    void AddForm(TCustomForm& form);
    // Shown forms of the screen, the least recently active first (the front one last).
    void AddShownForms();
    // Boxes and dialogs are centred over what was added before them (else over the screen).
    void AddMessageBox(const MSGBOXPARAMS& params);
    void AddInputQuery(const std::string& caption, const std::string& prompt, const std::string& value);
    void AddOpenFile(const TOpenFileParams& params);
    void AddBrowseFolder(const TBrowseFolderParams& params);
    // At the request's screen position.
    void AddPopupMenu(const TPopupMenuRequest& request);
    bool Empty() const { return FLayers.empty(); }

    // The picture of every window, cut to the area they cover (the desktop colour between them).
    TPictureSurface Render() const;
    void SavePng(const std::string& fileName) const { Render().SavePng(fileName); }

    // The space a form's frame, caption and menu bar take around its client area.
    static TRect FrameMargins(const TCustomForm& form);

private:
    enum TKind { lkForm, lkBox, lkInput, lkOpenFile, lkFolder, lkMenu };
    struct TLayer {
        TKind Kind = lkForm;
        TCustomForm* Form = nullptr;
        MSGBOXPARAMS Box;
        std::string Caption, Prompt, Value;
        TOpenFileParams OpenFile;
        TBrowseFolderParams Folder;
        TPopupMenuRequest Menu;
        TRect Bounds;  // screen
    };
    TRect Covered() const;
    void Centre(TLayer& layer, TSize size);
    std::vector<TLayer> FLayers;
};

// One control and its children, at the surface's origin (the control's top-left corner).
void PaintControl(TPictureSurface& surface, TControl& control);
