// The Internet finder: asks the match-making service (a setting: host and port) over plain
// HTTP/1.0, one short connection per request, for a cookie, then posts the game mode and
// grade, then polls until the service names a match: which side hosts and the host's address.
// A 250 ms timer drives it; every reply is read until the service closes, within 2047 bytes
// and 400 steps. A status other than 2xx, a broken match reply, an unreadable cookie after 3
// tries, a service never reached and a request whose connection failed or timed out fail at
// once. Reports EVENT_MATCHMAKING with MATCHMAKING_STARTED, then MATCHMAKING_FOUND or
// MATCHMAKING_FAILED. Stage thread only; owns its connection, lookup and timer.
#pragma once

#include "framework/uu/UUTCPClient.h"
#include "framework/uu/internet/UUInternetServices.h"
#include "game/events/TimerCallback.h"
#include "game/network/NetworkEvents.h"
#include "game/network/NetworkFinder.h"
#include "game/network/NetworkSettings.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class CarouselTimer;
class MMStage;

// What a poll reply says; nullopt for a broken one.
struct MatchReply {
    bool matched = false;
    bool host = false;
    int32_t grade = 0;
    uint32_t server = 0; // host byte order
};

// The status line starts "HTTP/1." and its code is 2xx.
bool MatchReplyIsSuccess(std::string_view reply);
// The 13-character cookie after `Magic_Cookie" VALUE="`, or empty.
std::string MatchReplyCookie(std::string_view reply);
std::optional<MatchReply> MatchReplyParse(std::string_view reply);

class MatchMaker : public NetworkFinder, public TimerCallback {
  public:
    static constexpr uint32_t STEP_TIME = 250;
    static constexpr int16_t WAIT_STEPS = 400;
    static constexpr int16_t COOKIE_TRIES = 3;
    static constexpr size_t REPLY_LIMIT = 2047;
    static constexpr size_t COOKIE_LENGTH = 13;

    enum Step : uint32_t { LOOKUP = 0, CONNECT = 1, SEND = 2, READ = 3, ENDED = 99 };

    // stage: the owner of the timer; null when the caller calls timerFired itself.
    MatchMaker(MMStage* stage, NetworkSettings settings,
               NetworkPoster post = NetworkPostToCurrent());
    ~MatchMaker() override;

    void start(uint16_t edition, uint32_t gameMode) override;
    // Closes the connection and cancels a lookup; an address already found is kept.
    void stop() override;
    NetworkFinderResult getResult() const override;
    void timerFired(uint32_t step) override;

    uint32_t nextStep() const { return next_; }
    int32_t getPartnerGrade() const { return partnerGrade_; }
    // The request of the current stage, byte for byte.
    std::string request() const;

  private:
    void arm(uint32_t step);
    void fail();
    void lookup();
    void connect();
    void send();
    void read();
    void evaluate();
    void askForCookieAgain();

    std::unique_ptr<CarouselTimer> timer_;
    NetworkSettings settings_;
    NetworkPoster post_;
    std::unique_ptr<UUInternetServices> lookup_;
    std::unique_ptr<UUTCPClient> client_;
    uint32_t address_ = 0; // network byte order, kept for later searches
    uint32_t lookedUp_ = 0;
    std::string reply_;
    char buffer_[512] = {};
    std::string sent_;
    std::string cookie_;
    uint16_t edition_ = 0;
    uint32_t gameMode_ = 0;
    int16_t counter_ = 0;
    int16_t cookieTries_ = 0;
    bool cookieReceived_ = false;
    bool modePosted_ = false;
    uint32_t next_ = ENDED;
    NetworkFinderResult result_;
    int32_t partnerGrade_ = 0;
};
