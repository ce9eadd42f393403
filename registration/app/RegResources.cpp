#include "registration/app/RegResources.h"

#include "registration/app/RegStrings.h"

#include <cstddef>

// Drawn at build time by tools/regbitmap.
extern const unsigned char registrationBitmap1135[];
extern const std::size_t registrationBitmap1135Size;

namespace {

constexpr DWORD dialogStyle =
    DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD child = WS_CHILD | WS_VISIBLE;

// Dialog 1267: how this computer reaches the Internet, and the server.
DialogTemplate connectionTypeDialog() {
    return DialogTemplate{
        "Product Registration",
        dialogStyle,
        8,
        "MS Sans Serif",
        0,
        0,
        220,
        130,
        {
            {DialogControlKind::GroupBox, 1268, "Connection type", child, 7, 7, 206, 66},
            {DialogControlKind::RadioButton, 1269, "Direct", child | WS_TABSTOP, 14, 19, 90, 10},
            {DialogControlKind::RadioButton, 1270, "Socks Server", child, 14, 32, 90, 10},
            {DialogControlKind::RadioButton, 1271, "HTTP Server", child, 14, 45, 90, 10},
            {DialogControlKind::RadioButton, 1272, "Autoproxy Server", child, 14, 58, 90, 10},
            {DialogControlKind::Static, 1273, "Server URL:", child, 7, 82, 60, 8},
            {DialogControlKind::Edit, 1274, "", child | WS_TABSTOP, 7, 92, 206, 12},
            {DialogControlKind::PushButton, IDOK, "OK", child | WS_TABSTOP | BS_DEFPUSHBUTTON, 107,
             110, 50, 14},
            {DialogControlKind::PushButton, IDCANCEL, "Cancel", child | WS_TABSTOP, 163, 110, 50,
             14},
        }};
}

// Dialog 1131: shown while the registration is being sent.
DialogTemplate waitDialog() {
    return DialogTemplate{"Product Registration",
                          dialogStyle,
                          8,
                          "MS Sans Serif",
                          0,
                          0,
                          190,
                          60,
                          {
                              {DialogControlKind::Static, 1162, "Making connection...please wait",
                               child, 10, 12, 170, 10},
                              {DialogControlKind::PushButton, IDC_WAIT_CANCEL, "Cancel",
                               child | WS_TABSTOP, 70, 36, 50, 14},
                          }};
}

} // namespace

ResourceModule& RegOwnResources() {
    static ResourceModule* module = [] {
        auto* own = new ResourceModule;
        own->setStrings(RegOwnStrings());
        const auto* picture = reinterpret_cast<const BYTE*>(registrationBitmap1135);
        own->addResource(2 /* RT_BITMAP */, IDB_WIZARD,
                         std::vector<BYTE>(picture, picture + registrationBitmap1135Size));
        own->addDialog(IDD_CONNECTION_TYPE, connectionTypeDialog());
        own->addDialog(IDD_WAIT, waitDialog());
        AddPageTemplates(*own);
        return own;
    }();
    return *module;
}
