// The Windows Sockets layer's record of each open socket: its descriptor,
// the connection's progress, its selected network events and its overlapped
// transfers in progress. Any thread; every call runs under the table's lock.
#pragma once

#include "platform/net/WinSock.h"

#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

struct SocketTransfer {
    LPWSAOVERLAPPED overlapped;
    char* buffer;
    int length;
    int done = 0;
    bool sending;
};

struct SocketRecord {
    int fd = -1;
    bool stream = false;
    bool connecting = false;
    bool connected = false;
    bool closeReported = false;
    bool sendShutDown = false;
    bool receiveShutDown = false;
    WSAEVENT event = nullptr;
    long selected = 0;
    std::vector<SocketTransfer> transfers;
};

class SocketTable {
  public:
    static SocketTable& instance();

    // Start-ups in force.
    int startUp();
    int cleanUp();
    bool started();

    SOCKET add(SocketRecord record);
    // Runs the action on the socket's record under the lock; SOCKET_ERROR with
    // WSAENOTSOCK when the socket is not open, WSANOTINITIALISED before the
    // first start-up.
    int with(SOCKET s, const std::function<int(SocketRecord&)>& action);
    // Takes the socket's record out of the table; false when it is not open.
    bool remove(SOCKET s, SocketRecord& out);

  private:
    std::mutex mutex_;
    int startUps_ = 0;
    std::unordered_map<SOCKET, SocketRecord> sockets_;
};

// Records the error for the calling thread and returns SOCKET_ERROR.
int socketFailure(int error);
// The Windows Sockets error number of an errno value.
int socketErrorFromErrno(int error);
// The calling thread's cancel descriptor (WSASetBlockingLimits), -1 for none.
int blockingCancelDescriptor();
