/*
 * Runs one game connection as a state machine that moves only when polled or called. connect
 * enters LISTENING or CONNECTING, a poll that obtains a socket hands it to connected, and
 * pollTransfer then moves bytes until a failure sets LOST. Outgoing messages are framed into
 * queued_ and moved by flush to inFlight_, which stays unchanged while its send is pending.
 * Incoming bytes land in received_, are fed to the assembler once a receive has finished, and
 * leave through receive as whole messages.
 */
#include "game/network/NetworkWrangler.h"

#include "game/events/CarouselTimer.h"
#include "game/events/EMEventType.h"
#include "game/network/MatchMaker.h"
#include "game/network/NetScrounger.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Threads.h"

#include <algorithm>

namespace {

constexpr uint32_t RECEIVE_CHUNK = NETWORK_HEADER_SIZE + NETWORK_PAYLOAD_SIZE;
constexpr int32_t LISTEN_BACKLOG = 10;

} // namespace

NetworkWrangler::FinderFactory NetworkWrangler::standardFinders(MMStage* stage,
                                                                const NetworkSettings& settings) {
    // stage and settings are captured by value, so the factory can outlive the settings reference;
    // the stage itself must still exist when a finder is made.
    return [stage, settings](bool internet) -> std::unique_ptr<NetworkFinder> {
        if (internet)
            return std::make_unique<MatchMaker>(stage, settings);
        return std::make_unique<NetScrounger>(stage, std::make_unique<UDPDatagramPort>(), settings);
    };
}

NetworkWrangler::NetworkWrangler(MMStage* stage, NetworkSettings settings, FinderFactory finders,
                                 NetworkPoster post, Clock clock)
    : settings_(std::move(settings)), makeFinder_(std::move(finders)), post_(std::move(post)),
      clock_(clock ? std::move(clock) : Clock([] { return static_cast<uint32_t>(timeGetTime()); })),
      received_(RECEIVE_CHUNK) {
    if (stage != nullptr)
        timer_ = std::make_unique<CarouselTimer>(stage);
}

NetworkWrangler::~NetworkWrangler() {
    close();
    timer_.reset();
}

// Callers compare times as unsigned differences, which stay right when the counter wraps: 5 -
// 0xFFFFFFFB is 10.
uint32_t NetworkWrangler::now() const {
    return clock_();
}

void NetworkWrangler::match(uint16_t edition, uint32_t gameMode, bool internet) {
    close();
    internet_ = internet;
    std::unique_ptr<NetworkFinder>& finder = finders_[internet ? 1 : 0];
    if (!finder)
        finder = makeFinder_(internet);
    finder->start(edition, gameMode);
}

void NetworkWrangler::connect() {
    const std::unique_ptr<NetworkFinder>& finder = finders_[internet_ ? 1 : 0];
    if (!finder) {
        post_({EVENT_CONNECT_FAILED});
        return;
    }
    connect(finder->getResult());
}

void NetworkWrangler::connect(const NetworkFinderResult& result) {
    // The old connection goes first, while the fields still describe it. stateSince_ must be set
    // before startConnecting, which measures the retry window from it.
    closeConnection();
    host_ = result.host;
    hostAddress_ = result.hostAddress;
    onlyPeer_ = result.peerAddress;
    stateSince_ = now();
    if (host_) {
        listener_ = std::make_unique<UUTCPListener>();
        if (!listener_->listen(htons(settings_.gamePort), LISTEN_BACKLOG))
            return fail();
        state_ = LISTENING;
    } else {
        startConnecting();
        // The first attempt can already have failed for good and posted its event, so there is
        // nothing left to poll.
        if (state_ == IDLE)
            return;
    }
    if (timer_)
        timer_->arm(0, this);
}

void NetworkWrangler::fail() {
    closeConnection();
    state_ = IDLE;
    post_({EVENT_CONNECT_FAILED});
}

void NetworkWrangler::startConnecting() {
    client_ = std::make_unique<UUTCPClient>();
    // stateSince_ is not renewed by a retry, so GUEST_RETRY_TIME covers all attempts together:
    // with a pause of 250 ms, attempts refused at once come to about 40 in 10 s. The pause is
    // timed with inFlightSince_, which is free because nothing is sent before the connection
    // stands.
    if (client_->connect(htonl(hostAddress_), htons(settings_.gamePort)))
        state_ = CONNECTING;
    else if (now() - stateSince_ < GUEST_RETRY_TIME)
        state_ = RETRY_WAIT, inFlightSince_ = now();
    else
        fail();
}

void NetworkWrangler::connected(std::unique_ptr<UUTCPConnection> connection) {
    connection_ = std::move(connection);
    connection_->setNoDelay(true);
    connection_->setKeepAlive(KEEP_ALIVE_IDLE, KEEP_ALIVE_INTERVAL, KEEP_ALIVE_PROBES);
    listener_.reset();
    state_ = CONNECTED;
    // The assembler gets the peer's index, the opposite of getOwnIndex: 1 on the host, 0 on the
    // guest.
    assembler_ = std::make_unique<NetworkMessageAssembler>(host_ ? 1 : 0);
    partial_ = false;
    queued_.clear();
    inFlight_.clear();
    // Posted last, so whoever handles the event finds the state, the assembler and the empty
    // queues ready for send.
    post_({EVENT_CONNECTED});
}

void NetworkWrangler::timerFired(uint32_t) {
    poll();
    // The timer is armed again after a poll only while a state has work left; IDLE and LOST let it
    // lapse.
    if (timer_ && (state_ == LISTENING || state_ == CONNECTING || state_ == RETRY_WAIT ||
                   state_ == CONNECTED))
        timer_->arm(0, this);
}

void NetworkWrangler::poll() {
    switch (state_) {
    case LISTENING:
        return pollListening();
    case CONNECTING:
    case RETRY_WAIT:
        return pollConnecting();
    case CONNECTED:
        return pollTransfer();
    default:
        return;
    }
}

void NetworkWrangler::pollListening() {
    // Takes every waiting connection; only the found partner's (when known) is kept.
    while (std::unique_ptr<UUTCPServer> server{listener_->accept()}) {
        // 0 means the partner's address is not known and the first caller is taken. The return is
        // needed because connected resets listener_, which the loop condition uses. A refused
        // caller is closed as server goes out of scope.
        if (onlyPeer_ == 0 || server->getPeerAddress() == htonl(onlyPeer_))
            return connected(std::move(server));
    }
    if (listener_->getError() != 0 || now() - stateSince_ >= HOST_WAIT_TIME)
        fail();
}

void NetworkWrangler::pollConnecting() {
    if (state_ == RETRY_WAIT) {
        if (now() - inFlightSince_ >= RETRY_DELAY)
            startConnecting();
        return;
    }
    client_->pollEvents();
    if (client_->connectState() == UU_TCP_CONNECTED && client_->getError() == 0)
        return connected(std::move(client_));
    // The attempt is still open and in time. Past the limit even an attempt without an error is
    // dropped, and the check below then ends in fail.
    if (client_->getError() == 0 && now() - stateSince_ < GUEST_RETRY_TIME)
        return;
    // Refused (the host may not listen yet): again after a pause, for a while.
    client_.reset();
    if (now() - stateSince_ < GUEST_RETRY_TIME) {
        state_ = RETRY_WAIT;
        inFlightSince_ = now();
    } else {
        fail();
    }
}

void NetworkWrangler::pollTransfer() {
    flush();
    // Receiving comes before the check for a closed peer, so what the peer sent just before
    // closing can still reach the assembler. LOST keeps the assembler, and receive can hand those
    // messages out afterwards.
    receiveWaiting();
    if (state_ != CONNECTED)
        return;
    connection_->pollEvents();
    const bool undrained = !inFlight_.empty() && now() - inFlightSince_ >= UNDRAINED_LIMIT;
    const bool stalled = partial_ && now() - partialSince_ >= UNFINISHED_LIMIT;
    if (connection_->getError() != 0 || assembler_->isBroken() || undrained || stalled ||
        connection_->isPeerClosed())
        state_ = LOST;
}

void NetworkWrangler::flush() {
    // One send runs at a time; messages queued meanwhile leave together in the next one.
    if (!inFlight_.empty()) {
        if (connection_->isSendPending())
            return;
        if (connection_->getError() != 0) {
            state_ = LOST;
            return;
        }
        inFlight_.clear();
    }
    if (queued_.empty())
        return;
    // inFlight_ is empty here, so the swap also empties queued_. The limit for unread bytes counts
    // from this moment.
    inFlight_.swap(queued_);
    inFlightSince_ = now();
    if (!connection_->send(inFlight_.data(), static_cast<uint32_t>(inFlight_.size())))
        state_ = LOST;
}

void NetworkWrangler::receiveWaiting() {
    // A round collects a finished receive and starts the next, so one that completes at once is
    // collected in the following round. Four rounds bound the work of one poll when the peer sends
    // without pause.
    for (int32_t round = 0; round < 4 && state_ == CONNECTED; ++round) {
        if (!connection_->isReceivePending()) {
            if (const uint32_t count = connection_->takeReceivedCount()) {
                assembler_->feed(received_.data(), count);
                if (assembler_->isPartial() && !partial_)
                    partialSince_ = now();
                partial_ = assembler_->isPartial();
            }
            const uint32_t waiting = connection_->bytesWaiting();
            if (waiting == 0 || assembler_->isBroken())
                return;
            connection_->receive(received_.data(), std::min(waiting, RECEIVE_CHUNK));
        }
        if (connection_->isReceivePending())
            return;
    }
}

bool NetworkWrangler::send(NetworkMessagePtr message) {
    if (state_ != CONNECTED)
        return false;
    message->sequence = sequence_++;
    message->sender = getOwnIndex();
    message->pad = 0xFFFF;
    // The header is written through a pointer taken after the resize, since growing the vector may
    // move its bytes. The old size is the offset of the new message.
    const size_t at = queued_.size();
    queued_.resize(at + NETWORK_HEADER_SIZE + message->length);
    NetworkWriteHeader(*message, queued_.data() + at);
    std::copy(message->payload, message->payload + message->length,
              queued_.begin() + static_cast<std::ptrdiff_t>(at + NETWORK_HEADER_SIZE));
    pollTransfer();
    // False can also mean that the message was queued but the connection was then found lost.
    return state_ == CONNECTED;
}

NetworkMessagePtr NetworkWrangler::receive() {
    if (state_ == CONNECTED)
        pollTransfer();
    return assembler_ ? assembler_->take() : nullptr;
}

void NetworkWrangler::close() {
    for (const std::unique_ptr<NetworkFinder>& finder : finders_)
        if (finder)
            finder->stop();
    if (state_ == CONNECTED) {
        const uint32_t start = now();
        // No timer runs during this wait, so close flushes by itself. The clock bounds the wait,
        // and the count of 200 ends it even when a supplied clock stands still.
        for (int32_t i = 0; i < 200 && now() - start < QUIT_FLUSH_TIME; ++i) {
            flush();
            if (state_ != CONNECTED || (queued_.empty() && inFlight_.empty()))
                break;
            Sleep(5);
        }
    }
    closeConnection();
    state_ = IDLE;
}

void NetworkWrangler::closeConnection() {
    // Sending is shut down only on a healthy connection, before the reset. state_ is left alone
    // here; the callers set it.
    if (connection_ && connection_->isOpen() && connection_->getError() == 0)
        connection_->shutdownSend();
    connection_.reset();
    client_.reset();
    listener_.reset();
    assembler_.reset();
    queued_.clear();
    inFlight_.clear();
    partial_ = false;
}
