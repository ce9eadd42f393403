// The millisecond clock behind the framework's time: monotonic, process-wide,
// safe from any thread.
#pragma once

#include "platform/kernel/WinTypes.h"

// Milliseconds of CLOCK_MONOTONIC counted from the process's first reading,
// which is 1000, never 0; wraps modulo 2^32.
DWORD timeGetTime();
