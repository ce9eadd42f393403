/*
 * Runs the exchange with the peers as a phase machine driven by pump. Each pump first drains the
 * interface into per-sender queues, then lets the current phase take what is in order: hellos,
 * then records, then game messages for the players. Sending the own record moves HELLO to RECORDS,
 * the last awaited record moves that to READY, and beginGame opens GAME. The send functions build
 * a message, leave its sequence and sender at their defaults, and pass it to the interface.
 * Failures on either path meet in lose, after which pump and send do nothing.
 */
#include "game/network/NetworkSession.h"

#include "game/events/EMEventType.h"
#include "platform/kernel/Clock.h"

#include <algorithm>
#include <utility>

// The first message sets the starting sequence. Gaps are allowed: with 5 expected, 7 may arrive
// first and stays queued until 5 and 6 have been taken. A number already taken, a duplicate or a
// message beyond the 256 queued is refused, and drain turns that refusal into a lost session.
bool NetworkSession::PeerQueue::insert(NetworkMessagePtr message) {
    if (!expected)
        expected = message->sequence;
    if (message->sequence < *expected || messages.size() >= QUEUE_LIMIT)
        return false;
    auto place = messages.begin();
    while (place != messages.end() && (*place)->sequence < message->sequence)
        ++place;
    if (place != messages.end() && (*place)->sequence == message->sequence)
        return false;
    messages.insert(place, std::move(message));
    return true;
}

bool NetworkSession::PeerQueue::ready() const {
    return !messages.empty() && messages.front()->sequence == *expected;
}

// Call only when ready() holds: it relies on a front message and on expected being set.
NetworkMessagePtr NetworkSession::PeerQueue::take() {
    NetworkMessagePtr message = std::move(messages.front());
    messages.pop_front();
    *expected += 1;
    return message;
}

// The initializers build on one another in the order the members are declared: clock_ before
// started_, ownRecord_ before ownIndex_, playerCount_ before recordsAwaited_. The index is copied
// because the record is dropped once sent. A player count of 2 awaits one record.
NetworkSession::NetworkSession(NetworkInterface* interface, NetworkPlayerRecord ownRecord,
                               int32_t playerCount, NetworkPoster post, Clock clock)
    : interface_(interface), post_(std::move(post)),
      clock_(clock ? std::move(clock) : Clock([] { return static_cast<uint32_t>(timeGetTime()); })),
      started_(clock_()), ownRecord_(std::move(ownRecord)), ownIndex_(ownRecord_->playerIndex),
      playerCount_(std::clamp(playerCount, 1, PEER_COUNT)), recordsAwaited_(playerCount_ - 1) {}

// With every peer held, only time-left and quit messages pass until a wait is cleared.
void NetworkSession::beginGame() {
    phase_ = GAME;
    setAllPeersWaiting(true);
}

void NetworkSession::setPlayer(int32_t index, NetworkPeerPlayer* player) {
    if (index >= 0 && index < PEER_COUNT)
        players_[index] = player;
}

void NetworkSession::setPeerWaiting(int32_t peer, bool waiting) {
    if (peer >= 0 && peer < PEER_COUNT)
        waiting_[peer] = waiting;
}

void NetworkSession::setAllPeersWaiting(bool waiting) {
    waiting_.fill(waiting);
}

// Selects the queue only; a held peer also needs its wait cleared, as NetworkPlayer::awaitPeer
// does.
void NetworkSession::awaitPeer(int32_t peer) {
    if (peer >= 0 && peer < PEER_COUNT)
        readPeer_ = peer;
}

const NetworkPlayerRecord* NetworkSession::getPeerRecord(int32_t peer) const {
    if (peer < 0 || peer >= PEER_COUNT || !records_[peer])
        return nullptr;
    return &*records_[peer];
}

void NetworkSession::lose() {
    if (stopped_)
        return;
    // Set before the post, so a call that comes back here from the event posts nothing more.
    stopped_ = true;
    post_({phase_ == GAME ? EVENT_PEER_LOST : EVENT_PEER_LEFT_SETUP});
}

void NetworkSession::pump() {
    if (stopped_)
        return;
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFF00 to 0x100 gives 512
    // ms. From READY on there is no time limit.
    if (!drain() || interface_->isLost() || (phase_ < READY && clock_() - started_ >= SETUP_LIMIT))
        return lose();
    switch (phase_) {
    case HELLO:
        return pumpHello();
    case RECORDS:
        return pumpRecords();
    // Messages that arrive now are still drained and stay queued for the game phase.
    case READY:
        return;
    case GAME:
        return pumpGame();
    }
}

// Own messages are skipped but count towards the 64; what is left in the interface waits for the
// next pump.
bool NetworkSession::drain() {
    for (int32_t i = 0; i < DRAIN_LIMIT; ++i) {
        NetworkMessagePtr message = interface_->receive();
        if (!message)
            return true;
        const uint16_t sender = message->sender;
        if (sender == static_cast<uint16_t>(ownIndex_))
            continue;
        // playerCount_ is clamped to PEER_COUNT, so this test also keeps the queue index in range.
        if (sender >= playerCount_ || !queues_[sender].insert(std::move(message)))
            return false;
    }
    return true;
}

void NetworkSession::pumpHello() {
    for (PeerQueue& queue : queues_) {
        if (stopped_ || !queue.ready())
            continue;
        const NetworkMessagePtr message = queue.take();
        if (message->type != NETWORK_HELLO || message->length != 0)
            return lose();
        // The record goes out once, however many peers say hello. Sending it can end the session,
        // which is why the loop tests stopped_ each time round.
        if (ownRecord_)
            sendOwnRecord();
    }
}

// Takes at most one message per peer in a pump. A hello is not accepted in this phase, so a side
// that opened with sendHello must not be answered with another.
void NetworkSession::pumpRecords() {
    for (int32_t peer = 0; peer < PEER_COUNT && !stopped_; ++peer) {
        PeerQueue& queue = queues_[peer];
        if (!queue.ready())
            continue;
        const NetworkMessagePtr message = queue.take();
        if (message->type != NETWORK_PLAYER_RECORD)
            return lose();
        NetworkPayloadReader reader(*message);
        NetworkPlayerRecord record;
        // The index inside the record must agree with the sender whose queue it came from.
        if (!reader.ok() || !record.read(reader) || !reader.atEnd() || record.playerIndex != peer)
            return lose();
        // A repeated record replaces the earlier one without being counted again.
        if (!records_[peer])
            --recordsAwaited_;
        records_[peer] = std::move(record);
    }
    // With a player count of 1 nothing is awaited, so this holds on the first pass. The phase
    // changes before the post so that a beginGame called during it would stand.
    if (!stopped_ && recordsAwaited_ <= 0) {
        phase_ = READY;
        post_({EVENT_ALL_RECORDS});
    }
}

void NetworkSession::pumpGame() {
    PeerQueue& queue = queues_[readPeer_];
    if (!queue.ready())
        return;
    // The front is inspected before it is taken, because a held message must stay queued. Messages
    // behind it wait too: a time-left or quit after a held answer is not seen until that answer
    // has gone.
    const uint32_t type = queue.messages.front()->type;
    if (type == NETWORK_QUIT)
        return lose();
    if (waiting_[readPeer_] && type != NETWORK_TIME_LEFT)
        return;
    const NetworkMessagePtr message = queue.take();
    NetworkPeerPlayer* player = players_[message->sender];
    // With no player set for the sender, the message is taken and dropped.
    if (player != nullptr && !dispatch(*message, *player))
        lose();
}

bool NetworkSession::dispatch(NetworkMessage& message, NetworkPeerPlayer& player) {
    // These types are settled before a reader is made, since they are sent without a payload and
    // so without a byte-order mark.
    switch (message.type) {
    case NETWORK_TIME_UP:
        return player.timeUp(), true;
    case NETWORK_PLAY_AGAIN:
        return player.peerPlaysAgain(), true;
    case NETWORK_NEW_QUESTION:
        return player.peerRequestedNewQuestion(), true;
    case NETWORK_HELLO:
    case NETWORK_PLAYER_RECORD:
        return true; // left over from the set-up: dropped
    default:
        break;
    }
    NetworkPayloadReader reader(message);
    uint16_t value = 0;
    uint32_t milliseconds = 0;
    switch (message.type) {
    case NETWORK_QUESTION:
        return reader.ok() && player.receiveQuestion(reader);
    case NETWORK_QUESTION_LIST:
        // The end is not tested here because the questions still follow; the player tests it after
        // the last one.
        return reader.readU16(value) && value >= 1 && value <= LIST_LIMIT &&
               player.receiveQuestionList(reader, value);
    case NETWORK_ANSWERED_RIGHT:
    case NETWORK_ANSWERED_WRONG:
        return reader.readU16(value) && reader.atEnd() &&
               player.peerAnswered(message.type == NETWORK_ANSWERED_RIGHT, value);
    case NETWORK_CATEGORY:
        if (!reader.readU16(value) || !reader.atEnd() || value >= ENTRY_COUNT)
            return false;
        return player.peerChoseCategory(value), true;
    case NETWORK_TIME_LEFT:
        if (!reader.readU32(milliseconds) || !reader.atEnd())
            return false;
        return player.timerTick(milliseconds), true;
    // Refuses other types. A quit does not get this far, as pumpGame handles it first.
    default:
        return false;
    }
}

bool NetworkSession::send(NetworkMessagePtr message) {
    if (stopped_)
        return false;
    // A failed send ends the session, whereas a payload that cannot be built makes the callers
    // below return false with the session still running.
    if (!interface_->send(std::move(message))) {
        lose();
        return false;
    }
    return true;
}

// The length stays 0, which pumpHello demands of a hello.
bool NetworkSession::sendEmpty(uint32_t type) {
    return send(std::make_unique<NetworkMessage>(type));
}

bool NetworkSession::sendU16(uint32_t type, uint16_t value) {
    auto message = std::make_unique<NetworkMessage>(type);
    NetworkPayloadWriter writer(*message);
    if (!UUWriteU16Array(writer, &value, 1) || !writer.finish())
        return false;
    return send(std::move(message));
}

bool NetworkSession::sendQuestion(const PayloadWriter& question) {
    auto message = std::make_unique<NetworkMessage>(NETWORK_QUESTION);
    NetworkPayloadWriter writer(*message);
    if (!question(writer) || !writer.finish())
        return false;
    return send(std::move(message));
}

bool NetworkSession::sendQuestionList(uint16_t count, const ListWriter& question) {
    if (count < 1 || count > LIST_LIMIT)
        return false;
    auto message = std::make_unique<NetworkMessage>(NETWORK_QUESTION_LIST);
    NetworkPayloadWriter writer(*message);
    // The count goes first because dispatch reads it before handing over the questions; writing
    // stops at the first one that fails.
    bool written = UUWriteU16Array(writer, &count, 1);
    for (uint16_t i = 0; i < count && written; ++i)
        written = question(writer, i);
    if (!written || !writer.finish())
        return false;
    return send(std::move(message));
}

bool NetworkSession::sendQuestion(const Question& question) {
    return sendQuestion([&question](UUWriter& writer) { return question.write(writer); });
}

bool NetworkSession::sendQuestionList(const QuestionList& list) {
    const int32_t count = list.count();
    if (count < 1 || count > LIST_LIMIT)
        return false;
    // Null entries are refused up front, since the writer below dereferences each one.
    for (int32_t i = 0; i < count; ++i)
        if (list.at(i) == nullptr)
            return false;
    return sendQuestionList(static_cast<uint16_t>(count), [&list](UUWriter& writer, uint16_t i) {
        return list.at(i)->write(writer);
    });
}

bool NetworkSession::sendAnsweredRight(uint16_t answer) {
    return sendU16(NETWORK_ANSWERED_RIGHT, answer);
}

bool NetworkSession::sendAnsweredWrong(uint16_t answer) {
    return sendU16(NETWORK_ANSWERED_WRONG, answer);
}

bool NetworkSession::sendCategory(uint16_t entry) {
    return sendU16(NETWORK_CATEGORY, entry);
}

bool NetworkSession::sendTimeLeft(uint32_t milliseconds) {
    auto message = std::make_unique<NetworkMessage>(NETWORK_TIME_LEFT);
    NetworkPayloadWriter writer(*message);
    if (!UUWriteU32Array(writer, &milliseconds, 1) || !writer.finish())
        return false;
    return send(std::move(message));
}

bool NetworkSession::sendQuit() {
    return sendEmpty(NETWORK_QUIT);
}

bool NetworkSession::sendTimeUp() {
    return sendEmpty(NETWORK_TIME_UP);
}

bool NetworkSession::sendPlayAgain() {
    return sendEmpty(NETWORK_PLAY_AGAIN);
}

bool NetworkSession::sendNewQuestion() {
    return sendEmpty(NETWORK_NEW_QUESTION);
}

bool NetworkSession::sendHello() {
    return sendEmpty(NETWORK_HELLO) && sendOwnRecord();
}

// Works once: later calls return false because the record is gone.
bool NetworkSession::sendOwnRecord() {
    if (!ownRecord_)
        return false;
    auto message = std::make_unique<NetworkMessage>(NETWORK_PLAYER_RECORD);
    NetworkPayloadWriter writer(*message);
    if (!ownRecord_->write(writer) || !writer.finish())
        return false;
    // The message already holds the serialized record. Until this point a failure leaves both
    // record and phase as they were.
    ownRecord_.reset();
    phase_ = RECORDS;
    if (!send(std::move(message)))
        return false;
    post_({EVENT_RECORD_SENT});
    return true;
}
