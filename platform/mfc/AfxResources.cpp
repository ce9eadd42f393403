/*
 * Keeps one process-wide module handle in an atomic, null until first set.
 */
#include "platform/mfc/AfxResources.h"

#include <atomic>

namespace {
std::atomic<HINSTANCE> resourceModule{nullptr};
}

HINSTANCE AfxGetResourceHandle() {
    return resourceModule.load();
}

void AfxSetResourceHandle(HINSTANCE module) {
    resourceModule.store(module);
}
