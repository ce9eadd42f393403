#include "framework/uu/WebPageOpener.h"

#include "platform/kernel/MessageBoxHook.h"
#include "platform/kernel/WebPages.h"

#include <string>

bool WebPageOpener::findBrowser() {
    found_ = true;
    return found_;
}

bool WebPageOpener::openUrl(const char* address) {
    if (!found_ || !IsWebAddress(address))
        return false;
    if (OpenWebPage(address))
        return true;
    // The player asked for the page: say why nothing opens rather than ignore the click.
    std::string text = std::string("The web page ") + address +
                       " could not be opened, because no web browser could be started.";
    MessageBoxA(nullptr, text.c_str(), "Zentrivo", MB_OK | MB_ICONEXCLAMATION);
    return false;
}
