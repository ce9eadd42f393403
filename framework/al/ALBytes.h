// Byte copies and byte-order swaps of buffers, used by the stream readers,
// the picture and sound loaders and the ring buffer. Any thread; owns nothing.
#pragma once

#include <cstdint>

// Copies count bytes forward (no overlap handling); a count of 0 or less copies nothing.
void ALCopyBytes(void* destination, const void* source, int32_t count);

// Copies byteCount / 2 16-bit units, swapping the two bytes of each; an odd last byte is
// not copied.
void ALSwap16Copy(void* destination, const void* source, int32_t byteCount);

// Swaps the bytes of unitCount 16-bit units in place.
void ALSwap16(void* buffer, int32_t unitCount);

// Reverses the bytes of unitCount 32-bit units in place.
void ALSwap32(void* buffer, int32_t unitCount);
