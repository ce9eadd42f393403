// Streaming input of the compressed-sound decoder: a ring buffer fed by each
// call, frames found by their sync word. Used by the decoder's frame driver on
// the thread that owns the handle.
#pragma once

#include <cstdint>

#include "sounddecoder/CSDDecoderState.h"

namespace csd {

int32_t streamDecode(CSDState& s, uint32_t frames, uint8_t* input, uint32_t inputBytes,
                     uint8_t* output, uint32_t capacity, uint32_t* outputBytes,
                     CSDDecodeStatus* status);

} // namespace csd
