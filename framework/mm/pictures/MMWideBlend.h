// The 1:1 rows of modes 2 and 3 from 32 bits into 32 bits with 256-bit vectors, eight
// pixels at a time, for processors with AVX2. They give exactly the results of the portable
// rows. Built on x86 only; chosen at run time; any thread.
#pragma once

#include "framework/mm/pictures/MMImageDescription.h"

#if defined(__x86_64__) || defined(__i386__)
#define MM_HAVE_WIDE_BLENDS 1

void MMWideRowBlendPremultiplied32(const uint8_t* source, uint8_t* destination,
                                   const MMBlitRequest& request);
void MMWideRowBlend32(const uint8_t* source, uint8_t* destination, const MMBlitRequest& request);
#else
#define MM_HAVE_WIDE_BLENDS 0
#endif
