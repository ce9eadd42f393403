/*
 * Wraps a Win32 critical section, so the owning thread may enter again and must leave once per
 * enter.
 */
#include "framework/al/ALCriticalSection.h"

ALCriticalSection::ALCriticalSection() {
    InitializeCriticalSection(&section_);
}

ALCriticalSection::~ALCriticalSection() {
    DeleteCriticalSection(&section_);
}

void ALCriticalSection::enter() {
    EnterCriticalSection(&section_);
}

void ALCriticalSection::leave() {
    LeaveCriticalSection(&section_);
}
