#include "framework/al/ALUserThread.h"

ALUserThread::ALUserThread() {
    DWORD id = 0;
    handle_ = CreateThread(nullptr, 0, &ALUserThreadEntry, this, CREATE_SUSPENDED, &id);
    threadId_ = handle_ ? id : 0;
}

ALUserThread::~ALUserThread() {
    if (handle_)
        CloseHandle(handle_);
}

void ALUserThread::resume() {
    started_ = true;
    if (handle_)
        ResumeThread(handle_);
}

void ALUserThread::waitForEnd() {
    if (handle_)
        WaitForSingleObject(handle_, INFINITE);
}

DWORD ALUserThreadEntry(LPVOID object) {
    auto* self = static_cast<ALUserThread*>(object);
    if (ALCurrentThreadSlot != TLS_OUT_OF_INDEXES)
        TlsSetValue(ALCurrentThreadSlot, static_cast<ALThread*>(self));
    // The id was recorded when the thread was made; it is the one this thread reports.
    self->run();
    return 0;
}
