/*
 * Registers the launcher's two dialogs and its picture in a resource module under the ids from the
 * header. Both dialogs come from one template function and differ in size, button positions and
 * the first button's text. Their button ids are the ones LauncherDialogProc tests for.
 */
#include "launcher/LauncherResources.h"

#include "platform/dialog/WinResources.h"

#include <cstddef>

// Drawn at build time by tools/launcherbitmap.
extern const unsigned char launcherBitmap113[];
// The array is declared without a bound, so sizeof cannot give its length and it needs a symbol of
// its own.
extern const std::size_t launcherBitmap113Size;

namespace {

constexpr DWORD dialogStyle =
    DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD buttonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// Positions and sizes are in dialog units. LauncherDialogProc later moves the buttons and resizes
// the window, but keeps the button sizes given here.
DialogTemplate launcherDialog(int width, int height, const char* action, int y, int actionX,
                              int exitX) {
    return DialogTemplate{"Zentrivo Launcher",
                          dialogStyle,
                          8,
                          "MS Sans Serif",
                          0,
                          0,
                          width,
                          height,
                          {
                              {DialogControlKind::PushButton, IDC_LAUNCH, action,
                               buttonStyle | BS_DEFPUSHBUTTON, actionX, y, 50, 14},
                              {DialogControlKind::PushButton, IDC_EXIT, "Exit",
                               buttonStyle | BS_PUSHBUTTON, exitX, y, 50, 14},
                          }};
}

} // namespace

void AddLauncherResources(ResourceModule& module) {
    module.addDialog(IDD_NOT_INSTALLED, launcherDialog(170, 42, "Install", 13, 26, 92));
    module.addDialog(IDD_INSTALLED, launcherDialog(205, 40, "Play", 19, 45, 111));
    const auto* picture = reinterpret_cast<const BYTE*>(launcherBitmap113);
    module.addResource(2 /* RT_BITMAP */, IDB_LAUNCHER,
                       std::vector<BYTE>(picture, picture + launcherBitmap113Size));
}
