// The row kinds of an animation script. Every row starts with its u16 kind at byte 0;
// its values follow from byte 2. Kinds 0 to 4 form the header; the instruction stream
// starts at the first frame row and holds kinds 5 to 15. Constants only.
#pragma once

#include <cstdint>

enum MMAnimationRowKind : uint16_t {
    MM_ANIMATION_NAME = 0,             // i32 text offset
    MM_ANIMATION_PICTURE_CHANNELS = 1, // u16 count
    MM_ANIMATION_SOUND_CHANNELS = 2,   // u16 count
    MM_ANIMATION_CATCH_UP = 3,         // u16 flag
    MM_ANIMATION_ENCLOSURE_LAYER = 4,  // u16 layer
    MM_ANIMATION_FRAME = 5,            // i16 label, duration (ms), loop frames, loop count
    MM_ANIMATION_PLACE_CHANNEL = 6,    // i16 channel, layer, x, y
    MM_ANIMATION_SET_PICTURE = 7,      // i32 picture id
    MM_ANIMATION_SELECT_SOUND = 8,     // i16 channel, keep, loop, unused
    MM_ANIMATION_PLAY_SOUND = 9,       // i32 sound id
    MM_ANIMATION_POST_COMMAND = 10,    // i16 command id
    MM_ANIMATION_GOTO = 11,            // i16 label
    MM_ANIMATION_GOTO_IF_SILENT = 12,  // i16 sound channel, label
    MM_ANIMATION_RESYNC = 13,          // u16 flag
    MM_ANIMATION_CUSTOM = 14,          // four i16, no effect
    MM_ANIMATION_ENCLOSURE_BOX = 15    // i16 left, top, right, bottom
};
