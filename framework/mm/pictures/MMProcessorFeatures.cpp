/*
 * Probes the processor once, fills the row blitter table with portable or fast routines to match,
 * and counts nested MMX sections per thread. MMSetUpRowBlitters runs the probe first and then the
 * installation. Sections must be entered and left in pairs on the same thread.
 */
#include "framework/mm/pictures/MMProcessorFeatures.h"

#include "framework/mm/pictures/MMRowBlitters.h"
#include "framework/mm/pictures/MMWideBlend.h"
#include "framework/mm/pictures/MMXCopy.h"

#if MM_HAVE_FAST_COPIES
#include <mmintrin.h>
#endif

bool MMProcessorHasMMX = false;
bool MMProcessorHasAVX2 = false;
bool MMXInUse = false;

namespace {

bool probed = false;

// Odd levels are MMX sections; nested sections are counted at their level.
struct MMXNesting {
    int32_t level = 0;
    uint32_t counters[4] = {};
};
thread_local MMXNesting nesting;

} // namespace

void MMDetectProcessorFeatures() {
    if (probed)
        return;
    MMProcessorHasMMX = false;
    MMProcessorHasAVX2 = false;
#if MM_HAVE_FAST_COPIES
    __builtin_cpu_init();
    MMProcessorHasMMX = __builtin_cpu_supports("mmx") && __builtin_cpu_supports("sse2");
    MMProcessorHasAVX2 = MMProcessorHasMMX && __builtin_cpu_supports("avx2");
#endif
    probed = true;
}

void MMInstallRowBlitters(bool fastCopies) {
    // Starting from the full portable table lets a call with false undo earlier fast entries.
    MMRowBlitterTable = MMPortableRowBlitters;
    MMXInUse = false;
#if MM_HAVE_FAST_COPIES
    if (!fastCopies)
        return;
    MMRowBlitterTable[0] = MMXRowCopy32;
    MMRowBlitterTable[3] = MMXRowCopyTransparent32;
    MMRowBlitterTable[72] = MMXRowCopy8;
    MMRowBlitterTable[75] = MMXRowCopyTransparent8;
    MMXInUse = true;
#if MM_HAVE_WIDE_BLENDS
    // Needed when this is called without the set-up step, as the AVX2 flag is false until the
    // probe has run.
    MMDetectProcessorFeatures();
    if (MMProcessorHasAVX2) {
        MMRowBlitterTable[6] = MMWideRowBlendPremultiplied32;
        MMRowBlitterTable[9] = MMWideRowBlend32;
    }
#endif
#else
    (void)fastCopies;
#endif
}

void MMSetUpRowBlitters() {
    MMDetectProcessorFeatures();
    MMInstallRowBlitters(MMProcessorHasMMX);
}

void MMEnterMMXSection() {
    // Two entries take the level to 1 and then its counter to 1. The first leave brings the
    // counter back to 0, and the second drops the level and empties the MMX state.
    if (nesting.level & 1) {
        ++nesting.counters[nesting.level];
    } else {
        ++nesting.level;
        nesting.counters[nesting.level] = 0;
    }
}

void MMLeaveMMXSection() {
    if (nesting.counters[nesting.level] != 0) {
        --nesting.counters[nesting.level];
        return;
    }
    --nesting.level;
#if MM_HAVE_FAST_COPIES
    _mm_empty();
#endif
}

int32_t MMMMXSectionLevel() {
    return nesting.level;
}
