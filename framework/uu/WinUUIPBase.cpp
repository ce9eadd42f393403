/*
 * Counts the living socket objects under a lock, starting Windows Sockets with the first and
 * cleaning up with the last.
 */
#include "framework/uu/UUIPBase.h"

#include "platform/net/WinSock.h"

#include <mutex>

namespace {

// Windows Sockets stays started while any socket object lives.
std::mutex startMutex;
int liveObjects = 0;
bool started = false;

} // namespace

UUIPBase::UUIPBase() {
    std::lock_guard held(startMutex);
    // Only the first object tries to start; after a failure the next try comes once the count has
    // been back to 0.
    if (liveObjects++ > 0)
        return;
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 0), &data) != 0)
        return;
    if (LOBYTE(data.wVersion) == 2)
        started = true;
    else
        WSACleanup();
}

UUIPBase::~UUIPBase() {
    std::lock_guard held(startMutex);
    if (--liveObjects > 0 || !started)
        return;
    WSACleanup();
    started = false;
}
