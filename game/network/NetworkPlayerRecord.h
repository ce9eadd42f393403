// What each machine tells the other about its player before a network game: name, player
// index (-1 unset), single-try flag and game pack. Serialized as u16 name length, the name
// and a zero byte, u16 index, u8 flag, u32 pack id. A plain value.
#pragma once

#include "framework/uu/UUStream.h"

#include <cstdint>
#include <string>

constexpr uint16_t NETWORK_NAME_LIMIT = 255;

struct NetworkPlayerRecord {
    std::string name;
    int16_t playerIndex = -1;
    uint8_t singleTry = 0;
    uint32_t packId = 0;

    // False for a name over the limit (nothing written) or a failed write.
    bool write(UUWriter& writer) const;
    // False for a name over the limit, a missing terminating zero or a short read; the record
    // is then unchanged.
    bool read(UUReader& reader);
};
