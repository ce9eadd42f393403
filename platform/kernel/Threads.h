// Threads, waits, sleeping, recursive critical sections, events and
// thread-local slots, under the Windows names and values the framework uses.
// Every function may be called from any thread.
#pragma once

#include "platform/kernel/WinTypes.h"

#include <mutex>

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// Threads. The thread is made by CreateThread, with a stack of at least the
// size asked; when it cannot be made, CreateThread returns null. A thread
// made with CREATE_SUSPENDED runs its routine only after ResumeThread; one
// that is never resumed never runs it. Closing a thread's handle neither
// waits for nor stops it.
constexpr DWORD CREATE_SUSPENDED = 0x4;
using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);

HANDLE CreateThread(LPSECURITY_ATTRIBUTES security, std::size_t stackSize,
                    LPTHREAD_START_ROUTINE routine, LPVOID parameter, DWORD flags,
                    LPDWORD threadId);
// The previous suspend count: 1 when this call let the thread run, 0 when it
// already ran; (DWORD)-1 on a bad handle.
DWORD ResumeThread(HANDLE thread);
// A small number unique to the calling thread for the life of the process.
DWORD GetCurrentThreadId();

// Threads are signalled once their routine has returned, events while set.
// A thread that a wait service serves goes on serving while it waits.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// Sleep(0) gives up the rest of the time slice. A thread that a wait service
// serves goes on serving while it sleeps.
void Sleep(DWORD milliseconds);

// Work a thread goes on doing while it waits or sleeps. The window layer
// installs one for its main thread, so that while the main thread waits for
// another thread it still runs what that thread asks of the display (a
// message box, a window), and no wait deadlocks on them.
class WaitService {
  public:
    virtual ~WaitService() = default;
    // True when the calling thread must go on serving while it waits.
    virtual bool servesCurrentThread() = 0;
    // Does the work waiting now; returns at once when there is none.
    virtual void serve() = 0;
    // Installs the service (not owned; it must live to the end of the process).
    static void install(WaitService* service);
};

// A critical section may be entered again by the thread that holds it; it is
// free once left as often as it was entered.
struct CRITICAL_SECTION {
    alignas(std::recursive_mutex) unsigned char storage[sizeof(std::recursive_mutex)];
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);

// Events. A manual-reset event stays set, releasing every waiter, until
// ResetEvent; an auto-reset event releases one waiter and resets itself.
// Names are not supported: every event is private to the process.
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState,
                    LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// Thread-local slots: every thread sees 0 in a newly allocated slot.
constexpr DWORD TLS_OUT_OF_INDEXES = 0xFFFFFFFF;
DWORD TlsAlloc();
BOOL TlsFree(DWORD index);
LPVOID TlsGetValue(DWORD index);
BOOL TlsSetValue(DWORD index, LPVOID value);
