// setup [FOLDER]
// The installer that the launcher starts from its own folder. It installs
// Zentrivo from that folder into FOLDER, by default
// ${XDG_DATA_HOME:-~/.local/share}/zentrivo/game, and says where on standard
// output (or why not on standard error, ending with status 1). With a display
// (DISPLAY or WAYLAND_DISPLAY set) it also shows the copying and its result
// in a window; without one, as from a script or in CI, it only prints.
#include "launcher/setup/Installation.h"
#include "launcher/setup/InstallerWindow.h"
#include "platform/dialog/QtApplication.h"

#include <cstdio>
#include <cstdlib>

namespace {

bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value != nullptr && *value != 0)
            return true;
    return false;
}

bool installShowingWindow(Installation& installation) {
    // Qt sees no argument of ours, so a folder's name is never taken for one of its options.
    QtApplication::ensure("setup");
    return InstallShowingWindow(installation);
}

} // namespace

int main(int argc, char** argv) {
    std::error_code error;
    std::filesystem::path own =
        std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    Installation installation(own, argc > 1 && *argv[1] != 0 ? std::filesystem::path(argv[1])
                                                             : DefaultInstallFolder());
    bool installed = hasDisplay() ? installShowingWindow(installation) : installation.install();
    if (installed)
        std::printf("Zentrivo is installed in %s\n", installation.target().c_str());
    else
        std::fprintf(stderr, "setup: %s\n", installation.failure().c_str());
    return installed ? 0 : 1;
}
