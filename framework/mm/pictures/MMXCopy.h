// The fast row copies of the 1:1 opaque and colour-keyed rows between images of the same
// format, with 16-byte vector moves. They give exactly the results of the portable rows.
// Built on x86 only; any thread.
#pragma once

#include "framework/mm/pictures/MMImageDescription.h"

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#define MM_HAVE_FAST_COPIES 1

// Copies n bytes: up to an aligned destination in one 16-byte move, 64-byte blocks, the
// rest.
void MMXCopy(void* destination, const void* source, int32_t n);
// Copies blockCount blocks of 64 bytes to a 16-byte aligned destination.
void MMXCopyBlocks(void* destination, const void* source, int32_t blockCount);
// Copies the n bytes whose source byte is not 0 (index 0 is transparent).
void MMXCopyTransparent8(void* destination, const void* source, int32_t n);
// Copies the n 32-bit pixels whose transparency byte is below 255.
void MMXCopyTransparent32(void* destination, const void* source, int32_t n);

// The same as row functions (width from the request).
void MMXRowCopy32(const uint8_t* source, uint8_t* destination, const MMBlitRequest& request);
void MMXRowCopyTransparent32(const uint8_t* source, uint8_t* destination,
                             const MMBlitRequest& request);
void MMXRowCopy8(const uint8_t* source, uint8_t* destination, const MMBlitRequest& request);
void MMXRowCopyTransparent8(const uint8_t* source, uint8_t* destination,
                            const MMBlitRequest& request);
#else
#define MM_HAVE_FAST_COPIES 0
#endif
