/*
 * Translates between the host byte order of its callers and the network byte order of the socket.
 * Socket failures become a plain false, and sendTo has a second route for broadcasts.
 */
#include "game/network/NetworkDatagramPort.h"

#include <algorithm>

std::vector<uint32_t> NetworkBroadcastTargets(const std::vector<LocalInterface>& interfaces) {
    std::vector<uint32_t> targets;
    // Interfaces on the same network share a broadcast address; sending to it twice would deliver
    // the datagram twice.
    for (const LocalInterface& local : interfaces)
        if (local.broadcast != 0 &&
            std::find(targets.begin(), targets.end(), local.broadcast) == targets.end())
            targets.push_back(local.broadcast);
    return targets;
}

bool UDPDatagramPort::bind(uint16_t port) {
    return socket_.bind(htons(port));
}

bool UDPDatagramPort::sendTo(uint32_t address, uint16_t port, const void* data, int32_t length) {
    if (socket_.sendTo(htonl(address), htons(port), data, length))
        return true;
    // Only a limited broadcast without a route is retried; other failures are final.
    if (address != 0xFFFFFFFF || socket_.getError() != WSAENETUNREACH)
        return false;
    socket_.clearError();
    bool sent = false;
    for (uint32_t target : NetworkBroadcastTargets(GetLocalInterfaces())) {
        // target is already in network byte order. One interface that accepts the datagram is
        // enough for success.
        if (socket_.sendTo(target, htons(port), data, length))
            sent = true;
        socket_.clearError();
    }
    return sent;
}

bool UDPDatagramPort::receive(uint32_t& address, uint16_t& port, void* buffer, int32_t& length) {
    uint32_t from = 0;
    uint16_t fromPort = 0;
    if (!socket_.receiveFrom(from, fromPort, buffer, length)) {
        // Having nothing to read also ends here, and its error must not linger in the socket.
        socket_.clearError();
        return false;
    }
    address = ntohl(from);
    port = ntohs(fromPort);
    return true;
}

std::vector<uint32_t> UDPDatagramPort::localAddresses() {
    std::vector<uint32_t> addresses;
    for (const LocalInterface& local : GetLocalInterfaces())
        addresses.push_back(ntohl(local.address));
    return addresses;
}
