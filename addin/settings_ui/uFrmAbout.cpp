#include "settings_ui/uFrmAbout.h"

#include <algorithm>
#include <cmath>

#include "config/QBRConfig.h"
#include "config/QBRConfigHelpers.h"
#include "lifecycle/KDLSysUtils.h"
#include "lifecycle/QBRManager.h"
#include "web/lib/QBRWebPost.h"
#include "win/Messages.h"
#include "win/VirtualKeys.h"

QBR_IMPLEMENT_COMPONENT(TFrmAbout);

namespace {

TColor Mix(TColor a, TColor b, double t) {
    const auto channel = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return static_cast<TColor>(channel(a & 0xFF, b & 0xFF) | (channel((a >> 8) & 0xFF, (b >> 8) & 0xFF) << 8) |
                               (channel((a >> 16) & 0xFF, (b >> 16) & 0xFF) << 16));
}

}  // namespace

void PaintAboutArtwork(TBitmap& bitmap, int width, int height) {
    bitmap.SetSize(width, height);
    // Colours as BGR integers: a deep ink blue fading to slate, a river, a bridge and a quill.
    const TColor top = static_cast<TColor>(0x5A2A10);
    const TColor bottom = static_cast<TColor>(0x8C6A48);
    const TColor river = static_cast<TColor>(0xB08A50);
    const TColor arch = static_cast<TColor>(0xD8E4EC);
    const TColor quill = static_cast<TColor>(0xF4F8FA);
    const int waterLine = height * 3 / 4;
    const double cx = width * 0.86;
    const double radius = width * 0.11;
    for (int y = 0; y < height; ++y) {
        const double t = height > 1 ? static_cast<double>(y) / (height - 1) : 0;
        for (int x = 0; x < width; ++x) {
            TColor c = Mix(top, bottom, t);
            if (y >= waterLine) c = Mix(river, bottom, 0.5 + 0.5 * std::sin(x * 0.15 + y * 0.6));
            // The bridge: a ring's upper half standing on the water.
            const double d = std::hypot(x - cx, static_cast<double>(y - waterLine));
            if (y <= waterLine && d >= radius - 4 && d <= radius) c = arch;
            // The quill: a slim diagonal stroke over the bridge.
            const double along = (x - cx) + (waterLine - y);
            const double across = std::fabs((x - cx) - (waterLine - y) * 0.6 + radius * 0.2);
            if (along > 0 && along < radius * 2.2 && across < 2.5 - along / (radius * 1.2)) c = quill;
            bitmap.SetPixel(x, y, c);
        }
    }
}

TFrmAbout::TFrmAbout(TComponent* AOwner) : TQBRForm(AOwner, TFrmAbout::ClassInfo) {
    FindDesigned(imgAbout, "imgAbout");
    FindDesigned(LabelDescription, "LabelDescription");
    FindDesigned(lblIDE, "lblIDE");
    FindDesigned(lblVersion, "lblVersion");
    FindDesigned(lblEmail, "lblEmail");
    FindDesigned(lblWebSite, "lblWebSite");
    FindDesigned(lblOk, "lblOk");

    PaintAboutArtwork(*imgAbout->Picture(), ClientWidth(), ClientHeight());
    LabelDescription->SetCaption("Source Control Integration for Delphi and C++ Builder");
    lblVersion->SetCaption("Build: " + AddInVersion());
    lblIDE->SetCaption("IDE: " + StringReplace(IdeNameAndVersion, "\\", " ", rfReplaceAll));
    SetCaption("About Quillbridge " + ProductVersion);
    // The same addresses the web commands and the feedback forms use.
    lblEmail->SetCaption(SupportMailAddress);
    // A host setting with a user part or a path would make a link that looks like the maker's
    // and leads elsewhere: the maker's own site then.
    TQBRWebConfig web;
    lblWebSite->SetCaption(IsPlainWebHost(web.WebHost()) ? web.WebAddress("/")
                                                         : std::string("https://") + DefaultWebHost + "/");
}

TFrmAbout::~TFrmAbout() { SaveStateOnce(); }

void TFrmAbout::DeclareProperties(TPropertyBuilder<TFrmAbout>& p) {
    p.Method("FormKeyDown", &TFrmAbout::FormKeyDown);
    p.Method("lblEmailClick", &TFrmAbout::lblEmailClick);
    p.Method("lblWebSiteClick", &TFrmAbout::lblWebSiteClick);
    p.Method("lblOkClick", &TFrmAbout::lblOkClick);
}

void TFrmAbout::FormKeyDown(TObject*, WORD& Key, TShiftState) {
    if (Key != VK_RETURN && Key != VK_ESCAPE) return;
    Key = 0;
    SetModalResult(mrOk);
}

void TFrmAbout::lblEmailClick(TObject*) {
    TComPtr<IInterface> cursor = NewCursorRecall(crHourGlass);
    OpenDocument("mailto:" + lblEmail->Caption(), wmNoWait, 0);
}

void TFrmAbout::lblWebSiteClick(TObject*) {
    TComPtr<IInterface> cursor = NewCursorRecall(crHourGlass);
    OpenDocument(lblWebSite->Caption(), wmNoWait, 0);
}

void TFrmAbout::lblOkClick(TObject*) { SetModalResult(mrOk); }

void TFrmAbout::WndProc(TMessage& Message) {
    if (Message.Msg != WM_NCHITTEST) {
        TQBRForm::WndProc(Message);
        return;
    }
    TQBRForm::WndProc(Message);
    // Without a border the whole window is client area; every point but a link drags it.
    const TPoint at = ScreenToClient(TPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)));
    if (at.X < 0 || at.Y < 0 || at.X >= ClientWidth() || at.Y >= ClientHeight()) return;
    auto* label = dynamic_cast<TCustomLabel*>(ControlAtPos(at, false, true));
    Message.Result = label != nullptr && label->OnClick ? HTCLIENT : HTCAPTION;
}
