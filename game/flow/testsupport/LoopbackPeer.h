// The other machine of a network game, played by the test over loopback: a connection
// manager the test polls, connected as the guest to the stage's, and a session over it.
// Before the game scene opens, pair() connects the two, starts the stage's session and swaps
// the player records, so the scene's Set makes the real network players; the test then sends
// what the peer's keyboard player would (the messages wait, in order, until the game asks
// for them) and polls the peer now and then. What the stage's keyboard player sends is kept
// as text: "question", "list 5", "right 2", "wrong 0", "category 3", "time up" (time-left
// ticks are not kept).
#pragma once

#include "framework/uu/testsupport/TempFolder.h"
#include "game/content/questions/Question.h"
#include "game/flow/program/Stage.h"
#include "game/flow/testsupport/GameSceneFixture.h"
#include "game/flow/testsupport/NetworkCopies.h"
#include "game/network/NetworkSession.h"
#include "game/network/NetworkSettings.h"
#include "game/network/NetworkWrangler.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace gametest {

// A network.ini naming a game port of this test's own, the stage's while this lives (make
// it before the stage starts).
class LoopbackGamePort {
  public:
    static constexpr uint16_t OFFSET = 7; // after the ports of the two-copy tests

    LoopbackGamePort() {
        folder_.write("network.ini",
                      "Internet=1\r\nLAN=1\r\n" + networkcopies::port("GamePort", port_));
        ini_.emplace("ZENTRIVO_NETWORK_INI", folder_.file("network.ini").c_str());
    }
    uint16_t port() const { return port_; }

  private:
    uint16_t port_ = uint16_t(networkcopies::basePort() + OFFSET);
    TempFolder folder_;
    std::optional<ScopedVariable> ini_;
};

class LoopbackPeer {
  public:
    static constexpr uint32_t LOOPBACK = 0x7F000001;

    explicit LoopbackPeer(const LoopbackGamePort& port)
        : wrangler_(nullptr, settings(port.port()), nullptr, [](const EMEvent&) {}) {}

    // The stage's thread has started and no cycle has run: the stage hosts (player 0, the
    // own record), this peer is the guest (player 1, the peer record). False when they do
    // not meet within 5 s.
    bool pair(Stage& stage, NetworkPlayerRecord own, NetworkPlayerRecord peer) {
        NetworkWrangler* host = stage.getNetworkWrangler();
        if (host == nullptr)
            return false;
        host->connect(NetworkFinderResult{true, 0, LOOPBACK, 2});
        wrangler_.connect(NetworkFinderResult{false, LOOPBACK, 0, 2});
        if (!pollUntil(host, [&] { return host->isConnected() && wrangler_.isConnected(); }))
            return false;
        own.playerIndex = 0;
        peer.playerIndex = 1;
        stage.createNetworkSession(own, 2);
        NetworkSession* hosting = stage.getNetworkSession();
        session_ =
            std::make_unique<NetworkSession>(&wrangler_, std::move(peer), 2, [](const EMEvent&) {});
        hosting->sendHello();
        if (!pollUntil(host, [&] {
                hosting->pump();
                return hosting->getPeerRecord(1) != nullptr &&
                       session_->getPeerRecord(0) != nullptr;
            }))
            return false;
        session_->beginGame();
        session_->setPlayer(0, &heard_);
        return true;
    }
    // Flushes what the peer sent and takes what arrived (the session takes one message a
    // pump).
    void poll() {
        wrangler_.poll();
        session_->setAllPeersWaiting(false);
        for (size_t i = 0; i < NetworkSession::QUEUE_LIMIT; ++i)
            session_->pump();
    }
    NetworkSession& session() { return *session_; }
    const std::vector<std::string>& heard() const { return heard_.messages; }

    // A question of the peer's: three answers, the first right.
    static Question question(int32_t number) {
        Question q;
        q.category = 1;
        q.questionNumber = number;
        q.answerCount = 3;
        q.rightAnswer = 0;
        q.question = {"Which comes first?", 0};
        for (int16_t i = 0; i < q.answerCount; ++i)
            q.answers[i] = QuestionText{"Answer " + std::to_string(i + 1), 0};
        return q;
    }

  private:
    struct Heard : NetworkPeerPlayer {
        void timerTick(uint32_t) override {}
        void timeUp() override { messages.push_back("time up"); }
        bool receiveQuestion(NetworkPayloadReader&) override {
            messages.push_back("question");
            return true;
        }
        bool receiveQuestionList(NetworkPayloadReader&, uint16_t count) override {
            messages.push_back("list " + std::to_string(count));
            return true;
        }
        bool peerAnswered(bool right, uint16_t answer) override {
            messages.push_back((right ? "right " : "wrong ") + std::to_string(answer));
            return true;
        }
        void peerChoseCategory(uint16_t entry) override {
            messages.push_back("category " + std::to_string(entry));
        }
        void peerPlaysAgain() override { messages.push_back("play again"); }
        void peerRequestedNewQuestion() override { messages.push_back("new question"); }
        std::vector<std::string> messages;
    };

    static NetworkSettings settings(uint16_t port) {
        NetworkSettings s;
        s.gamePort = port;
        return s;
    }
    // Polls both sides until done() or 5 s have passed.
    bool pollUntil(NetworkWrangler* host, const std::function<bool()>& done) {
        for (int i = 0; i < 5000; ++i) {
            host->poll();
            wrangler_.poll();
            if (session_)
                session_->pump();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    NetworkWrangler wrangler_;
    Heard heard_;
    std::unique_ptr<NetworkSession> session_;
};

} // namespace gametest
