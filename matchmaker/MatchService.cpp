#include "matchmaker/MatchService.h"

#include "matchmaker/ConnectionDeadlines.h"
#include "matchmaker/HeadJudge.h"
#include "matchmaker/MatchRequest.h"
#include "matchmaker/ReplyText.h"
#include "matchmaker/ServiceLog.h"
#include "platform/kernel/FreedMemory.h"
#include "platform/net/NetworkLock.h"
#include "platform/net/ReadySet.h"
#include "platform/net/SocketCalls.h"

#include <microhttpd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>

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

std::string dotted(uint32_t address) {
    uint8_t bytes[4];
    std::memcpy(bytes, &address, sizeof bytes);
    return std::to_string(bytes[0]) + '.' + std::to_string(bytes[1]) + '.' +
           std::to_string(bytes[2]) + '.' + std::to_string(bytes[3]);
}

// What the service keeps of one connection, from its acceptance until it is closed.
struct Connection {
    int socket;
    SocketCalls::Address peer;
    std::string client; // the peer's dotted address
    ConnectionDeadlines::Place place;
    bool watched = false; // in the server's ready set while its head comes
};

const Connection& connectionOf(MHD_Connection* connection) {
    return *static_cast<const Connection*>(
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT)->socket_context);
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

// What one server's requests share.
struct Serving {
    MatchBoard& board;
    ServiceLog* log;       // or none
    uint64_t answered = 0; // requests
};

// A reply on its way to the client.
void counted(Serving& serving, const MatchRequest::Reply& reply, const std::string& client) {
    if (reply.status == 503 && serving.log != nullptr)
        serving.log->note(ServiceLog::Reason::CookiePastShare, client);
    ++serving.answered;
}

// Queues the reply, after which the connection closes.
MHD_Result send(Serving& serving, MHD_Connection* connection, const MatchRequest::Reply& reply,
                const char* version) {
    counted(serving, reply, connectionOf(connection).client);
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
MHD_Result serve(void* shared, MHD_Connection* connection, const char* url, const char* method,
                 const char* version, const char* data, size_t* size, void** context) {
    Serving& serving = *static_cast<Serving*>(shared);
    auto* request = static_cast<MatchRequest*>(*context);
    if (request == nullptr) {
        *context = request = new MatchRequest(serving.board, connectionOf(connection).client);
        const std::optional<MatchRequest::Reply> reply =
            request->begin(headOf(connection, url, method, version));
        return reply ? send(serving, connection, *reply, version) : MHD_YES;
    }
    if (*size == 0)
        return send(serving, connection, request->end(), version);
    const bool within = request->take({data, *size});
    *size = 0;
    return within ? MHD_YES : MHD_NO;
}

void finish(void*, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
    delete static_cast<MatchRequest*>(*context);
    *context = nullptr;
}

// One of the service's listening sockets on the port (a restart binds at once), whose
// connections the kernel holds back until their first bytes come; bound to the address given,
// and set to the one it got. Minus the system error when it cannot be.
int listenOn(SocketCalls::Address& address) {
    const int listener = SocketCalls::open(SocketCalls::Kind::Stream);
    if (listener < 0)
        return listener;
    int error = 0;
    if ((error = SocketCalls::setOption(listener, SocketCalls::Option::ReuseAddress, 1)) < 0 ||
        (error = SocketCalls::setOption(listener, SocketCalls::Option::SharePort, 1)) < 0 ||
        (error = SocketCalls::bind(listener, address)) < 0 ||
        (error = SocketCalls::listen(listener, MatchService::BACKLOG)) < 0 ||
        (error = SocketCalls::setOption(listener, SocketCalls::Option::DeferAccept,
                                        ConnectionDeadlines::READ_TIME / std::chrono::seconds(1))) <
            0 ||
        (error = SocketCalls::localAddress(listener, address)) < 0) {
        SocketCalls::close(listener);
        return error;
    }
    return listener;
}

std::string listenFailure(int error, const SocketCalls::Address& address) {
    if (error == -EADDRINUSE)
        return "port " + std::to_string(hostPort(address.port)) + " is in use";
    if (error == -EADDRNOTAVAIL)
        return dotted(address.address) + " is not an address of this machine";
    return std::strerror(-error);
}

} // namespace

// One thread's listening socket, HTTP server and connections. The thread accepts each
// connection itself, within its client's share, and waits until the connection's head has
// come: a whole request it answers, one with a well-formed head whose body is still to come it
// hands to the HTTP server, anything else it refuses. The connections waiting for their heads
// and the HTTP server's own are watched in one ready set, within the time bounds of
// ConnectionDeadlines.
class MatchService::Server {
  public:
    explicit Server(MatchService& service)
        : service_(service), serving_{service.board_, service.log_}, head_(HEAD_LIMIT + 1) {}
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    ~Server() {
        while (!waiting_.empty())
            close(waiting_.begin()->second);
        if (daemon_ != nullptr)
            MHD_stop_daemon(daemon_);
        if (listener_ >= 0)
            SocketCalls::close(listener_);
    }

    // Listens on the address, which is set to the one bound; false with the service's failure
    // set when it cannot.
    bool start(SocketCalls::Address& address) {
        listener_ = listenOn(address);
        if (listener_ < 0)
            return service_.fail(listenFailure(listener_, address));
        daemon_ = MHD_start_daemon(
            MHD_USE_EPOLL | MHD_USE_TURBO | MHD_USE_NO_LISTEN_SOCKET, 0, nullptr, nullptr, serve,
            &serving_, MHD_OPTION_CONNECTION_MEMORY_LIMIT, size_t(2 * HEAD_LIMIT),
            MHD_OPTION_CONNECTION_LIMIT, unsigned(service_.connections_.limit()),
            MHD_OPTION_NOTIFY_CONNECTION, onConnection, this, MHD_OPTION_NOTIFY_COMPLETED, finish,
            nullptr, MHD_OPTION_END);
        if (daemon_ == nullptr || !ready_.valid())
            return service_.fail("the HTTP server did not start");
        const int events = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_EPOLL_FD)->epoll_fd;
        if (ready_.add(listener_, LISTENER, false) < 0 || ready_.add(events, DAEMON, false) < 0 ||
            ready_.add(service_.stopping_.descriptor(), STOPPING, false) < 0 ||
            (service_.drainWhen_ != nullptr &&
             ready_.add(service_.drainWhen_->descriptor(), DRAINING, false) < 0))
            return service_.fail("cannot wait for connections");
        return true;
    }

    bool run() {
        ReadySet::Ready ready[64];
        for (;;) {
            const int count = ready_.wait(ready, 64, waitTime());
            if (count < 0)
                return false;
            bool serverReady = false;
            for (int i = 0; i < count; ++i) {
                if (ready[i].token == STOPPING)
                    return true;
                if (ready[i].token == DRAINING)
                    stopTaking();
                else if (ready[i].token == LISTENER)
                    acceptWaiting();
                else if (ready[i].token == DAEMON)
                    serverReady = true;
                else
                    judge(*reinterpret_cast<Connection*>(ready[i].token), ready[i].ended);
            }
            // The server runs while it holds connections or has something to tell.
            if ((serverReady || handedOver_ > 0) && MHD_run(daemon_) != MHD_YES)
                return false;
            const Clock::time_point now = Clock::now();
            deadlines_.cut(now, [this](void* owner, ConnectionDeadlines::Bound bound) {
                note(bound == ConnectionDeadlines::Bound::FirstByte ? ServiceLog::Reason::Silent
                                                                    : ServiceLog::Reason::Slow,
                     static_cast<Connection*>(owner)->client);
            });
            if (drained_ && (deadlines_.count() == 0 || now >= *drained_)) {
                cutAtStop_ = deadlines_.cutAll();
                return true;
            }
        }
    }

    uint64_t answered() const { return serving_.answered; }
    size_t cutAtStop() const { return cutAtStop_; }

  private:
    // The ready set's tokens besides the connections, which are their own addresses.
    static constexpr uint64_t LISTENER = 1, DAEMON = 2, STOPPING = 3, DRAINING = 4;
    static constexpr int ACCEPT_BATCH = 256; // at one turn, so that the others get theirs

    // Takes what has come to the listening socket, then closes it.
    void stopTaking() {
        ready_.remove(service_.drainWhen_->descriptor());
        for (int round = 0; round <= BACKLOG / ACCEPT_BATCH && acceptWaiting(); ++round) {
        }
        ready_.remove(listener_);
        SocketCalls::close(listener_);
        listener_ = -1;
        drained_ = Clock::now() + DRAIN_TIME;
    }

    // Whether more may wait.
    bool acceptWaiting() {
        for (int i = 0; i < ACCEPT_BATCH; ++i) {
            SocketCalls::Address peer;
            const int socket = SocketCalls::accept(listener_, peer);
            if (socket < 0)
                return false;
            std::string client = dotted(peer.address);
            if (!service_.admit(client)) {
                SocketCalls::close(socket); // past its client's share
                note(ServiceLog::Reason::ConnectionPastShare, client);
                continue;
            }
            auto* connection = new Connection{socket, peer, std::move(client), {}};
            connection->place = deadlines_.add(socket, Clock::now(), connection);
            judge(*connection, false);
        }
        return true;
    }

    // What has come of the connection's request decides: wait for more, answer it, hand it to
    // the HTTP server, or refuse it. ended: the connection can bring no more (the client closed
    // its side, or the connection was cut).
    void judge(Connection& connection, bool ended) {
        const int count = SocketCalls::peek(connection.socket, head_.data(), int(head_.size()));
        if (count == -EAGAIN && !ended)
            return watch(connection);
        if (count <= 0)
            return close(&connection);
        HeadVerdict verdict = JudgeHead({head_.data(), size_t(count)}, HEAD_LIMIT);
        if (verdict.kind == HeadVerdict::Refused)
            return refuse(connection, verdict);
        if (verdict.kind == HeadVerdict::Incomplete)
            return ended ? close(&connection) : watch(connection);
        // A body whose length is declared and that has all come, or that is refused for its
        // length alone, is served here.
        const size_t came = size_t(count) - verdict.length;
        if (!verdict.coded &&
            (came >= verdict.bodyLength || verdict.bodyLength > MatchRequest::BODY_LIMIT))
            return answer(connection, std::move(verdict), count);
        handOver(connection);
    }

    // A whole request: what came of it is read, and the reply sent before the close.
    void answer(Connection& connection, HeadVerdict verdict, int count) {
        SocketCalls::receive(connection.socket, head_.data(), count);
        MatchRequest request(service_.board_, connection.client);
        std::optional<MatchRequest::Reply> reply = request.begin(std::move(verdict.head));
        if (!reply) {
            request.take({head_.data() + verdict.length, verdict.bodyLength});
            reply = request.end();
        }
        const std::string text = ReplyText(reply->status, verdict.http11, date_.now(), reply->body);
        SocketCalls::send(connection.socket, text.data(), int(text.size()));
        counted(serving_, *reply, connection.client);
        close(&connection);
    }

    // Told each time more comes.
    void watch(Connection& connection) {
        if (connection.watched)
            return;
        if (ready_.add(connection.socket, reinterpret_cast<uint64_t>(&connection), true) < 0)
            return close(&connection);
        connection.watched = true;
        waiting_.emplace(connection.socket, &connection);
    }

    void unwatch(Connection& connection) {
        if (!connection.watched)
            return;
        ready_.remove(connection.socket);
        connection.watched = false;
        waiting_.erase(connection.socket);
    }

    // The server takes the socket, and closes it even when it fails to take it; it tells of
    // the connection at once.
    void handOver(Connection& connection) {
        unwatch(connection);
        alignas(8) unsigned char address[SocketCalls::SYSTEM_ADDRESS_SIZE];
        const int length = SocketCalls::toSystemAddress(connection.peer, address);
        handing_ = &connection;
        MHD_add_connection(daemon_, connection.socket, reinterpret_cast<const sockaddr*>(address),
                           socklen_t(length));
        if (handing_ != nullptr) // not taken
            release(handing_);
        handing_ = nullptr;
    }

    // What came is read (up to a bound), so that the close after the reply does not reset it
    // away.
    void refuse(Connection& connection, const HeadVerdict& verdict) {
        for (int i = 0;
             i < 8 && SocketCalls::receive(connection.socket, head_.data(), int(head_.size())) > 0;
             ++i) {
        }
        const std::string reply = ReplyText(verdict.status, verdict.http11, date_.now(), {});
        SocketCalls::send(connection.socket, reply.data(), int(reply.size()));
        note(ServiceLog::Reason::Malformed, connection.client);
        close(&connection);
    }

    void note(ServiceLog::Reason reason, const std::string& client) {
        if (service_.log_ != nullptr)
            service_.log_->note(reason, client);
    }

    void close(Connection* connection) {
        unwatch(*connection);
        SocketCalls::close(connection->socket);
        release(connection);
    }

    void release(Connection* connection) {
        deadlines_.remove(connection->place);
        service_.closed(connection->client);
        delete connection;
    }

    static void onConnection(void* server, MHD_Connection*, void** context,
                             MHD_ConnectionNotificationCode code) {
        auto* self = static_cast<Server*>(server);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            *context = std::exchange(self->handing_, nullptr);
            ++self->handedOver_;
        } else {
            self->release(static_cast<Connection*>(*context));
            --self->handedOver_;
        }
    }

    // Until the next of the server's own time-outs, of the connections' bounds, or the end of
    // a drain.
    int waitTime() const {
        const Clock::time_point now = Clock::now();
        int own = deadlines_.untilNext(now);
        if (drained_) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*drained_ - now);
            own = std::clamp(int(left.count()), 0, own < 0 ? INT_MAX : own);
        }
        MHD_UNSIGNED_LONG_LONG server = 0;
        if (MHD_get_timeout(daemon_, &server) != MHD_YES)
            return own;
        const int serverTime = static_cast<int>(std::min<MHD_UNSIGNED_LONG_LONG>(server, INT_MAX));
        return own < 0 ? serverTime : std::min(own, serverTime);
    }

    MatchService& service_;
    Serving serving_;
    int listener_ = -1;
    MHD_Daemon* daemon_ = nullptr;
    ReadySet ready_;
    ConnectionDeadlines deadlines_;
    std::unordered_map<int, Connection*> waiting_; // by socket, while their heads come
    Connection* handing_ = nullptr;                // being handed to the server
    size_t handedOver_ = 0;                        // held by the server
    std::optional<Clock::time_point> drained_;     // when a drain ends
    size_t cutAtStop_ = 0;
    std::vector<char> head_; // what has come of a request
    ReplyDate date_;
};

MatchService::MatchService(MatchBoard& board, unsigned threads, unsigned connections,
                           ServiceLog* log)
    : board_(board), log_(log),
      threadCount_(threads > 0 ? threads : std::max(1u, std::thread::hardware_concurrency())),
      connections_(connections, false) {}

MatchService::~MatchService() {
    stopping_.cancel();
    for (std::thread& thread : threads_)
        thread.join();
    // Their connections close, and are given back, while the rest is still here.
    servers_.clear();
}

int MatchService::bind(const std::string& address, int port) {
    std::vector<uint32_t> found;
    std::string name;
    if (!servers_.empty() || port < 0 || port > 65535 || stopping_.descriptor() < 0)
        failure_ = "not a port, or already bound";
    else if (SocketCalls::lookUp(address, found, name) != SocketCalls::LookupResult::Found ||
             found.empty())
        failure_ = address + " is not a known address";
    if (found.empty())
        return -1;
    SocketCalls::Address bound{found.front(), networkPort(port)};
    if (!startServers(bound))
        return -1;
    served_.assign(servers_.size(), 1);
    for (size_t i = 1; i < servers_.size(); ++i)
        threads_.emplace_back([this, i] {
            served_[i] = servers_[i]->run();
            if (!served_[i])
                stopping_.cancel(); // one that fails takes the rest with it
        });
    return hostPort(bound.port);
}

// The first server binds the port (a free one for port 0), the others share it; but not with
// another service: the port's lock, which the first takes, keeps a second one off it.
bool MatchService::startServers(SocketCalls::Address& bound) {
    const bool anyPort = bound.port == 0;
    if (!anyPort && !lockPort(bound.port))
        return false;
    for (unsigned i = 0; i < threadCount_; ++i) {
        servers_.push_back(std::make_unique<Server>(*this));
        if (!servers_.back()->start(bound) || (i == 0 && anyPort && !lockPort(bound.port))) {
            servers_.clear();
            portLock_.reset();
            return false;
        }
    }
    return true;
}

bool MatchService::lockPort(uint16_t port) {
    const std::string number = std::to_string(hostPort(port));
    portLock_ = std::make_unique<NetworkLock>("zentrivo-matchmaker-port-" + number);
    switch (portLock_->take()) {
    case NetworkLock::Result::Taken:
        return true;
    case NetworkLock::Result::HeldElsewhere:
        return fail("port " + number + " is served by another matchmaker");
    case NetworkLock::Result::Failed:
        break;
    }
    return fail(std::string("the port's lock: ") + std::strerror(errno));
}

bool MatchService::fail(std::string why) {
    failure_ = std::move(why);
    return false;
}

bool MatchService::run() {
    if (servers_.empty())
        return false;
    served_[0] = servers_[0]->run();
    if (!served_[0])
        stopping_.cancel();
    for (std::thread& thread : threads_)
        thread.join();
    threads_.clear();
    return std::all_of(served_.begin(), served_.end(), [](char ok) { return ok != 0; });
}

void MatchService::stop() {
    stopping_.cancel();
}

uint64_t MatchService::answered() const {
    uint64_t answered = 0;
    for (const auto& server : servers_)
        answered += server->answered();
    return answered;
}

size_t MatchService::cutAtStop() const {
    size_t cut = 0;
    for (const auto& server : servers_)
        cut += server->cutAtStop();
    return cut;
}

void MatchService::drainWhen(const Cancellation& given) {
    drainWhen_ = &given;
}

bool MatchService::admit(const std::string& client) {
    std::lock_guard guard(lock_);
    if (!connections_.take(client))
        return false;
    crowded_ = crowded_ || connections_.taken() >= CROWD;
    return true;
}

void MatchService::closed(const std::string& client) {
    bool handBack = false;
    {
        std::lock_guard guard(lock_);
        connections_.give(client);
        handBack = crowded_ && connections_.taken() == 0;
        crowded_ = crowded_ && !handBack;
    }
    if (handBack)
        HandBackFreedMemory();
}
