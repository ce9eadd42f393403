// Offscreen surfaces owned by tests: released, then deleted, when they go out of scope.
#pragma once

#include "framework/mm/pictures/MMReleaseAndDelete.h"
#include "framework/mm/pictures/WinMMOffscreenSurface.h"

#include <memory>

struct MMReleasingDeleter {
    void operator()(WinMMOffscreenSurface* surface) const { MMReleaseAndDelete(surface); }
};
using MMTestSurface = std::unique_ptr<WinMMOffscreenSurface, MMReleasingDeleter>;
