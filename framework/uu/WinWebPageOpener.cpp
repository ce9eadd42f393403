#include "framework/uu/WebPageOpener.h"

#include "platform/kernel/WebPages.h"

bool WebPageOpener::findBrowser() {
    found_ = true;
    return found_;
}

bool WebPageOpener::openUrl(const char* address) {
    return found_ && address && OpenWebPage(address);
}
