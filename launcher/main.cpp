// The launcher program: its resources, Qt message boxes, then WinMain. It
// takes no command-line options.
#include "launcher/Launcher.h"
#include "launcher/LauncherResources.h"
#include "platform/dialog/QtMessageBox.h"

int main() {
    ResourceModule resources;
    AddLauncherResources(resources);
    QtMessageBox boxes;
    MessageBoxHook::install(&boxes);
    char noOptions[] = "";
    int result = WinMain(resources.instance(), nullptr, noOptions, SW_SHOWNORMAL);
    MessageBoxHook::install(nullptr);
    return result;
}
