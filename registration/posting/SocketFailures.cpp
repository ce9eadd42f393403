/*
 * Turns WinSock error numbers into log lines and texts for the buyer, by way of three constant
 * tables. SocketFailureText first picks a general text, or the call's message with the error
 * number when it has none, and then lets the peer table add to it or replace it where the error
 * tells what the other machine did. LookUpHost settles a host's address, and its result tells the
 * caller whether another try may help. Both write their log lines themselves, so a caller need not
 * log the same failure again.
 */
#include "registration/posting/SocketFailures.h"

#include "platform/net/WinSock.h"
#include "registration/app/CRegException.h"
#include "registration/app/CharacterChecks.h"
#include "registration/app/RegLog.h"
#include "registration/app/RegStrings.h"

#include <cstring>

namespace {

// One failure of the name service: its log line, and whether it may pass, so that LookUpHost
// answers Retry instead of Failed.
struct DnsFailure {
    int error;
    const char* line;
    bool retry;
};
constexpr DnsFailure dnsFailures[] = {
    {WSAHOST_NOT_FOUND, "DNS failed: Authoritative host not found", false},
    {WSATRY_AGAIN, "DNS failed: Host not found, try again", true},
    {WSANO_RECOVERY, "DNS failed: Non-recoverable error", false},
    {WSANO_DATA, "DNS failed: Valid name, no data", false},
    {WSANOTINITIALISED, "DNS failed: Sockets not initialised", false},
    {WSAEINTR, "DNS failed: Call canceled", true},
    {WSAEFAULT, "DNS failed: Server name not valid part of address space", false},
    {WSAEINPROGRESS, "DNS failed: Blocking socket call in progress", true},
    {WSAENETDOWN, "DNS failed: Network subsystem has failed", false},
};

// A socket error with a text of its own. That text goes to the log; the buyer sees it only when
// own is set, and otherwise gets the message of the call that failed.
struct KnownFailure {
    int error;
    int stringId;
    bool own; // the string is also the user's text
};
constexpr KnownFailure socketFailures[] = {
    {WSAEINTR, IDS_CALL_CANCELED, false},
    {WSAEACCES, IDS_DATAGRAM_FAILED, false},
    {WSAEFAULT, IDS_BAD_DATA_POINTER, false},
    {WSAEINVAL, IDS_INVALID_REQUEST, false},
    {WSAEMFILE, IDS_TOO_MANY_SOCKETS, true},
    {WSAEWOULDBLOCK, IDS_CALL_WOULD_BLOCK, false},
    {WSAEINPROGRESS, IDS_SOCKET_BLOCKING, true},
    {WSAEALREADY, IDS_SOCKET_IN_USE, false},
    {WSAENOTSOCK, IDS_BAD_SOCKET_HANDLE, false},
    {WSAEPROTOTYPE, IDS_WRONG_PROTOCOL, false},
    {WSAEPROTONOSUPPORT, IDS_PROTOCOL_NOT_SUPPORTED, false},
    {WSAESOCKTNOSUPPORT, IDS_HOST_NOT_IN_FAMILY, false},
    {WSAEAFNOSUPPORT, IDS_FAMILY_NOT_SUPPORTED, false},
    {WSAEADDRINUSE, IDS_ADDRESS_IN_USE, false},
    {WSAEADDRNOTAVAIL, IDS_BAD_HOST_ADDRESS, true},
    {WSAENETDOWN, IDS_NETWORK_DOWN, true},
    {WSAENETUNREACH, IDS_NETWORK_UNREACHABLE, true},
    {WSAENOBUFS, IDS_NO_SOCKET_MEMORY, true},
    {WSAEISCONN, IDS_ALREADY_CONNECTED, false},
    {WSAETIMEDOUT, IDS_TIMED_OUT, true},
    {WSAECONNREFUSED, IDS_CONNECTION_REFUSED, true},
    {WSAEPROCLIM, IDS_TOO_MANY_SOCKETS, true},
    {WSASYSNOTREADY, IDS_TCP_NOT_STARTED, true},
    {WSAVERNOTSUPPORTED, IDS_WINSOCK_VERSION, true},
    {WSANOTINITIALISED, IDS_SOCKETS_NOT_INITIALISED, false},
};

// The failures that say what the machine the socket reaches did: the text
// for each kind of machine, "%s" its address.
struct PeerFailure {
    int error;
    // Indexed directly by the kind, so the texts must stay in the enum's order: server, proxy,
    // script server.
    int texts[3]; // by SocketPeer::Kind
};
constexpr PeerFailure peerFailures[] = {
    {WSAECONNREFUSED, {IDS_SERVER_REFUSED, IDS_PROXY_REFUSED, IDS_SCRIPT_SERVER_REFUSED}},
    {WSAECONNRESET, {IDS_SERVER_RESET, IDS_PROXY_RESET, IDS_SCRIPT_SERVER_RESET}},
    {WSAEHOSTUNREACH,
     {IDS_SERVER_HOST_UNREACHABLE, IDS_PROXY_HOST_UNREACHABLE, IDS_SCRIPT_SERVER_HOST_UNREACHABLE}},
};

} // namespace

CString SocketFailureText(int error, int messageId, const SocketPeer* peer) {
    CString user, console;
    for (const KnownFailure& known : socketFailures) {
        if (known.error == error) {
            console = LoadRegString(known.stringId);
            user = known.own ? console : LoadRegString(messageId);
        }
    }
    // Still empty when the error is not in the table, as with WSAECONNRESET. The text is then the
    // call's message and the number, such as "... 10054", for the log and the buyer alike.
    bool numbered = user.IsEmpty();
    if (numbered)
        user = console = LoadRegString(messageId) + " " + std::to_string(error).c_str();
    RegLogLine(console);
    for (const PeerFailure& known : peerFailures) {
        // Without a peer there is no address to name, so the general text stands.
        if (known.error != error || !peer)
            continue;
        // Said in words after the number, or in place of a text that names no machine.
        CString named = LoadRegString(known.texts[peer->kind], peer->address.c_str());
        // A reset keeps its numbered text and gets the sentence about the machine after it. A
        // refused connection has a general text in the table, which the one naming the machine
        // replaces; the log then holds both.
        user = numbered ? user + ". " + named : named;
        RegLogLine(user);
    }
    return user;
}

HostLookup LookUpHost(const CString& name, std::uint32_t& address) {
    if (ContainsLetter(name)) {
        if (HOSTENT* entry = gethostbyname(name)) {
            // The first address is taken, as 4 bytes of IPv4. It is copied at once because
            // gethostbyname's result is overwritten by later calls.
            std::memcpy(&address, entry->h_addr_list[0], 4);
            return HostLookup::Found;
        }
        // Read before anything is logged, since other calls in between could change the last
        // error.
        int error = WSAGetLastError();
        RegLogLine("DNS failed resolving: " + name);
        for (const DnsFailure& known : dnsFailures) {
            if (known.error == error) {
                RegLogLine(known.line);
                return known.retry ? HostLookup::Retry : HostLookup::Failed;
            }
        }
        RegLogLine("DNS failed: Unrecognized error code");
        return HostLookup::Failed;
    }
    std::uint32_t converted = inet_addr(name);
    if (converted == INADDR_NONE) {
        RegLogLine("DNS failed: Could not convert IP address");
        return HostLookup::NotAnAddress;
    }
    address = converted;
    return HostLookup::Found;
}
