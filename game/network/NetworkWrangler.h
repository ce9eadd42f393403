// The game's one way onto the network: finds a partner (local-network finder or match-maker),
// opens the game connection (the host listens, the guest connects) and moves messages over it
// for the network session. Nothing blocks the stage: poll, called every stage cycle (from a
// timer while a stage is given, and from receive), advances the connection, flushes the send
// queue and reassembles what arrived. A connection that fails, a peer that closes, sends a
// broken stream, leaves a message unfinished for 30 s or leaves our bytes unread for 15 s is
// lost. Connecting posts EVENT_CONNECTED or EVENT_CONNECT_FAILED. Stage thread only; owns its
// sockets and finders.
#pragma once

#include "framework/uu/UUTCPClient.h"
#include "framework/uu/UUTCPListener.h"
#include "framework/uu/UUTCPServer.h"
#include "game/events/TimerCallback.h"
#include "game/network/NetworkEvents.h"
#include "game/network/NetworkFinder.h"
#include "game/network/NetworkInterface.h"
#include "game/network/NetworkSettings.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CarouselTimer;
class MMStage;

class NetworkWrangler final : public NetworkInterface, public TimerCallback {
  public:
    using Clock = std::function<uint32_t()>;
    using FinderFactory = std::function<std::unique_ptr<NetworkFinder>(bool internet)>;

    static constexpr uint32_t GUEST_RETRY_TIME = 10000;
    static constexpr uint32_t HOST_WAIT_TIME = 30000;
    static constexpr uint32_t UNFINISHED_LIMIT = 30000;
    static constexpr uint32_t UNDRAINED_LIMIT = 15000;
    static constexpr uint32_t QUIT_FLUSH_TIME = 1000;
    static constexpr uint32_t RETRY_DELAY = 250;
    static constexpr int32_t KEEP_ALIVE_IDLE = 10; // seconds
    static constexpr int32_t KEEP_ALIVE_INTERVAL = 5;
    static constexpr int32_t KEEP_ALIVE_PROBES = 3;

    // The game's finders: the local-network finder on a UDP socket, the match-maker.
    static FinderFactory standardFinders(MMStage* stage, const NetworkSettings& settings);

    // stage: the owner of the polling timer; null to be polled by the caller only.
    NetworkWrangler(MMStage* stage, NetworkSettings settings, FinderFactory finders,
                    NetworkPoster post = NetworkPostToCurrent(), Clock clock = nullptr);
    ~NetworkWrangler();

    // Closes, then starts the finder of that kind (made on first use and kept for the run, so
    // the match-making service is looked up once).
    void match(uint16_t edition, uint32_t gameMode, bool internet);
    // Opens the game connection to the partner the last finder found.
    void connect();
    // The same for a given result.
    void connect(const NetworkFinderResult& result);
    uint16_t getOwnIndex() const { return host_ ? 0 : 1; }
    // The other machines a network game waits for, as the set-up chose them: at least one.
    void setPeerCount(uint16_t peers) { peers_ = std::max<uint16_t>(peers, 1); }
    uint16_t getPeerCount() const { return peers_; }
    bool isHost() const { return host_; }
    bool isConnected() const { return state_ == CONNECTED; }
    // Stops both finders (they are kept), sends what is queued (a quit among it) for at most
    // 1 s, closes the connection.
    void close();

    bool send(NetworkMessagePtr message) override;
    NetworkMessagePtr receive() override;
    bool isLost() override { return state_ == LOST; }

    void poll();
    void timerFired(uint32_t argument) override;

  private:
    enum State { IDLE, LISTENING, CONNECTING, RETRY_WAIT, CONNECTED, LOST };

    uint32_t now() const;
    void fail();
    void connected(std::unique_ptr<UUTCPConnection> connection);
    void pollListening();
    void pollConnecting();
    void startConnecting();
    void pollTransfer();
    void flush();
    void receiveWaiting();
    void closeConnection();

    NetworkSettings settings_;
    FinderFactory makeFinder_;
    NetworkPoster post_;
    Clock clock_;
    std::unique_ptr<CarouselTimer> timer_;
    std::unique_ptr<NetworkFinder> finders_[2]; // local network, Internet
    bool internet_ = false;
    bool host_ = false;
    uint16_t peers_ = 1;
    State state_ = IDLE;
    uint32_t stateSince_ = 0;
    uint32_t hostAddress_ = 0; // host byte order
    uint32_t onlyPeer_ = 0;
    std::unique_ptr<UUTCPListener> listener_;
    std::unique_ptr<UUTCPClient> client_;
    std::unique_ptr<UUTCPConnection> connection_; // the game connection, either side
    uint32_t sequence_ = 0;
    std::vector<uint8_t> queued_;   // bytes not yet handed to the socket
    std::vector<uint8_t> inFlight_; // bytes of the send in progress
    uint32_t inFlightSince_ = 0;
    std::vector<uint8_t> received_;
    std::unique_ptr<NetworkMessageAssembler> assembler_;
    uint32_t partialSince_ = 0;
    bool partial_ = false;
};
