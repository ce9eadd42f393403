// The datagram socket the local-network finder talks through, and the real one on the
// framework's UDP connection. Addresses and ports in host byte order.
#pragma once

#include "framework/uu/UUUDPConnection.h"
#include "platform/net/LocalInterfaces.h"

#include <cstdint>
#include <vector>

class NetworkDatagramPort {
  public:
    virtual ~NetworkDatagramPort() = default;
    virtual bool bind(uint16_t port) = 0;
    virtual bool sendTo(uint32_t address, uint16_t port, const void* data, int32_t length) = 0;
    // The next datagram (length in: buffer size, out: bytes, -1 when longer); false for none.
    virtual bool receive(uint32_t& address, uint16_t& port, void* buffer, int32_t& length) = 0;
    virtual void close() = 0;
    // This machine's addresses, to know its own datagrams when they loop back.
    virtual std::vector<uint32_t> localAddresses() = 0;
};

// Where a broadcast goes when the limited broadcast address has no route: each broadcast
// address of the interfaces, once, in their order (network byte order).
std::vector<uint32_t> NetworkBroadcastTargets(const std::vector<LocalInterface>& interfaces);

// A broadcast to the limited address that finds no route (no default route) goes to the
// broadcast address of each interface instead.
class UDPDatagramPort : public NetworkDatagramPort {
  public:
    bool bind(uint16_t port) override;
    bool sendTo(uint32_t address, uint16_t port, const void* data, int32_t length) override;
    bool receive(uint32_t& address, uint16_t& port, void* buffer, int32_t& length) override;
    void close() override { socket_.close(); }
    std::vector<uint32_t> localAddresses() override;

  private:
    UUUDPConnection socket_;
};
