// A player of the match-making service for tests and benchmarks: the game's three requests,
// byte for byte, each on a connection of its own from a loopback address of the player's
// (127.0.0.0/8: the service sees players apart) to the service on 127.0.0.1. Every wait
// gives up after a few seconds. One thread.
#pragma once

#include "platform/net/SocketCalls.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

class LoopbackPlayer {
  public:
    static constexpr int WAIT_MS = 5000;

    // from: the player's address, 127.0.0.1 to 127.255.255.254.
    LoopbackPlayer(uint32_t from, uint16_t port) : from_(from), port_(port) {}

    static uint32_t address(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
        const uint8_t bytes[4] = {a, b, c, d};
        uint32_t address;
        std::memcpy(&address, bytes, sizeof address);
        return address;
    }

    // A connection to the service, or -1.
    int connect() const {
        const int fd = SocketCalls::open(SocketCalls::Kind::Stream);
        if (fd < 0)
            return -1;
        const uint8_t portBytes[2] = {uint8_t(port_ >> 8), uint8_t(port_)};
        SocketCalls::Address service{address(127, 0, 0, 1), 0};
        std::memcpy(&service.port, portBytes, sizeof service.port);
        const int started =
            SocketCalls::bind(fd, {from_, 0}) < 0 ? -1 : SocketCalls::connect(fd, service);
        int error = 0;
        if ((started == 0 || started == -EINPROGRESS) &&
            SocketCalls::waitFor(fd, true, -1, WAIT_MS) > 0 &&
            SocketCalls::takeError(fd, error) >= 0 && error == 0)
            return fd;
        SocketCalls::close(fd);
        return -1;
    }

    // The reply (up to the service's close or reset), or empty when the exchange failed.
    std::string exchange(const std::string& request) const {
        const int fd = connect();
        std::string reply;
        if (fd >= 0 && send(fd, request))
            reply = receive(fd);
        if (fd >= 0)
            SocketCalls::close(fd);
        return reply;
    }

    // The reply's status code, or 0.
    static int status(const std::string& reply) {
        return reply.size() > 12 && reply.compare(0, 7, "HTTP/1.") == 0
                   ? std::atoi(reply.c_str() + 9)
                   : 0;
    }

    static std::string body(const std::string& reply) {
        const size_t end = reply.find("\r\n\r\n");
        return end == std::string::npos ? std::string() : reply.substr(end + 4);
    }

    // The cookie request; the reply, and the cookie kept when one came.
    std::string askCookie() {
        const std::string reply = exchange(cookieRequest());
        if (status(reply) == 200)
            cookie = cookieIn(reply);
        return reply;
    }

    std::string postMode(const std::string& mode, int grade) const {
        return exchange(modeRequest(cookie, mode, grade));
    }

    std::string poll() const { return exchange(pollRequest(cookie)); }

    // The game's three requests, byte for byte.
    static std::string cookieRequest() {
        return "GET /cgi-zvm/cookie_client.pl?start=mm.html  HTTP/1.0\r\n\r\n";
    }
    static std::string modeRequest(const std::string& cookie, const std::string& mode, int grade) {
        return post("/cgi-zvm/cookie_client.pl?next=mm2.html",
                    "Magic_Cookie=" + cookie + "&mode=" + mode + "&grade=" + std::to_string(grade) +
                        "\r\v");
    }
    static std::string pollRequest(const std::string& cookie) {
        return post("/cgi-zvm/cookie_client.pl", "Magic_Cookie=" + cookie + "\r\v");
    }
    // The cookie a cookie reply hands out, or empty.
    static std::string cookieIn(const std::string& reply) {
        const std::string key = "Magic_Cookie\" VALUE=\"";
        const size_t at = reply.find(key);
        return at == std::string::npos ? std::string() : reply.substr(at + key.size(), 13);
    }

    std::string cookie;

  private:
    static std::string post(const std::string& target, const std::string& body) {
        return "POST " + target +
               " HTTP/1.0\r\nContent-type: application/x-www-urlencoded\r\nContent-length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body;
    }

    static bool send(int fd, const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const int count =
                SocketCalls::send(fd, bytes.data() + sent, static_cast<int>(bytes.size() - sent));
            if (count > 0)
                sent += static_cast<size_t>(count);
            else if (count != -EAGAIN || SocketCalls::waitFor(fd, true, -1, WAIT_MS) <= 0)
                return false;
        }
        return true;
    }

    static std::string receive(int fd) {
        std::string reply;
        char buffer[4096];
        for (;;) {
            const int count = SocketCalls::receive(fd, buffer, sizeof buffer);
            if (count == 0)
                return reply;
            if (count > 0)
                reply.append(buffer, static_cast<size_t>(count));
            else if (count == -ECONNRESET)
                return reply; // refused before the service read it all: what it said came first
            else if (count != -EAGAIN || SocketCalls::waitFor(fd, false, -1, WAIT_MS) <= 0)
                return {};
        }
    }

    uint32_t from_;
    uint16_t port_;
};
