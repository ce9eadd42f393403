// What the wizard says when a socket call or a host lookup fails: the
// console lines and the buyer's text, by WinSock error, naming the machine
// the socket reaches (the registration server, a proxy or a proxy script's
// server) where the failure is that machine's. Any thread.
#pragma once

#include "platform/mfc/CString.h"

#include <cstdint>
#include <string>

// The machine a socket reaches, named in its failures.
struct SocketPeer {
    enum Kind { Server, Proxy, ScriptServer };
    Kind kind;
    std::string address; // host:port
};

// The buyer's text for the WinSock error of a call whose message is
// messageId (the peer null when none is known); writes the console lines.
CString SocketFailureText(int error, int messageId, const SocketPeer* peer);

enum class HostLookup { Found, Retry, Failed, NotAnAddress };
// A name (one with a letter) by the name service, else a dotted address;
// writes the console lines of a failure. The address is in network order.
HostLookup LookUpHost(const CString& name, std::uint32_t& address);
