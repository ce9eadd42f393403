/*
 * Runs discovery through STARTING, ASKING, HOSTING and ENDED, one step per timer firing, with
 * counter_ counting the steps within a state. sendQuery broadcasts the question, readWaiting
 * judges what arrives, and finishAsking chooses between hosting and a second question. Apart from
 * stop and destruction, a search finishes through end, which closes the port and posts the
 * outcome. Code that calls something able to end the search must therefore look at state_ before
 * using the port again.
 */
#include "game/network/NetScrounger.h"

#include "game/events/CarouselTimer.h"
#include "game/events/EMEventType.h"

#include <cstring>

namespace {

// 21 bytes with the final zero; from offset 10 it fills bytes 10 to 30 of the 60.
constexpr char GREETING[] = "Welcome to our game\n";
constexpr uint32_t QUERY = 0;
constexpr uint32_t REPLY = 1;

// Shifts give big-endian bytes on any machine: 0x01020304 becomes 1, 2, 3, 4.
void putU32(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

uint32_t getU32(const uint8_t* in) {
    // Widening before the shift keeps a first byte of 0x80 or more out of the sign bit of an int.
    return uint32_t{in[0]} << 24 | uint32_t{in[1]} << 16 | uint32_t{in[2]} << 8 | in[3];
}

// Leading bits two addresses share.
int32_t sharedBits(uint32_t a, uint32_t b) {
    int32_t bits = 0;
    while (bits < 32 && ((a ^ b) & (0x80000000u >> bits)) == 0)
        ++bits;
    return bits;
}

} // namespace

void NetworkDatagram::write(uint8_t out[NETWORK_DATAGRAM_SIZE]) const {
    // Bytes that no field fills go out as zero instead of uninitialized memory.
    std::memset(out, 0, NETWORK_DATAGRAM_SIZE);
    putU32(out, kind);
    putU32(out + 4, gameMode);
    out[8] = static_cast<uint8_t>(edition >> 8);
    out[9] = static_cast<uint8_t>(edition);
    if (kind == REPLY)
        std::memcpy(out + 10, GREETING, sizeof GREETING);
}

bool NetworkDatagram::read(const uint8_t* in, int32_t length) {
    // Only the length is judged here; the kind is left to readWaiting and the greeting is not
    // checked.
    if (length != NETWORK_DATAGRAM_SIZE)
        return false;
    kind = getU32(in);
    gameMode = getU32(in + 4);
    edition = static_cast<uint16_t>(in[8] << 8 | in[9]);
    return true;
}

NetScrounger::NetScrounger(MMStage* stage, std::unique_ptr<NetworkDatagramPort> port,
                           NetworkSettings settings, NetworkPoster post)
    : port_(std::move(port)), settings_(std::move(settings)), post_(std::move(post)) {
    if (stage != nullptr)
        timer_ = std::make_unique<CarouselTimer>(stage);
}

NetScrounger::~NetScrounger() {
    timer_.reset();
    port_->close();
}

void NetScrounger::start(uint16_t edition, uint32_t gameMode) {
    post_({EVENT_MATCHMAKING, MATCHMAKING_STARTED});
    edition_ = edition;
    gameMode_ = gameMode;
    state_ = STARTING;
    counter_ = 0;
    host_ = false;
    peerAddress_ = 0;
    heardLower_ = false;
    askedAgain_ = false;
    // A search started over a running one must release the port before binding it again.
    port_->close();
    if (!port_->bind(settings_.discoveryPort))
        return end(false, false, 0);
    ownAddresses_ = port_->localAddresses();
    if (timer_)
        timer_->arm(STEP_TIME, this);
}

void NetScrounger::stop() {
    state_ = ENDED;
    if (timer_)
        timer_->disarm();
    port_->close();
}

// Only one address is set after a success: the guest gets the host's address, the host gets its
// guest's. After a failure both are zero.
NetworkFinderResult NetScrounger::getResult() const {
    NetworkFinderResult result;
    result.host = host_;
    result.hostAddress = host_ ? 0 : peerAddress_;
    result.peerAddress = host_ ? peerAddress_ : 0;
    return result;
}

void NetScrounger::timerFired(uint32_t) {
    if (state_ == ENDED)
        return;
    step();
    // step may have ended the search, and then no further firing is wanted.
    if (state_ != ENDED && timer_)
        timer_->arm(STEP_TIME, this);
}

void NetScrounger::step() {
    switch (state_) {
    case STARTING:
        state_ = ASKING;
        return;
    case ASKING:
        // counter_ 0 sends the question, 1 to 3 read for replies, and 4 finishes asking. With the
        // STARTING step, a first question goes out at the second firing and the choice to host
        // falls at the sixth.
        if (counter_ == 0) {
            // A question that could not be sent is asked again at the next step.
            if (sendQuery())
                counter_ = 1;
        } else if (counter_ <= 3) {
            if (!readWaiting())
                ++counter_;
        } else {
            finishAsking();
            // Hosting begins in this step: a question that came since the last read is
            // answered while its asker still waits.
            if (state_ == HOSTING)
                readWaiting();
        }
        return;
    case HOSTING:
        host_ = true;
        // Thirty reading steps, about 30 seconds, pass before the search fails.
        if (counter_ >= HOSTING_STEPS)
            return end(false, false, 0);
        if (!readWaiting())
            ++counter_;
        return;
    case ENDED:
        return;
    }
}

bool NetScrounger::sendQuery() {
    // What came before the question answers none of it, and a question that waited since is
    // no longer asked: only what comes after counts.
    for (int32_t i = 0; i < STALE_LIMIT; ++i) {
        // The limit on the loop keeps steady traffic from holding the thread here.
        uint8_t stale[NETWORK_DATAGRAM_SIZE + 1];
        int32_t length = sizeof stale;
        uint32_t address = 0;
        uint16_t port = 0;
        if (!port_->receive(address, port, stale, length))
            break;
    }
    uint8_t bytes[NETWORK_DATAGRAM_SIZE];
    NetworkDatagram{QUERY, gameMode_, edition_}.write(bytes);
    return port_->sendTo(settings_.broadcastAddress, settings_.discoveryPeerPort, bytes,
                         sizeof bytes);
}

bool NetScrounger::readWaiting() {
    for (int32_t i = 0; i < READS_PER_STEP && state_ != ENDED; ++i) {
        // One byte more than a datagram, so a longer one cannot pass for exactly 60 bytes. length
        // is both input and output, so it is set anew for each read.
        uint8_t bytes[NETWORK_DATAGRAM_SIZE + 1];
        int32_t length = sizeof bytes;
        Sender sender{};
        if (!port_->receive(sender.address, sender.port, bytes, length))
            return false;
        NetworkDatagram datagram;
        // Foreign or looped-back datagrams are skipped without ending the step, though they count
        // toward its 16 reads.
        if (!datagram.read(bytes, length) || isOwn(sender))
            continue;
        // A reply counts while asking, whatever its keys; a question only with ours.
        if (datagram.kind == REPLY && state_ == ASKING) {
            end(true, false, sender.address);
        } else if (datagram.kind == QUERY && datagram.gameMode == gameMode_ &&
                   datagram.edition == edition_) {
            // A host answers any matching question, but while both sides ask only the lower one
            // may, or both could become host.
            if (state_ == HOSTING || isLowerThanPeer(sender))
                answer(sender);
            else
                heardLower_ = true;
        }
    }
    // False also when the read limit was reached; the rest waits for the next step.
    return state_ == ENDED;
}

void NetScrounger::finishAsking() {
    // Hosting is the default outcome, replaced below only when a second question is due.
    state_ = HOSTING;
    counter_ = 0;
    const bool heard = heardLower_;
    heardLower_ = false;
    if (!heard || askedAgain_)
        return;
    // A lower machine asked too and has not answered (it may host by now): ask once more, for
    // the three steps of a reply, before hosting.
    askedAgain_ = true;
    state_ = ASKING;
    // A second question that could not be sent leaves 0, so the next step tries again.
    counter_ = sendQuery() ? 1 : 0;
}

bool NetScrounger::answer(const Sender& sender) {
    uint8_t bytes[NETWORK_DATAGRAM_SIZE];
    NetworkDatagram{REPLY, gameMode_, edition_}.write(bytes);
    // The reply goes to the port the question came from, and before end closes the socket. If it
    // cannot be sent the search fails, since the asker would not know of its host.
    const bool sent = port_->sendTo(sender.address, sender.port, bytes, sizeof bytes);
    end(sent, true, sender.address);
    return sent;
}

bool NetScrounger::isOwn(const Sender& sender) const {
    // The port is compared too, so another copy of the game on this machine, bound to a different
    // port, is not taken for ourselves.
    if (sender.port != settings_.discoveryPort)
        return false;
    for (uint32_t own : ownAddresses_)
        if (own == sender.address)
            return true;
    return false;
}

// Our address as the peer sees it: the local address nearest to the peer's.
bool NetScrounger::isLowerThanPeer(const Sender& peer) const {
    uint32_t own = 0;
    int32_t best = -1;
    for (uint32_t address : ownAddresses_) {
        if (const int32_t bits = sharedBits(address, peer.address); bits > best) {
            best = bits;
            own = address;
        }
    }
    if (own != peer.address)
        return own < peer.address;
    // Equal addresses mean both run on one machine, where the ports decide.
    return settings_.discoveryPort < peer.port;
}

void NetScrounger::end(bool success, bool host, uint32_t peer) {
    // State and result are settled before the event is posted, and a failure clears both host_ and
    // the peer.
    state_ = ENDED;
    host_ = success && host;
    peerAddress_ = success ? peer : 0;
    port_->close();
    post_({EVENT_MATCHMAKING, success ? MATCHMAKING_FOUND : MATCHMAKING_FAILED});
}
