/*
 * Critical sections kept as recursive mutexes inside the caller's own storage: a section must be
 * initialised before it is entered, and deleted only when no thread holds it.
 */
#include "platform/kernel/Threads.h"

#include <new>

namespace {
std::recursive_mutex& mutexOf(LPCRITICAL_SECTION section) {
    return *std::launder(reinterpret_cast<std::recursive_mutex*>(section->storage));
}
} // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
    new (section->storage) std::recursive_mutex;
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
    mutexOf(section).~recursive_mutex();
}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
    mutexOf(section).lock();
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
    mutexOf(section).unlock();
}
