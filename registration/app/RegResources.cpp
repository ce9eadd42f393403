/*
 * Builds the single resource module that holds the wizard's strings, pictures and dialog
 * templates, and returns that same object on each call. The first call fills it in one go: the
 * strings, then the bitmaps, then the connection-type and wait dialogs built here, and last the
 * other dialogs through AddPageTemplates. Later calls only return the reference.
 */
#include "registration/app/RegResources.h"

#include "registration/app/RegStrings.h"

#include <cstddef>

// Drawn at build time by tools/regbitmap.
extern const unsigned char registrationBitmap1135[], registrationBitmap1136[],
    registrationBitmap1137[], registrationBitmap1138[], registrationBitmap1500[];
// The arrays are declared without bounds, so sizeof cannot measure them here; each size has to be
// linked in beside its array.
extern const std::size_t registrationBitmap1135Size, registrationBitmap1136Size,
    registrationBitmap1137Size, registrationBitmap1138Size, registrationBitmap1500Size;

namespace {

// WS_VISIBLE is left out: DialogBox shows such a dialog by itself, but one created modeless stays
// hidden until its creator shows it.
constexpr DWORD dialogStyle =
    DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD child = WS_CHILD | WS_VISIBLE;

// The connection-type dialog: how this computer reaches the Internet, and the server.
DialogTemplate connectionTypeDialog() {
    // Only the first radio button is a tab stop, so Tab does not halt at each choice. The edit and
    // Cancel share a right edge at 213 (7 + 206 and 163 + 50).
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
            {DialogControlKind::GroupBox, IDC_CONNECTION_TYPE_GROUP, "Connection type", child, 7, 7,
             206, 66},
            {DialogControlKind::RadioButton, IDC_DIRECT, "Direct", child | WS_TABSTOP, 14, 19, 90,
             10},
            {DialogControlKind::RadioButton, IDC_SOCKS_SERVER, "Socks Server", child, 14, 32, 90,
             10},
            {DialogControlKind::RadioButton, IDC_HTTP_SERVER, "HTTP Server", child, 14, 45, 90, 10},
            {DialogControlKind::RadioButton, IDC_AUTOPROXY_SERVER, "Autoproxy Server", child, 14,
             58, 90, 10},
            {DialogControlKind::Static, IDC_SERVER_URL_LABEL, "Server URL:", child, 7, 82, 60, 8},
            {DialogControlKind::Edit, IDC_SERVER_URL, "", child | WS_TABSTOP, 7, 92, 206, 12},
            {DialogControlKind::PushButton, IDOK, "OK", child | WS_TABSTOP | BS_DEFPUSHBUTTON, 107,
             110, 50, 14},
            {DialogControlKind::PushButton, IDCANCEL, "Cancel", child | WS_TABSTOP, 163, 110, 50,
             14},
        }};
}

// The wait dialog: shown while the registration is being sent.
DialogTemplate waitDialog() {
    // Cancel has its own id, so Escape, which Windows reports as IDCANCEL, arrives as a different
    // command from a click on the button.
    return DialogTemplate{"Product Registration",
                          dialogStyle,
                          8,
                          "MS Sans Serif",
                          0,
                          0,
                          190,
                          60,
                          {
                              {DialogControlKind::Static, IDC_WAIT_TEXT,
                               "Making connection...please wait", child, 10, 12, 170, 10},
                              {DialogControlKind::PushButton, IDC_WAIT_CANCEL, "Cancel",
                               child | WS_TABSTOP, 70, 36, 50, 14},
                          }};
}

} // namespace

ResourceModule& RegOwnResources() {
    // The lambda runs once and must work through own: calling RegOwnResources inside it would
    // re-enter an unfinished initialisation. The module is never deleted, so references to it stay
    // valid during exit.
    static ResourceModule* module = [] {
        auto* own = new ResourceModule;
        own->setStrings(RegOwnStrings());
        const struct {
            WORD id;
            const unsigned char* bytes;
            std::size_t size;
        } pictures[] = {{IDB_WIZARD, registrationBitmap1135, registrationBitmap1135Size},
                        {IDB_HOME_BUSINESS, registrationBitmap1136, registrationBitmap1136Size},
                        {IDB_BANNER, registrationBitmap1137, registrationBitmap1137Size},
                        {IDI_WIZARD, registrationBitmap1138, registrationBitmap1138Size},
                        {IDB_SCHOOL, registrationBitmap1500, registrationBitmap1500Size}};
        // IDI_WIZARD is stored as type 2 like the others, so it has to be looked up as a bitmap,
        // not as an icon.
        for (const auto& picture : pictures)
            own->addResource(2 /* RT_BITMAP */, picture.id,
                             std::vector<BYTE>(picture.bytes, picture.bytes + picture.size));
        own->addDialog(IDD_CONNECTION_TYPE, connectionTypeDialog());
        own->addDialog(IDD_WAIT, waitDialog());
        // Leaves freeTextTitles at false, so this module's prefix and suffix are drop-down lists.
        AddPageTemplates(*own);
        return own;
    }();
    return *module;
}
