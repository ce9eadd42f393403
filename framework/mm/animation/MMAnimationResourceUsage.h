// What an animation does with the pictures and sounds its script names: the resource
// modes of animation molecules and their threads. Constants only.
#pragma once

#include <cstdint>

class MMAnimationResourceUsage {
  public:
    enum ResourceMode : int32_t {
        // The script's resources are referenced by whoever shows them, nothing more.
        RESOURCES_NONE = 0,
        // References taken while the animation exists.
        RESOURCES_WHILE_EXISTING = 1,
        // The same, and loaded at once.
        RESOURCES_LOADED = 2,
        // References taken only while the animation plays.
        RESOURCES_WHILE_PLAYING = 3
    };
};
