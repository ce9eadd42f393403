#include "framework/mm/sound/MMLipSyncData.h"

#include <cstddef>

int32_t MMLipSyncData::getLevel(int32_t milliseconds) const {
    int32_t index = milliseconds / 40; // toward zero: -39 still reads the first level
    if (index < 0 || index >= count())
        return 0;
    return levels_[static_cast<std::size_t>(index)];
}
