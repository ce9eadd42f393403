// The local-network finder: asks the network by broadcast whether a machine already waits for a
// game of the same edition and mode, and when nobody answers hosts, answering the first matching
// question. One step per second from its timer. What waited before a question is dropped when it
// is sent; a question that cannot be sent is asked again at the next step. Of two machines that
// ask at about the same time, the one with the lower address (then port) answers the other's
// question as soon as it hears it, and hosts; the other, having heard the lower one ask, asks
// once more before it hosts. Only whole datagrams count: while asking a reply, whatever its keys;
// while hosting only a question with our keys (a late reply is ignored). The own looped-back
// question is never answered. Reports EVENT_MATCHMAKING with MATCHMAKING_STARTED at the start, then
// MATCHMAKING_FOUND or MATCHMAKING_FAILED. Stage thread only; owns its socket and timer.
#pragma once

#include "game/events/TimerCallback.h"
#include "game/network/NetworkDatagramPort.h"
#include "game/network/NetworkEvents.h"
#include "game/network/NetworkFinder.h"
#include "game/network/NetworkSettings.h"

#include <cstdint>
#include <memory>

class CarouselTimer;
class MMStage;

constexpr int32_t NETWORK_DATAGRAM_SIZE = 60;

// The discovery datagram: kind (0 query, 1 reply), game mode, edition, and in a reply the
// greeting; integers in network byte order.
struct NetworkDatagram {
    uint32_t kind = 0;
    uint32_t gameMode = 0;
    uint16_t edition = 0;

    void write(uint8_t out[NETWORK_DATAGRAM_SIZE]) const;
    // False unless exactly a whole datagram.
    bool read(const uint8_t* in, int32_t length);
};

class NetScrounger : public NetworkFinder, public TimerCallback {
  public:
    static constexpr uint32_t STEP_TIME = 1000;
    static constexpr int16_t HOSTING_STEPS = 30;
    static constexpr int32_t READS_PER_STEP = 16;
    static constexpr int32_t STALE_LIMIT = 64; // datagrams dropped before a question at most

    // stage: the owner of the timer; null when the caller calls timerFired itself.
    NetScrounger(MMStage* stage, std::unique_ptr<NetworkDatagramPort> port,
                 NetworkSettings settings, NetworkPoster post = NetworkPostToCurrent());
    ~NetScrounger() override;

    void start(uint16_t edition, uint32_t gameMode) override;
    // Closes the socket.
    void stop() override;
    NetworkFinderResult getResult() const override;
    void timerFired(uint32_t argument) override;

    int32_t getState() const { return state_; }

  private:
    enum State { STARTING = 0, ASKING = 1, HOSTING = 2, ENDED = 3 };
    struct Sender {
        uint32_t address;
        uint16_t port;
    };

    void step();
    bool sendQuery();
    // Reads what waits; true when the search ended.
    bool readWaiting();
    void finishAsking();
    bool answer(const Sender& sender);
    bool isOwn(const Sender& sender) const;
    bool isLowerThanPeer(const Sender& peer) const;
    void end(bool success, bool host, uint32_t peer);

    std::unique_ptr<CarouselTimer> timer_;
    std::unique_ptr<NetworkDatagramPort> port_;
    NetworkSettings settings_;
    NetworkPoster post_;
    std::vector<uint32_t> ownAddresses_;
    uint16_t edition_ = 0;
    uint32_t gameMode_ = 0;
    State state_ = ENDED;
    int16_t counter_ = 0;
    bool host_ = false;
    uint32_t peerAddress_ = 0;
    bool heardLower_ = false; // a lower machine's matching question heard while asking
    bool askedAgain_ = false;
};
