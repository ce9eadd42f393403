/*
 * Keeps one process-wide map from socket handle to record, and a count of start-ups, both behind
 * one mutex. A record enters through add, is worked on in place through with, and leaves through
 * remove, which hands it to the caller. The free functions at the end turn an errno value into a
 * Windows Sockets number, and such a number into the thread's last error plus SOCKET_ERROR.
 */
#include "platform/net/SocketTable.h"

#include <cerrno>

SocketTable& SocketTable::instance() {
    static SocketTable table;
    return table;
}

int SocketTable::startUp() {
    std::lock_guard held(mutex_);
    return ++startUps_;
}

int SocketTable::cleanUp() {
    std::lock_guard held(mutex_);
    if (startUps_ == 0)
        return socketFailure(WSANOTINITIALISED);
    --startUps_;
    return 0;
}

bool SocketTable::started() {
    std::lock_guard held(mutex_);
    return startUps_ > 0;
}

SOCKET SocketTable::add(SocketRecord record) {
    std::lock_guard held(mutex_);
    // The handle is the descriptor's own number, so descriptor 7 becomes socket 7; a record
    // already held under that key is replaced.
    auto s = static_cast<SOCKET>(record.fd);
    sockets_[s] = std::move(record);
    return s;
}

int SocketTable::with(SOCKET s, const std::function<int(SocketRecord&)>& action) {
    std::lock_guard held(mutex_);
    if (startUps_ == 0)
        return socketFailure(WSANOTINITIALISED);
    auto found = sockets_.find(s);
    if (found == sockets_.end())
        return socketFailure(WSAENOTSOCK);
    // The lock is still held and is not recursive, so an action that calls back into the table
    // would deadlock.
    return action(found->second);
}

bool SocketTable::remove(SOCKET s, SocketRecord& out) {
    std::lock_guard held(mutex_);
    auto found = sockets_.find(s);
    if (found == sockets_.end())
        return false;
    out = std::move(found->second);
    sockets_.erase(found);
    return true;
}

int socketFailure(int error) {
    WSASetLastError(error);
    return SOCKET_ERROR;
}

int socketErrorFromErrno(int error) {
    switch (error) {
    case EAGAIN:
    case EINPROGRESS:
        return WSAEWOULDBLOCK;
    case EALREADY:
        return WSAEALREADY;
    case EINTR:
        return WSAEINTR;
    case EBADF:
    case ENOTSOCK:
        return WSAENOTSOCK;
    case EACCES:
    case EPERM:
        return WSAEACCES;
    case EFAULT:
        return WSAEFAULT;
    case EMFILE:
    case ENFILE:
        return WSAEMFILE;
    case EMSGSIZE:
        return WSAEMSGSIZE;
    case EPROTONOSUPPORT:
        return WSAEPROTONOSUPPORT;
    case EOPNOTSUPP:
        return WSAEOPNOTSUPP;
    case EAFNOSUPPORT:
        return WSAEAFNOSUPPORT;
    case EADDRINUSE:
        return WSAEADDRINUSE;
    case EADDRNOTAVAIL:
        return WSAEADDRNOTAVAIL;
    case ENETDOWN:
        return WSAENETDOWN;
    case ENETUNREACH:
        return WSAENETUNREACH;
    case ENETRESET:
        return WSAENETRESET;
    case ECONNABORTED:
        return WSAECONNABORTED;
    case ECONNRESET:
    case EPIPE:
        return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM:
        return WSAENOBUFS;
    case EISCONN:
        return WSAEISCONN;
    case ENOTCONN:
        return WSAENOTCONN;
    case ESHUTDOWN:
        return WSAESHUTDOWN;
    case ETIMEDOUT:
        return WSAETIMEDOUT;
    case ECONNREFUSED:
        return WSAECONNREFUSED;
    case EHOSTUNREACH:
        return WSAEHOSTUNREACH;
    // Zero lands here too and would become WSAEINVAL, so a caller whose value may mean "no error"
    // must test for zero first.
    default:
        return WSAEINVAL;
    }
}
