// The one-time processor probe, the start-up step that installs the fast row copies, and
// the per-thread nesting of MMX sections (the MMX registers share the floating-point
// state, which is emptied when the outermost section closes). The probe and the set-up
// run on the main thread during framework start-up, before anything is drawn.
#pragma once

#include <cstdint>

// Whether the processor has MMX (and the vector copies built on it); probed once.
extern bool MMProcessorHasMMX;
// Whether the processor has AVX2 (and the wide blends built on it); probed once.
extern bool MMProcessorHasAVX2;
// Whether the fast copies are installed; read by every blit.
extern bool MMXInUse;

// Probes the processor on the first call; later calls do nothing.
void MMDetectProcessorFeatures();
// Probes and, with MMX, installs the fast forms of entries 0, 3, 72 and 75, and with AVX2
// as well the wide blends of entries 6 and 9.
void MMSetUpRowBlitters();
// Installs the fast forms (when the build has them and, for the wide blends, the processor
// too) or puts the portable ones back.
void MMInstallRowBlitters(bool fastCopies);

void MMEnterMMXSection();
void MMLeaveMMXSection();
// The calling thread's nesting level: 1 inside an MMX section, 0 outside.
int32_t MMMMXSectionLevel();
