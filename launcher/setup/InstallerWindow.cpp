#include "launcher/setup/InstallerWindow.h"

#include "launcher/setup/Installation.h"
#include "platform/dialog/ProgressWindow.h"

#include <thread>

bool InstallShowingWindow(Installation& installation) {
    ProgressWindow window("Zentrivo Setup", "Copying Zentrivo's files to your computer...");
    bool installed = false;
    // The window lives until the thread has ended, and it cannot be closed
    // before the thread's last call has reached it.
    std::thread worker([&] {
        installed = installation.install([&window](std::uintmax_t copied, std::uintmax_t total) {
            window.showProgress(copied, total);
        });
        if (installed)
            window.showDone("Zentrivo is installed in " + installation.target().string() +
                            ".\n\nTo play, start the launcher again and choose Play.");
        else
            window.showFailed("Zentrivo could not be installed: " + installation.failure() + ".");
    });
    window.run();
    worker.join();
    return installed;
}
