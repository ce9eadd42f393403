/*
 * Feeds one connection's request to cpp-httplib through a small buffer and sends the reply back.
 * read hands out what is buffered and calls fill when nothing is left; fill and is_readable wait
 * no longer than deadline(), which counts from construction. Writing has time bounds of its own.
 * answerIn must come before the first write, the only one whose version is changed.
 */
#include "matchmaker/RequestStream.h"

#include "platform/net/SocketCalls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// A deadline already past gives 0, not a negative time.
int millisecondsUntil(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<decltype(left)>(left, 0));
}

// Address and port are in network byte order, so they are read byte by byte: port 8080 is stored
// as 31, 144, and 31 * 256 + 144 = 8080.
void describe(const SocketCalls::Address& address, std::string& ip, int& port) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&address.address);
    ip = std::to_string(bytes[0]) + '.' + std::to_string(bytes[1]) + '.' +
         std::to_string(bytes[2]) + '.' + std::to_string(bytes[3]);
    const auto* portBytes = reinterpret_cast<const unsigned char*>(&address.port);
    port = portBytes[0] << 8 | portBytes[1];
}

} // namespace

RequestStream::RequestStream(int socket) : socket_(socket), start_(Clock::now()) {}

void RequestStream::answerIn(const std::string& version) {
    olderVersion_ = version == "HTTP/1.0";
}

// Both bounds count from start_: the first byte moves the deadline from 1 s to 5 s after the
// start, and later bytes do not move it again.
Clock::time_point RequestStream::deadline() const {
    return start_ + (received_ == 0 ? Clock::duration(FIRST_BYTE_TIME) : READ_TIME);
}

bool RequestStream::is_readable() const {
    // Buffered bytes come first: the socket may stay silent while part of the request is still
    // unread here.
    return begin_ < end_ ||
           SocketCalls::waitFor(socket_, false, -1, millisecondsUntil(deadline())) > 0;
}

bool RequestStream::is_writable() const {
    return SocketCalls::waitFor(socket_, true, -1, WRITE_TIME / std::chrono::milliseconds(1)) > 0;
}

// Reads what has arrived into the buffer, waiting until the deadline: false when nothing
// came, the bound is reached or the connection failed.
bool RequestStream::fill() {
    // Keeps received_ from passing READ_LIMIT: after 16000 bytes, at most 384 more are read.
    const size_t room = std::min(sizeof buffer_, READ_LIMIT - received_);
    if (room == 0)
        return false;
    for (;;) {
        const int count = SocketCalls::receive(socket_, buffer_, static_cast<int>(room));
        if (count >= 0) {
            received_ += static_cast<size_t>(count);
            begin_ = 0;
            end_ = static_cast<size_t>(count);
            // A count of 0 means the client has closed its side; it leaves the buffer empty and
            // ends the reading as a failure does.
            return count > 0;
        }
        if ((count != -EAGAIN && count != -EINTR) ||
            SocketCalls::waitFor(socket_, false, -1, millisecondsUntil(deadline())) <= 0)
            return false;
    }
}

ssize_t RequestStream::read(char* ptr, size_t size) {
    if (begin_ == end_ && !fill())
        return -1;
    // May give less than size: it does not wait for more while it has something to give.
    const size_t count = std::min(size, end_ - begin_);
    std::memcpy(ptr, buffer_ + begin_, count);
    begin_ += count;
    return static_cast<ssize_t>(count);
}

bool RequestStream::send(const char* data, size_t size) {
    while (size > 0) {
        const int count = SocketCalls::send(socket_, data, static_cast<int>(size));
        if (count >= 0) {
            data += count;
            size -= static_cast<size_t>(count);
        } else if ((count != -EAGAIN && count != -EINTR) || !is_writable()) {
            return false;
        }
    }
    return true;
}

// cpp-httplib writes the status line and the headers first, in one piece.
ssize_t RequestStream::write(const char* ptr, size_t size) {
    // Only the first write can hold the status line, so a body that begins with "HTTP/1.1" goes
    // out as it is.
    const bool statusLine = !replying_;
    replying_ = true;
    if (statusLine && olderVersion_ && size > 8 && std::memcmp(ptr, "HTTP/1.1", 8) == 0) {
        std::string head(ptr, size);
        // The caller's bytes are const, so a copy is changed: index 7 is the minor version, and
        // the length stays the same.
        head[7] = '0';
        return send(head.data(), size) ? static_cast<ssize_t>(size) : -1;
    }
    return send(ptr, size) ? static_cast<ssize_t>(size) : -1;
}

void RequestStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    SocketCalls::Address address;
    // When the call fails, ip and port keep what the caller put in them.
    if (SocketCalls::peerAddress(socket_, address) >= 0)
        describe(address, ip, port);
}

void RequestStream::get_local_ip_and_port(std::string& ip, int& port) const {
    SocketCalls::Address address;
    if (SocketCalls::localAddress(socket_, address) >= 0)
        describe(address, ip, port);
}

socket_t RequestStream::socket() const {
    return socket_;
}
