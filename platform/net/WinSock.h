// Windows Sockets under the names and values the framework uses, over the
// system's BSD sockets. Sockets are non-blocking from the start: a call that
// would wait fails with WSAEWOULDBLOCK instead. Overlapped sends and receives
// make progress each time their result is asked for, so "pending" means bytes
// the kernel has not taken (or given) yet; a send completes only when every
// byte is taken. No send ever raises SIGPIPE. Network events are found by
// polling the socket when they are enumerated. The error value is the
// calling thread's (GetLastError). Any thread may call these functions.
#pragma once

#include "platform/kernel/Cancellation.h"
#include "platform/kernel/WinTypes.h"
#include "platform/winuser/WinUserTypes.h"

#include <cstdint>

using SOCKET = std::uintptr_t;
constexpr SOCKET INVALID_SOCKET = ~SOCKET{0};
constexpr int SOCKET_ERROR = -1;
using WSAEVENT = HANDLE;
using GROUP = unsigned int;

constexpr WORD MAKEWORD(BYTE low, BYTE high) {
    return static_cast<WORD>(low | (high << 8));
}
constexpr BYTE LOBYTE(WORD value) {
    return static_cast<BYTE>(value & 0xFF);
}
constexpr BYTE HIBYTE(WORD value) {
    return static_cast<BYTE>(value >> 8);
}

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[257];
    char szSystemStatus[129];
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
};

// Addresses: IPv4 only; address and port in network byte order.
struct IN_ADDR {
    std::uint32_t s_addr;
};
struct SOCKADDR {
    std::uint16_t sa_family;
    char sa_data[14];
};
struct SOCKADDR_IN {
    short sin_family;
    std::uint16_t sin_port;
    IN_ADDR sin_addr;
    char sin_zero[8];
};
static_assert(sizeof(SOCKADDR_IN) == 16 && sizeof(SOCKADDR) == 16);

// A host entry as the asynchronous lookup writes it into the caller's buffer:
// the lists and texts it points at follow it in the same buffer.
struct HOSTENT {
    char* h_name;
    char** h_aliases;
    short h_addrtype;
    short h_length;
    char** h_addr_list;
};
constexpr int MAXGETHOSTSTRUCT = 1024;

struct WSABUF {
    std::uint32_t len;
    char* buf;
};
using LPWSABUF = WSABUF*;

struct WSAOVERLAPPED {
    std::uintptr_t Internal;     // status: 0 done, WSA_IO_PENDING, else the error
    std::uintptr_t InternalHigh; // bytes transferred
    DWORD Offset;
    DWORD OffsetHigh;
    WSAEVENT hEvent; // set when the operation completes
};
using LPWSAOVERLAPPED = WSAOVERLAPPED*;
using LPWSAOVERLAPPED_COMPLETION_ROUTINE = void (*)(DWORD error, DWORD transferred,
                                                    LPWSAOVERLAPPED overlapped, DWORD flags);

constexpr int FD_CONNECT_BIT = 4;
constexpr int FD_CLOSE_BIT = 5;
constexpr int FD_MAX_EVENTS = 10;
constexpr long FD_CONNECT = 1 << FD_CONNECT_BIT;
constexpr long FD_CLOSE = 1 << FD_CLOSE_BIT;

struct WSANETWORKEVENTS {
    long lNetworkEvents;
    int iErrorCode[FD_MAX_EVENTS];
};

constexpr int AF_INET = 2;
constexpr int SOCK_STREAM = 1;
constexpr int SOCK_DGRAM = 2;
constexpr int IPPROTO_TCP = 6;
constexpr std::uint32_t INADDR_ANY = 0;
constexpr DWORD WSA_FLAG_OVERLAPPED = 0x01;

constexpr int SOL_SOCKET = 0xFFFF;
constexpr int SO_REUSEADDR = 0x0004;
constexpr int SO_BROADCAST = 0x0020;
constexpr int SO_SNDBUF = 0x1001;
constexpr int SO_RCVBUF = 0x1002;
constexpr int SO_ERROR = 0x1007;
constexpr int SO_KEEPALIVE = 0x0008;
// Options of level IPPROTO_TCP.
constexpr int TCP_NODELAY = 0x0001;
constexpr int TCP_KEEPIDLE = 3;
constexpr int TCP_KEEPCNT = 16;
constexpr int TCP_KEEPINTVL = 17;

constexpr long FIONREAD = 0x4004667F;
constexpr long FIONBIO = static_cast<long>(0x8004667E);

constexpr int SD_RECEIVE = 0;
constexpr int SD_SEND = 1;
constexpr int SD_BOTH = 2;

// Error numbers as WSAGetLastError reports them.
constexpr int WSA_IO_INCOMPLETE = 996;
constexpr int WSA_IO_PENDING = 997;
constexpr int WSA_INVALID_HANDLE = 6;
constexpr int WSA_INVALID_PARAMETER = 87;
constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAEALREADY = 10037;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEPROTOTYPE = 10041;
constexpr int WSAEPROTONOSUPPORT = 10043;
constexpr int WSAESOCKTNOSUPPORT = 10044;
constexpr int WSAEOPNOTSUPP = 10045;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAENETRESET = 10052;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSAEPROCLIM = 10067;
constexpr int WSASYSNOTREADY = 10091;
constexpr int WSAVERNOTSUPPORTED = 10092;
constexpr int WSANOTINITIALISED = 10093;
constexpr int WSAHOST_NOT_FOUND = 11001;
constexpr int WSATRY_AGAIN = 11002;
constexpr int WSANO_RECOVERY = 11003;
constexpr int WSANO_DATA = 11004;

// Byte order.
constexpr std::uint16_t htons(std::uint16_t value) {
    return static_cast<std::uint16_t>(((value & 0xFF) << 8) | (value >> 8));
}
constexpr std::uint16_t ntohs(std::uint16_t value) {
    return htons(value);
}
constexpr std::uint32_t htonl(std::uint32_t value) {
    return ((value & 0xFF) << 24) | ((value & 0xFF00) << 8) | ((value >> 8) & 0xFF00) |
           (value >> 24);
}
constexpr std::uint32_t ntohl(std::uint32_t value) {
    return htonl(value);
}

// Start-up: versions 1.1 to 2.2 are accepted (the one given back is the lower
// of the one asked for and 2.2); every socket call fails with
// WSANOTINITIALISED while no start-up is in force. Each start-up needs its
// own clean-up.
int WSAStartup(WORD version, WSADATA* data);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int error);

// Sockets: IPv4 stream and datagram sockets only. Binding a stream socket
// allows the address again at once, as a listener bound again in the same run
// needs. Closing a socket forgets its overlapped operations.
SOCKET socket(int family, int type, int protocol);
SOCKET WSASocketA(int family, int type, int protocol, void* protocolInfo, GROUP group, DWORD flags);
int closesocket(SOCKET s);
int bind(SOCKET s, const SOCKADDR* address, int length);
int listen(SOCKET s, int backlog);
// The local address the socket is bound to.
int getsockname(SOCKET s, SOCKADDR* address, int* length);
// The accepted socket is connected, non-blocking and has no network events
// selected.
SOCKET accept(SOCKET s, SOCKADDR* address, int* length);
int WSAConnect(SOCKET s, const SOCKADDR* address, int length, LPWSABUF callerData,
               LPWSABUF calleeData, void* socketQos, void* groupQos);
int setsockopt(SOCKET s, int level, int name, const char* value, int length);
int getsockopt(SOCKET s, int level, int name, char* value, int* length);
int ioctlsocket(SOCKET s, long command, std::uint32_t* argument);
int shutdown(SOCKET s, int how);

// Datagrams. A datagram longer than the buffer fills the buffer and fails
// with WSAEMSGSIZE; the rest is lost.
int sendto(SOCKET s, const char* buffer, int length, int flags, const SOCKADDR* to, int toLength);
int recvfrom(SOCKET s, char* buffer, int length, int flags, SOCKADDR* from, int* fromLength);

// Overlapped transfers with one buffer and no completion routine. A transfer
// that completes at once returns 0, else SOCKET_ERROR with WSA_IO_PENDING; the
// caller keeps the buffer and the overlapped record until it completes. A
// receive completes with 0 bytes when the peer has closed.
int WSASend(SOCKET s, LPWSABUF buffers, DWORD count, LPDWORD sent, DWORD flags,
            LPWSAOVERLAPPED overlapped, LPWSAOVERLAPPED_COMPLETION_ROUTINE routine);
int WSARecv(SOCKET s, LPWSABUF buffers, DWORD count, LPDWORD received, LPDWORD flags,
            LPWSAOVERLAPPED overlapped, LPWSAOVERLAPPED_COMPLETION_ROUTINE routine);
// Never waits: an operation still in progress fails with WSA_IO_INCOMPLETE.
BOOL WSAGetOverlappedResult(SOCKET s, LPWSAOVERLAPPED overlapped, LPDWORD transferred, BOOL wait,
                            LPDWORD flags);

// Network events: FD_CONNECT is reported once when a connect in progress ends
// (with its error), FD_CLOSE once when the peer has closed its side or reset
// the connection (with WSAECONNRESET). Selecting events makes the socket
// non-blocking.
WSAEVENT WSACreateEvent();
BOOL WSACloseEvent(WSAEVENT event);
BOOL WSAResetEvent(WSAEVENT event);
int WSAEventSelect(SOCKET s, WSAEVENT event, long events);
int WSAEnumNetworkEvents(SOCKET s, WSAEVENT event, WSANETWORKEVENTS* events);

// Asynchronous host lookup on a worker thread. When it ends, the message is
// posted to the window with wParam = the task handle and lParam =
// WSAMAKEASYNCREPLY(bytes needed, error); on success the buffer holds a
// HOSTENT with the host's IPv4 addresses. Cancelling a task guarantees that
// its buffer is not written and its message not posted afterwards.
HANDLE WSAAsyncGetHostByName(HWND window, UINT message, const char* name, char* buffer, int length);
int WSACancelAsyncRequest(HANDLE task);
constexpr LPARAM WSAMAKEASYNCREPLY(WORD length, WORD error) {
    return static_cast<LPARAM>(static_cast<DWORD>(length | (error << 16)));
}
constexpr WORD WSAGETASYNCERROR(LPARAM lParam) {
    return HIWORD(static_cast<std::uintptr_t>(lParam));
}

// Windows Sockets 1.1 blocking calls. They wait on the non-blocking socket
// underneath; every wait also watches the calling thread's cancel (a
// blocking call fails with WSAEINTR once it is given), and connect and send
// give up with WSAETIMEDOUT after the thread's bound. cancel null: none (it
// must outlive the thread's blocking calls); seconds <= 0: no bound.
void WSASetBlockingLimits(const Cancellation* cancel, int seconds);
int connect(SOCKET s, const SOCKADDR* address, int length);
// Returns once every byte is taken.
int send(SOCKET s, const char* buffer, int length, int flags);
// Waits until at least one byte has come; 0 when the peer has closed.
int recv(SOCKET s, char* buffer, int length, int flags);

// select: only the read set, holding one socket, is watched (the others must
// be null). The system's headers own the fd_set names, hence these.
constexpr unsigned int WSA_FD_SETSIZE = 64;
struct WSA_FD_SET {
    unsigned int fd_count;
    SOCKET fd_array[WSA_FD_SETSIZE];
};
struct TIMEVAL {
    long tv_sec;
    long tv_usec;
};
// The number of sockets ready (they stay in the read set), 0 when the time
// passed (the set is emptied), SOCKET_ERROR on failure.
int select(int ignored, WSA_FD_SET* readSet, WSA_FD_SET* writeSet, WSA_FD_SET* exceptSet,
           const TIMEVAL* timeout);

// The calling thread's host entry (valid until its next lookup), null on
// failure with WSAHOST_NOT_FOUND, WSATRY_AGAIN, WSANO_RECOVERY or WSANO_DATA.
// IPv4 addresses only. With a cancel (WSASetBlockingLimits) it fails with
// WSAEINTR as soon as that is given; the lookup then finishes on its own and
// its answer is dropped.
HOSTENT* gethostbyname(const char* name);
constexpr std::uint32_t INADDR_NONE = 0xFFFFFFFF;
// A dotted IPv4 address (four decimal parts) in network order, else INADDR_NONE.
std::uint32_t inet_addr(const char* text);
