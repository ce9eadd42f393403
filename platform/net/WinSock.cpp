// Sockets, datagrams, options and network events.
#include "platform/net/WinSock.h"
#include "platform/net/SocketCalls.h"
#include "platform/net/SocketTable.h"

#include "platform/kernel/Threads.h"

#include <cerrno>
#include <cstring>

namespace {

SocketTable& table() {
    return SocketTable::instance();
}

// Takes a failed status as SocketCalls returns it, a negated errno: -ECONNREFUSED sets
// WSAECONNREFUSED (10061) as the thread's error and yields SOCKET_ERROR.
int systemFailure(int negativeErrno) {
    return socketFailure(socketErrorFromErrno(-negativeErrno));
}

// Refuses a null, short or non-IPv4 address and leaves out untouched; the callers here report all
// three as WSAEFAULT. Port and address are passed on in network byte order, without swapping.
bool readAddress(const SOCKADDR* address, int length, SocketCalls::Address& out) {
    if (!address || length < static_cast<int>(sizeof(SOCKADDR_IN)))
        return false;
    SOCKADDR_IN in;
    std::memcpy(&in, address, sizeof in);
    if (in.sin_family != AF_INET)
        return false;
    out = SocketCalls::Address{in.sin_addr.s_addr, in.sin_port};
    return true;
}

// Silently writes nothing when either pointer is null or the room is under 16 bytes, which makes
// the peer address optional in accept and recvfrom. Otherwise length is set to the 16 bytes
// written.
void writeAddress(SocketCalls::Address from, SOCKADDR* address, int* length) {
    if (!address || !length || *length < static_cast<int>(sizeof(SOCKADDR_IN)))
        return;
    SOCKADDR_IN out{};
    out.sin_family = AF_INET;
    out.sin_port = from.port;
    out.sin_addr.s_addr = from.address;
    std::memcpy(address, &out, sizeof out);
    *length = sizeof out;
}

bool tcpOptionOf(int name, SocketCalls::Option& option) {
    switch (name) {
    case TCP_NODELAY:
        option = SocketCalls::Option::NoDelay;
        return true;
    case TCP_KEEPIDLE:
        option = SocketCalls::Option::KeepIdle;
        return true;
    case TCP_KEEPINTVL:
        option = SocketCalls::Option::KeepInterval;
        return true;
    case TCP_KEEPCNT:
        option = SocketCalls::Option::KeepCount;
        return true;
    default:
        return false;
    }
}

// A name counts only at its own level, so TCP_NODELAY at SOL_SOCKET is refused. SO_ERROR is not
// mapped: setsockopt therefore rejects it, and getsockopt handles it separately.
bool optionOf(int level, int name, SocketCalls::Option& option) {
    if (level == IPPROTO_TCP)
        return tcpOptionOf(name, option);
    if (level != SOL_SOCKET)
        return false;
    switch (name) {
    case SO_KEEPALIVE:
        option = SocketCalls::Option::KeepAlive;
        return true;
    case SO_REUSEADDR:
        option = SocketCalls::Option::ReuseAddress;
        return true;
    case SO_BROADCAST:
        option = SocketCalls::Option::Broadcast;
        return true;
    case SO_SNDBUF:
        option = SocketCalls::Option::SendBuffer;
        return true;
    case SO_RCVBUF:
        option = SocketCalls::Option::ReceiveBuffer;
        return true;
    default:
        return false;
    }
}

SOCKET openSocket(int family, int type) {
    // The table's add does not check for a start-up, so it has to be done here, before a
    // descriptor is opened.
    if (!table().started()) {
        WSASetLastError(WSANOTINITIALISED);
        return INVALID_SOCKET;
    }
    if (family != AF_INET) {
        WSASetLastError(WSAEAFNOSUPPORT);
        return INVALID_SOCKET;
    }
    if (type != SOCK_STREAM && type != SOCK_DGRAM) {
        WSASetLastError(WSAEPROTONOSUPPORT);
        return INVALID_SOCKET;
    }
    bool stream = type == SOCK_STREAM;
    int fd = SocketCalls::open(stream ? SocketCalls::Kind::Stream : SocketCalls::Kind::Datagram);
    if (fd < 0) {
        // Called only to set the thread's error; its SOCKET_ERROR result is an int, while this
        // function must return INVALID_SOCKET.
        systemFailure(fd);
        return INVALID_SOCKET;
    }
    SocketRecord record;
    record.fd = fd;
    record.stream = stream;
    return table().add(std::move(record));
}

// The connection's events since they were last enumerated.
void findNetworkEvents(SocketRecord& record, WSANETWORKEVENTS& out) {
    SocketCalls::Readiness ready;
    if (SocketCalls::poll(record.fd, ready) < 0)
        return;
    // A non-blocking connect becomes writable on failure as well as on success, so only the
    // socket's pending error tells which it was.
    if (record.connecting && (ready.writable || ready.failed)) {
        int error = 0;
        SocketCalls::takeError(record.fd, error);
        // The state moves on even when FD_CONNECT is not selected, so selecting it later does not
        // report this connect.
        record.connecting = false;
        record.connected = error == 0;
        if (record.selected & FD_CONNECT) {
            out.lNetworkEvents |= FD_CONNECT;
            out.iErrorCode[FD_CONNECT_BIT] = error ? socketErrorFromErrno(error) : 0;
        }
    }
    // A shut-down of our own receiving side also reads as the peer's close.
    bool closed = ready.failed || (ready.peerClosed && !record.receiveShutDown);
    // The connect step above may just have set connected, so one call can report both events; a
    // failed connect leaves it false and gives no FD_CLOSE. As closeReported is set only inside
    // this branch, a close seen while FD_CLOSE is unselected can still be reported after it is
    // selected.
    if (record.connected && !record.closeReported && closed && (record.selected & FD_CLOSE)) {
        int error = 0;
        if (ready.failed)
            SocketCalls::takeError(record.fd, error);
        record.closeReported = true;
        out.lNetworkEvents |= FD_CLOSE;
        out.iErrorCode[FD_CLOSE_BIT] = error ? socketErrorFromErrno(error) : 0;
    }
}

} // namespace

// Failures come back as the return value and are not stored as the thread's last error.
int WSAStartup(WORD version, WSADATA* data) {
    BYTE major = LOBYTE(version);
    BYTE minor = HIBYTE(version);
    // The low byte is the major version: 0x0101 is 1.1, the lowest accepted, while 1.0 is refused.
    if (major < 1 || (major == 1 && minor < 1))
        return WSAVERNOTSUPPORTED;
    if (!data)
        return WSAEFAULT;
    // Counted only after both checks, so a failed start-up must not be matched by a clean-up.
    table().startUp();
    *data = WSADATA{};
    // A request for 2.3 or 3.0 is answered with 2.2; 1.1 or 2.0 is given back unchanged.
    data->wVersion = major > 2 || (major == 2 && minor > 2) ? MAKEWORD(2, 2) : version;
    data->wHighVersion = MAKEWORD(2, 2);
    std::strcpy(data->szDescription, "BSD sockets");
    std::strcpy(data->szSystemStatus, "Running");
    // The largest UDP payload in an IPv4 packet: 65535 less 20 bytes of IP header and 8 of UDP
    // header.
    data->iMaxUdpDg = 65507;
    return 0;
}

int WSACleanup() {
    return table().cleanUp();
}

// Shares its slot with GetLastError, so read it before another call on this thread can overwrite
// the value.
int WSAGetLastError() {
    return static_cast<int>(GetLastError());
}

void WSASetLastError(int error) {
    SetLastError(static_cast<DWORD>(error));
}

SOCKET socket(int family, int type, int) {
    return openSocket(family, type);
}

// The protocol, protocol information, group and flags are ignored, so a socket made here is the
// same with or without WSA_FLAG_OVERLAPPED.
SOCKET WSASocketA(int family, int type, int, void*, GROUP, DWORD) {
    return openSocket(family, type);
}

int closesocket(SOCKET s) {
    if (!table().started())
        return socketFailure(WSANOTINITIALISED);
    SocketRecord record;
    // The record leaves the table before the descriptor is closed. In the other order, the system
    // could give the freed number to another thread's new socket, and this call would then remove
    // that socket's record.
    if (!table().remove(s, record))
        return socketFailure(WSAENOTSOCK);
    SocketCalls::close(record.fd);
    return 0;
}

int bind(SOCKET s, const SOCKADDR* address, int length) {
    SocketCalls::Address local;
    if (!readAddress(address, length, local))
        return socketFailure(WSAEFAULT);
    return table().with(s, [&](SocketRecord& record) {
        // Must come before the bind it is meant to affect. Its result is dropped, so the caller
        // sees only the status of bind itself.
        if (record.stream)
            SocketCalls::setOption(record.fd, SocketCalls::Option::ReuseAddress, 1);
        int status = SocketCalls::bind(record.fd, local);
        return status < 0 ? systemFailure(status) : 0;
    });
}

int listen(SOCKET s, int backlog) {
    return table().with(s, [&](SocketRecord& record) {
        int status = SocketCalls::listen(record.fd, backlog);
        return status < 0 ? systemFailure(status) : 0;
    });
}

int getsockname(SOCKET s, SOCKADDR* address, int* length) {
    // Checked here because writeAddress would skip unusable room without an error.
    if (!address || !length || *length < static_cast<int>(sizeof(SOCKADDR_IN)))
        return socketFailure(WSAEFAULT);
    return table().with(s, [&](SocketRecord& record) {
        SocketCalls::Address local;
        int status = SocketCalls::localAddress(record.fd, local);
        if (status < 0)
            return systemFailure(status);
        writeAddress(local, address, length);
        return 0;
    });
}

// Takes the lock twice: once to accept on the listener, then again in add. Adding from inside the
// action would deadlock on the table's mutex, so the new descriptor is carried out through fd.
SOCKET accept(SOCKET s, SOCKADDR* address, int* length) {
    SocketCalls::Address peer;
    int fd = -1;
    int status = table().with(s, [&](SocketRecord& record) {
        fd = SocketCalls::accept(record.fd, peer);
        return fd < 0 ? systemFailure(fd) : 0;
    });
    if (status == SOCKET_ERROR)
        return INVALID_SOCKET;
    writeAddress(peer, address, length);
    SocketRecord record;
    record.fd = fd;
    record.stream = true;
    // With connected set and connecting left false, FD_CLOSE can be reported for this socket later
    // but FD_CONNECT cannot.
    record.connected = true;
    return table().add(std::move(record));
}

int WSAConnect(SOCKET s, const SOCKADDR* address, int length, LPWSABUF, LPWSABUF, void*, void*) {
    SocketCalls::Address remote;
    if (!readAddress(address, length, remote))
        return socketFailure(WSAEFAULT);
    return table().with(s, [&](SocketRecord& record) {
        int status = SocketCalls::connect(record.fd, remote);
        if (status < 0 && status != -EINPROGRESS)
            return systemFailure(status);
        // Set even when the connect succeeded at once: findNetworkEvents then finds the socket
        // writable, marks it connected and reports FD_CONNECT the same way in both cases.
        record.connecting = true;
        return status < 0 ? socketFailure(WSAEWOULDBLOCK) : 0;
    });
}

int setsockopt(SOCKET s, int level, int name, const char* value, int length) {
    SocketCalls::Option option;
    if (!optionOf(level, name, option))
        return socketFailure(WSAEINVAL);
    if (!value || length < static_cast<int>(sizeof(int)))
        return socketFailure(WSAEFAULT);
    int number;
    // Copied because a char pointer need not be aligned for an int; bytes beyond the first four
    // are ignored.
    std::memcpy(&number, value, sizeof number);
    return table().with(s, [&](SocketRecord& record) {
        int status = SocketCalls::setOption(record.fd, option, number);
        return status < 0 ? systemFailure(status) : 0;
    });
}

int getsockopt(SOCKET s, int level, int name, char* value, int* length) {
    SocketCalls::Option option{};
    // SO_ERROR passes only at SOL_SOCKET, since the TCP names do not include its value. The action
    // below can therefore test the name alone.
    if (level == SOL_SOCKET ? name != SO_ERROR && !optionOf(level, name, option)
                            : !optionOf(level, name, option))
        return socketFailure(WSAEINVAL);
    if (!value || !length || *length < static_cast<int>(sizeof(int)))
        return socketFailure(WSAEFAULT);
    return table().with(s, [&](SocketRecord& record) {
        int number = 0;
        int status = name == SO_ERROR ? SocketCalls::takeError(record.fd, number)
                                      : SocketCalls::getOption(record.fd, option, number);
        if (status < 0)
            return systemFailure(status);
        // For SO_ERROR the value itself is an errno and needs translating; zero must stay zero, as
        // the translation would make it WSAEINVAL.
        if (name == SO_ERROR && number)
            number = socketErrorFromErrno(number);
        std::memcpy(value, &number, sizeof number);
        *length = sizeof number;
        return 0;
    });
}

int ioctlsocket(SOCKET s, long command, std::uint32_t* argument) {
    if (!argument)
        return socketFailure(WSAEFAULT);
    if (command != FIONREAD && command != FIONBIO)
        return socketFailure(WSAEINVAL);
    return table().with(s, [&](SocketRecord& record) {
        // For FIONREAD a status of zero or more is the byte count, stored below. For FIONBIO the
        // argument is only read, and nonzero means non-blocking.
        int status = command == FIONREAD ? SocketCalls::bytesWaiting(record.fd)
                                         : SocketCalls::setNonBlocking(record.fd, *argument != 0);
        if (status < 0)
            return systemFailure(status);
        if (command == FIONREAD)
            *argument = static_cast<std::uint32_t>(status);
        return 0;
    });
}

int shutdown(SOCKET s, int how) {
    return table().with(s, [&](SocketRecord& record) {
        // A connection the system has already ended is shut down in every direction.
        int status = SocketCalls::shutdown(record.fd, how);
        // ENOTCONN is forgiven only for a socket marked connected; one that never connected still
        // fails with WSAENOTCONN.
        if (status < 0 && !(status == -ENOTCONN && record.connected))
            return systemFailure(status);
        record.sendShutDown |= how != SD_RECEIVE;
        // SD_BOTH (2) differs from both constants, so it sets both flags. findNetworkEvents reads
        // this one so as not to take our own shutdown for the peer's close.
        record.receiveShutDown |= how != SD_SEND;
        return 0;
    });
}

int sendto(SOCKET s, const char* buffer, int length, int, const SOCKADDR* to, int toLength) {
    SocketCalls::Address remote;
    // A null buffer is accepted with length 0, which asks for an empty datagram.
    if (!readAddress(to, toLength, remote) || (!buffer && length > 0) || length < 0)
        return socketFailure(WSAEFAULT);
    return table().with(s, [&](SocketRecord& record) {
        int sent = SocketCalls::sendTo(record.fd, buffer, length, remote);
        return sent < 0 ? systemFailure(sent) : sent;
    });
}

int recvfrom(SOCKET s, char* buffer, int length, int, SOCKADDR* from, int* fromLength) {
    if ((!buffer && length > 0) || length < 0)
        return socketFailure(WSAEFAULT);
    return table().with(s, [&](SocketRecord& record) {
        SocketCalls::Address sender;
        int count = SocketCalls::receiveFrom(record.fd, buffer, length, sender);
        if (count < 0)
            return systemFailure(count);
        writeAddress(sender, from, fromLength);
        // The count can exceed the buffer: a 1500-byte datagram read into 512 bytes gives 1500 and
        // fails with WSAEMSGSIZE. The sender's address has already been written by then.
        return count > length ? socketFailure(WSAEMSGSIZE) : count;
    });
}

WSAEVENT WSACreateEvent() {
    // Manual-reset and initially unset: once set, it stays set until WSAResetEvent or
    // WSAEnumNetworkEvents resets it.
    return CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

BOOL WSACloseEvent(WSAEVENT event) {
    return CloseHandle(event);
}

BOOL WSAResetEvent(WSAEVENT event) {
    return ResetEvent(event);
}

int WSAEventSelect(SOCKET s, WSAEVENT event, long events) {
    return table().with(s, [&](SocketRecord& record) {
        int status = SocketCalls::setNonBlocking(record.fd, true);
        if (status < 0)
            return systemFailure(status);
        // Replaces the earlier event and mask instead of adding to them. closeReported is kept, so
        // selecting again does not repeat an FD_CLOSE already reported.
        record.event = event;
        record.selected = events;
        return 0;
    });
}

int WSAEnumNetworkEvents(SOCKET s, WSAEVENT event, WSANETWORKEVENTS* events) {
    if (!events)
        return socketFailure(WSAEFAULT);
    return table().with(s, [&](SocketRecord& record) {
        // Reset before the socket is polled, so that a signal arriving during or after the poll is
        // not wiped out. With an unknown socket the action does not run and the event keeps its
        // state.
        if (event)
            ResetEvent(event);
        *events = WSANETWORKEVENTS{};
        // Only adds bits and error codes, and returns early if the poll fails, so the result has
        // to be zeroed beforehand.
        findNetworkEvents(record, *events);
        return 0;
    });
}
