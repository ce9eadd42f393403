// State ids in test messages and in gtest's output of a failed comparison: their number.
#pragma once

#include "game/events/StateId.h"

#include <ostream>

inline std::ostream& operator<<(std::ostream& out, StateId id) {
    return out << id.value();
}
template <StateIdEnum Id> std::ostream& operator<<(std::ostream& out, Id id) {
    return out << StateId(id);
}
