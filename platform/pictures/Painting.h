#pragma once
// What the window pictures and the control painter share inside this folder.
#include <string>
#include <vector>

#include "pictures/PictureSurface.h"

class TCanvas;
class TControl;
class TCustomForm;

// Plays a recording canvas back; image-list images are found by name from the context control.
void ReplayCanvas(TPictureSurface& surface, const TCanvas& canvas, const TControl& context);
// The form's client area with its controls, at the surface's origin.
void PaintClientArea(TPictureSurface& surface, TCustomForm& form);
// A push button in rect: the default (or focused) one has a dark frame, the focused one a focus mark.
void PaintButtonFace(TPictureSurface& surface, const TRect& rect, const std::string& caption, const TFontState& font,
                     bool isDefault, bool focused, bool enabled);
// The classic MS Sans Serif 8 of dialogs.
TFontState DialogFont(bool bold = false);
// The parts of a text between separators ("\r" before a "\n" dropped); one empty part for "".
std::vector<std::string> SplitAt(const std::string& text, char separator);
// The lines of a paragraph broken at spaces so that each fits width (a longer word stands alone).
std::vector<std::string> WrapWords(const TPictureSurface& surface, const std::string& paragraph, const TFontState& font,
                                   int width, bool prefix = false);
