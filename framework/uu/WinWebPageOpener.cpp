#include "framework/uu/WebPageOpener.h"

#include "platform/kernel/MessageBoxHook.h"
#include "platform/kernel/WebPages.h"

#include <string>

bool WebPageOpener::findBrowser() {
    found_ = true;
    return found_;
}

namespace {

// The player asked for the page: say why nothing opens rather than ignore the click.
void sayNoBrowser(const std::string& address) {
    const std::string text = "The web page " + address +
                             " could not be opened, because no web browser could be started.";
    MessageBoxA(nullptr, text.c_str(), "Zentrivo", MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

bool WebPageOpener::openUrl(const char* address) {
    if (!found_ || !IsWebAddress(address))
        return false;
    // A browser that fails only after the wait is told of then, from the thread that
    // watches it, while the game goes on.
    const std::string page = address;
    if (OpenWebPage(address, [page] { sayNoBrowser(page); }))
        return true;
    sayNoBrowser(page);
    return false;
}
