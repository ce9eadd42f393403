/*
 * Keeps each thread's ALThread pointer in a thread-local slot that exists only while an
 * ALMainThread object lives.
 */
#include "framework/al/ALThread.h"

DWORD ALCurrentThreadSlot = TLS_OUT_OF_INDEXES;

ALThread* ALCurrentThread() {
    if (ALCurrentThreadSlot == TLS_OUT_OF_INDEXES)
        return nullptr;
    return static_cast<ALThread*>(TlsGetValue(ALCurrentThreadSlot));
}

ALMainThread::ALMainThread() {
    ALCurrentThreadSlot = TlsAlloc();
    // The cast stores the address of the ALThread base, the exact type ALCurrentThread() casts the
    // void pointer back to.
    if (ALCurrentThreadSlot != TLS_OUT_OF_INDEXES)
        TlsSetValue(ALCurrentThreadSlot, static_cast<ALThread*>(this));
    threadId_ = GetCurrentThreadId();
}

ALMainThread::~ALMainThread() {
    if (ALCurrentThreadSlot != TLS_OUT_OF_INDEXES)
        TlsFree(ALCurrentThreadSlot);
    ALCurrentThreadSlot = TLS_OUT_OF_INDEXES;
}
