#include "matchmaker/MatchService.h"

#include "matchmaker/MatchRequest.h"
#include "platform/kernel/FreedMemory.h"
#include "platform/net/SocketCalls.h"

#include <microhttpd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace {

using Clock = ConnectionDeadlines::Clock;

uint16_t networkPort(int port) {
    const uint8_t bytes[2] = {uint8_t(port >> 8), uint8_t(port)};
    uint16_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

int hostPort(uint16_t port) {
    uint8_t bytes[2];
    std::memcpy(bytes, &port, sizeof bytes);
    return bytes[0] << 8 | bytes[1];
}

int socketOf(MHD_Connection* connection) {
    return MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD)->connect_fd;
}

// The dotted address of the connection's client.
std::string clientOf(MHD_Connection* connection) {
    SocketCalls::Address peer;
    if (SocketCalls::peerAddress(socketOf(connection), peer) < 0)
        return {};
    const auto* bytes = reinterpret_cast<const unsigned char*>(&peer.address);
    return std::to_string(bytes[0]) + '.' + std::to_string(bytes[1]) + '.' +
           std::to_string(bytes[2]) + '.' + std::to_string(bytes[3]);
}

MHD_Result collect(void* fields, MHD_ValueKind, const char* name, const char* value) {
    static_cast<MatchRequest::Fields*>(fields)->emplace_back(name, value ? value : "");
    return MHD_YES;
}

MatchRequest::Head headOf(MHD_Connection* connection, const char* url, const char* method,
                          const char* version) {
    MatchRequest::Head head{method, url, version, {}, {}};
    MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, collect, &head.arguments);
    MHD_get_connection_values(connection, MHD_HEADER_KIND, collect, &head.headers);
    return head;
}

// Queues the reply, after which the connection closes.
MHD_Result send(MHD_Connection* connection, const MatchRequest::Reply& reply, const char* version) {
    MHD_Response* response = MHD_create_response_from_buffer(
        reply.body.size(), const_cast<char*>(reply.body.data()), MHD_RESPMEM_MUST_COPY);
    if (response == nullptr)
        return MHD_NO;
    if (!reply.body.empty())
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/html");
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    if (std::strcmp(version, MHD_HTTP_VERSION_1_0) == 0)
        MHD_set_response_options(response, MHD_RF_HTTP_VERSION_1_0_RESPONSE, MHD_RO_END);
    const MHD_Result queued = MHD_queue_response(connection, reply.status, response);
    MHD_destroy_response(response);
    return queued;
}

// The server's calls for one request: the head, each piece of the body, then its end.
// Returning MHD_NO closes the connection.
MHD_Result serve(void* board, MHD_Connection* connection, const char* url, const char* method,
                 const char* version, const char* data, size_t* size, void** context) {
    auto* request = static_cast<MatchRequest*>(*context);
    if (request == nullptr) {
        *context = request =
            new MatchRequest(*static_cast<MatchBoard*>(board), clientOf(connection));
        const std::optional<MatchRequest::Reply> reply =
            request->begin(headOf(connection, url, method, version));
        return reply ? send(connection, *reply, version) : MHD_YES;
    }
    if (*size == 0)
        return send(connection, request->end(), version);
    const bool within = request->take({data, *size});
    *size = 0;
    return within ? MHD_YES : MHD_NO;
}

void finish(void*, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
    delete static_cast<MatchRequest*>(*context);
    *context = nullptr;
}

void track(void* deadlines, MHD_Connection* connection, void** context,
           MHD_ConnectionNotificationCode code) {
    auto& kept = *static_cast<ConnectionDeadlines*>(deadlines);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        *context = new ConnectionDeadlines::Place(kept.add(socketOf(connection), Clock::now()));
        return;
    }
    auto* place = static_cast<ConnectionDeadlines::Place*>(*context);
    kept.remove(*place);
    delete place;
}

// A listening socket that a second service cannot share (SO_REUSEADDR alone: a restart binds
// at once) and whose connections the kernel holds back until their first bytes come; bound
// to the address given, and set to the one it got.
int listenOn(SocketCalls::Address& address) {
    const int listener = SocketCalls::open(SocketCalls::Kind::Stream);
    if (listener < 0)
        return -1;
    if (SocketCalls::setOption(listener, SocketCalls::Option::ReuseAddress, 1) < 0 ||
        SocketCalls::bind(listener, address) < 0 ||
        SocketCalls::listen(listener, MatchService::BACKLOG) < 0 ||
        SocketCalls::setOption(listener, SocketCalls::Option::DeferAccept,
                               ConnectionDeadlines::READ_TIME / std::chrono::seconds(1)) < 0 ||
        SocketCalls::localAddress(listener, address) < 0) {
        SocketCalls::close(listener);
        return -1;
    }
    return listener;
}

} // namespace

MatchService::MatchService(MatchBoard& board) : board_(board) {}

MatchService::~MatchService() {
    if (daemon_ != nullptr)
        MHD_stop_daemon(daemon_);
}

int MatchService::bind(const std::string& address, int port) {
    std::vector<uint32_t> found;
    std::string name;
    if (daemon_ != nullptr || port < 0 || port > 65535 ||
        SocketCalls::lookUp(address, found, name) != SocketCalls::LookupResult::Found ||
        found.empty() || stopping_.descriptor() < 0)
        return -1;
    SocketCalls::Address bound{found.front(), networkPort(port)};
    const int listener = listenOn(bound);
    if (listener < 0)
        return -1;
    daemon_ = MHD_start_daemon(
        MHD_USE_EPOLL, 0, nullptr, nullptr, serve, &board_, MHD_OPTION_LISTEN_SOCKET, listener,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, HEAD_LIMIT, MHD_OPTION_CONNECTION_LIMIT,
        CONNECTION_LIMIT, MHD_OPTION_PER_IP_CONNECTION_LIMIT, ADDRESS_CONNECTIONS,
        MHD_OPTION_NOTIFY_CONNECTION, track, &deadlines_, MHD_OPTION_NOTIFY_COMPLETED, finish,
        nullptr, MHD_OPTION_END);
    if (daemon_ == nullptr) {
        SocketCalls::close(listener);
        return -1;
    }
    return hostPort(bound.port);
}

// Until the next of the server's own time-outs or of the connections' bounds.
int MatchService::waitTime() {
    const int own = deadlines_.untilNext(Clock::now());
    MHD_UNSIGNED_LONG_LONG server = 0;
    if (MHD_get_timeout(daemon_, &server) != MHD_YES)
        return own;
    const int serverTime = static_cast<int>(std::min<MHD_UNSIGNED_LONG_LONG>(server, INT_MAX));
    return own < 0 ? serverTime : std::min(own, serverTime);
}

bool MatchService::run() {
    if (daemon_ == nullptr)
        return false;
    const int events = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_EPOLL_FD)->epoll_fd;
    for (;;) {
        const int ready = SocketCalls::waitFor(events, false, stopping_.descriptor(), waitTime());
        if (ready == -ECANCELED)
            return true;
        if (ready < 0 || MHD_run(daemon_) != MHD_YES)
            return false;
        deadlines_.cut(Clock::now());
        handBackAfterCrowd();
    }
}

void MatchService::handBackAfterCrowd() {
    if (deadlines_.count() == 0 && crowded_) {
        HandBackFreedMemory();
        crowded_ = false;
    }
    crowded_ = crowded_ || deadlines_.count() >= CROWD;
}

void MatchService::stop() {
    stopping_.cancel();
}
