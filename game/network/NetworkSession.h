// The game's side of a network connection: per-peer queues in sequence order, the set-up
// exchange (hello, then each side's player record) and, in the game, one message of the
// read peer handed to its player per stage cycle. A peer that quits, is lost or sends what
// the exchange does not allow ends the session: one EVENT_PEER_LEFT_SETUP during the set-up,
// EVENT_PEER_LOST in the game, and nothing more. It is the keyboard player's mirror: what that
// player does goes to the peer. Stage thread only; owns its queues and records, not the interface
// or the players.
#pragma once

#include "game/content/players/NetworkMirror.h"
#include "game/network/NetworkEvents.h"
#include "game/network/NetworkInterface.h"
#include "game/network/NetworkPeerPlayer.h"
#include "game/network/NetworkPlayerRecord.h"

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <optional>

class NetworkSession : public NetworkMirror {
  public:
    static constexpr int32_t PEER_COUNT = 4;
    static constexpr size_t QUEUE_LIMIT = 256;
    static constexpr int32_t DRAIN_LIMIT = 64; // messages taken from the interface per cycle
    static constexpr uint16_t LIST_LIMIT = 5;
    static constexpr uint16_t ENTRY_COUNT = 5;
    static constexpr uint32_t SETUP_LIMIT = 30000; // ms for the hello and record exchange

    enum Phase : int32_t { HELLO = 0, RECORDS = 1, READY = 2, GAME = 3 };

    using PayloadWriter = std::function<bool(UUWriter&)>;
    using ListWriter = std::function<bool(UUWriter&, uint16_t index)>;
    using Clock = std::function<uint32_t()>;

    // A set-up exchange that has not ended SETUP_LIMIT after construction is a lost peer.
    NetworkSession(NetworkInterface* interface, NetworkPlayerRecord ownRecord, int32_t playerCount,
                   NetworkPoster post = NetworkPostToCurrent(), Clock clock = nullptr);
    virtual ~NetworkSession() = default;

    void beginGame();
    void setPlayer(int32_t index, NetworkPeerPlayer* player);
    void setPeerWaiting(int32_t peer, bool waiting);
    void setAllPeersWaiting(bool waiting);
    // Which peer's queue the game phase reads.
    void awaitPeer(int32_t peer);
    // The peer's record, or null while none has arrived.
    const NetworkPlayerRecord* getPeerRecord(int32_t peer) const;
    Phase getPhase() const { return phase_; }
    int32_t getPlayerCount() const { return playerCount_; }
    int32_t getOwnIndex() const { return ownIndex_; }
    bool isStopped() const { return stopped_; }

    // Once per stage cycle.
    void pump();

    bool send(NetworkMessagePtr message);
    bool sendQuestion(const PayloadWriter& question);
    bool sendQuestionList(uint16_t count, const ListWriter& question);
    // False, and nothing sent, for a question or list that does not fit one message.
    bool sendQuestion(const Question& question) override;
    bool sendQuestionList(const QuestionList& list) override;
    bool sendAnsweredRight(uint16_t answer) override;
    bool sendAnsweredWrong(uint16_t answer) override;
    bool sendCategory(uint16_t entry) override;
    bool sendTimeLeft(uint32_t milliseconds) override;
    bool sendQuit() override;
    bool sendTimeUp() override;
    bool sendPlayAgain() override;
    bool sendNewQuestion() override;
    // Hello, then the own record.
    bool sendHello();
    bool sendOwnRecord();

  private:
    struct PeerQueue {
        std::list<NetworkMessagePtr> messages; // ascending sequence
        std::optional<uint32_t> expected;
        bool insert(NetworkMessagePtr message);
        bool ready() const;
        NetworkMessagePtr take();
    };

    bool sendEmpty(uint32_t type);
    bool sendU16(uint32_t type, uint16_t value);
    bool drain();
    void pumpHello();
    void pumpRecords();
    void pumpGame();
    bool dispatch(NetworkMessage& message, NetworkPeerPlayer& player);
    // Posts the loss event once and stops.
    void lose();

    NetworkInterface* interface_;
    NetworkPoster post_;
    Clock clock_;
    uint32_t started_;
    std::optional<NetworkPlayerRecord> ownRecord_;
    int16_t ownIndex_;
    std::array<PeerQueue, PEER_COUNT> queues_;
    std::array<bool, PEER_COUNT> waiting_{};
    std::array<NetworkPeerPlayer*, PEER_COUNT> players_{};
    std::array<std::optional<NetworkPlayerRecord>, PEER_COUNT> records_;
    int32_t playerCount_;
    int32_t recordsAwaited_;
    int32_t readPeer_ = 0;
    Phase phase_ = HELLO;
    bool stopped_ = false;
};
