// The board of the match request target: small, so that a client's share of it is within
// the reach of an input.
#pragma once

#include <cstddef>

constexpr size_t FUZZ_BOARD_LIMIT = 16;
