/*
 * A timer-driven state machine: each firing runs the step held in next_, which arms a following
 * step or ends the search through fail or evaluate. start resets the search and arms LOOKUP or
 * CONNECT; connect, send and read then carry one HTTP exchange, and evaluate turns the finished
 * reply into progress. cookieReceived_ and modePosted_ decide both which request goes out and how
 * its reply is judged, so request and evaluate must test them in the same order. The free
 * functions parse replies and build requests without touching this state.
 */
#include "game/network/MatchMaker.h"

#include "game/events/CarouselTimer.h"
#include "game/events/EMEventType.h"

#include <algorithm>
#include <cctype>

namespace {

// Ends with the opening quote, so the position after the key is the first character of the cookie.
constexpr std::string_view COOKIE_KEY = "Magic_Cookie\" VALUE=\"";
constexpr char BODY_END[] = "\r\v";

// The cookie is pasted unescaped into a form body, so characters that separate or escape form
// fields are refused, as are blanks, control characters and bytes beyond ASCII.
bool isCookieCharacter(char c) {
    return c > ' ' && c < 127 && c != '&' && c != '=' && c != '%';
}

// The value right after key, searching from at; npos when missing.
size_t after(std::string_view text, std::string_view key, size_t at = 0) {
    // The result can equal text.size() when the key ends the text, so callers check it before
    // indexing.
    const size_t found = text.find(key, at);
    return found == std::string_view::npos ? found : found + key.size();
}

bool isUnicast(uint32_t address) {
    const uint32_t top = address >> 24;
    return address != 0 && address != 0xFFFFFFFF && top != 0 && top < 224;
}

std::string post(const char* target, const std::string& body) {
    return std::string("POST ") + target +
           " HTTP/1.0\r\nContent-type: application/x-www-urlencoded\r\nContent-length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

} // namespace

// The shortest accepted reply is 12 characters, such as "HTTP/1.0 200"; the minor version at index
// 7 is not checked.
bool MatchReplyIsSuccess(std::string_view reply) {
    return reply.size() >= 12 && reply.substr(0, 7) == "HTTP/1." && reply[8] == ' ' &&
           reply[9] == '2' && std::isdigit(static_cast<unsigned char>(reply[10])) &&
           std::isdigit(static_cast<unsigned char>(reply[11]));
}

std::string MatchReplyCookie(std::string_view reply) {
    const size_t at = after(reply, COOKIE_KEY);
    // The extra 1 is the closing quote, so the index read after the cookie is in range.
    if (at == std::string_view::npos || reply.size() - at < MatchMaker::COOKIE_LENGTH + 1)
        return {};
    const std::string_view cookie = reply.substr(at, MatchMaker::COOKIE_LENGTH);
    for (char c : cookie)
        if (!isCookieCharacter(c))
            return {};
    if (reply[at + MatchMaker::COOKIE_LENGTH] != '"')
        return {};
    return std::string(cookie);
}

std::optional<MatchReply> MatchReplyParse(std::string_view reply) {
    MatchReply parsed;
    const size_t match = after(reply, "match=");
    if (match == std::string_view::npos || match >= reply.size())
        return std::nullopt;
    parsed.matched = reply[match] == '1';
    // Still waiting is a valid answer, unlike nullopt, and needs none of the other fields.
    if (!parsed.matched)
        return parsed;
    const size_t boss = after(reply, "gameboss=", match);
    // A missing field moves the next search to the end of the reply, where it finds nothing, so
    // one test below covers them all.
    const size_t grade =
        after(reply, "grade=", boss == std::string_view::npos ? reply.size() : boss);
    const size_t server =
        after(reply, "server=", grade == std::string_view::npos ? reply.size() : grade);
    if (boss == std::string_view::npos || boss >= reply.size() || grade == std::string_view::npos ||
        grade >= reply.size() || reply[grade] < '1' || reply[grade] > '6' ||
        server == std::string_view::npos)
        return std::nullopt;
    parsed.host = reply[boss] == '1';
    parsed.grade = reply[grade] - '0';
    size_t end = server;
    while (end < reply.size() && end - server < 15 &&
           (std::isdigit(static_cast<unsigned char>(reply[end])) || reply[end] == '.'))
        ++end;
    // The address must be valid even when this side hosts and will not use it.
    if (!NetworkParseAddress(reply.substr(server, end - server), parsed.server) ||
        !isUnicast(parsed.server))
        return std::nullopt;
    return parsed;
}

MatchMaker::MatchMaker(MMStage* stage, NetworkSettings settings, NetworkPoster post)
    : settings_(std::move(settings)), post_(std::move(post)) {
    if (stage != nullptr)
        timer_ = std::make_unique<CarouselTimer>(stage);
}

MatchMaker::~MatchMaker() {
    // The timer goes before the lookup and client that its steps use.
    timer_.reset();
    lookup_.reset();
    client_.reset();
}

// Edition 0 is sent as grade 1. Once the mode is posted, every further request is the same
// cookie-only poll.
std::string MatchMaker::request() const {
    if (!cookieReceived_)
        return "GET /cgi-zvm/cookie_client.pl?start=mm.html  HTTP/1.0\r\n\r\n";
    if (!modePosted_)
        return post("/cgi-zvm/cookie_client.pl?next=mm2.html",
                    "Magic_Cookie=" + cookie_ +
                        "&mode=" + (gameMode_ == 1 ? "challenge" : "competition") +
                        "&grade=" + std::to_string(edition_ + 1) + BODY_END);
    return post("/cgi-zvm/cookie_client.pl", "Magic_Cookie=" + cookie_ + BODY_END);
}

void MatchMaker::start(uint16_t edition, uint32_t gameMode) {
    post_({EVENT_MATCHMAKING, MATCHMAKING_STARTED});
    edition_ = edition;
    gameMode_ = gameMode;
    counter_ = 0;
    cookieTries_ = 0;
    cookieReceived_ = false;
    modePosted_ = false;
    result_ = NetworkFinderResult{};
    if (settings_.matchMakerHost.empty())
        return fail();
    // An address from an earlier search skips the lookup.
    if (address_ != 0)
        return arm(CONNECT);
    uint32_t literal = 0;
    if (NetworkParseAddress(settings_.matchMakerHost, literal)) {
        address_ = htonl(literal);
        return arm(CONNECT);
    }
    // The lookup writes its answer here later; zero beforehand lets lookup() tell a failed one.
    lookedUp_ = 0;
    lookup_ = std::make_unique<UUInternetServices>();
    if (!lookup_->lookupHost(settings_.matchMakerHost.c_str(), &lookedUp_))
        return fail();
    arm(LOOKUP);
}

void MatchMaker::stop() {
    // A firing already under way no longer matches next_ and does nothing.
    next_ = ENDED;
    if (timer_)
        timer_->disarm();
    lookup_.reset();
    client_.reset();
}

NetworkFinderResult MatchMaker::getResult() const {
    return result_;
}

// Without a timer only next_ changes, and the caller passes nextStep() to timerFired.
void MatchMaker::arm(uint32_t step) {
    next_ = step;
    if (timer_)
        timer_->arm(STEP_TIME, this, step);
}

// Destroys the client, so a step must return right after calling this.
void MatchMaker::fail() {
    next_ = ENDED;
    client_.reset();
    post_({EVENT_MATCHMAKING, MATCHMAKING_FAILED});
}

void MatchMaker::timerFired(uint32_t step) {
    if (step != next_)
        return;
    switch (step) {
    case LOOKUP:
        return lookup();
    case CONNECT:
        return connect();
    case SEND:
        return send();
    case READ:
        return read();
    default:
        return;
    }
}

void MatchMaker::lookup() {
    // 400 waits of 250 ms allow about 100 seconds; the 401st busy check fails.
    if (lookup_->isBusy())
        return ++counter_ > WAIT_STEPS ? fail() : arm(LOOKUP);
    if (lookedUp_ == 0)
        return fail();
    address_ = lookedUp_;
    counter_ = 0;
    arm(CONNECT);
}

void MatchMaker::connect() {
    // Each request gets a new client and an empty reply_, so evaluate sees only the answer to the
    // latest request.
    client_ = std::make_unique<UUTCPClient>();
    reply_.clear();
    counter_ = 0;
    if (!client_->connect(address_, htons(settings_.matchMakerPort)))
        return fail();
    arm(SEND);
}

void MatchMaker::send() {
    client_->pollEvents();
    if (client_->getError() != 0)
        return fail();
    if (client_->connectState() != UU_TCP_CONNECTED)
        return ++counter_ > WAIT_STEPS ? fail() : arm(SEND);
    // Held in a member so the bytes outlive this call if sending finishes later.
    sent_ = request();
    if (!client_->send(sent_.data(), static_cast<uint32_t>(sent_.size())))
        return fail();
    counter_ = 0;
    arm(READ);
}

// Reads what is waiting until the service has closed: a reply in several pieces is whole.
void MatchMaker::read() {
    // Each turn first takes the bytes of the previous receive, then starts another into the same
    // buffer_; a pending receive still owns that buffer, so the loop leaves it alone. Eight turns
    // bound the work of one firing. counter_ rises even when data came, so the whole reply must
    // fit in the 400 steps.
    for (int32_t i = 0; i < 8; ++i) {
        if (client_->isReceivePending())
            break;
        reply_.append(buffer_, client_->takeReceivedCount());
        if (reply_.size() > REPLY_LIMIT)
            return fail();
        if (client_->getError() != 0)
            return fail();
        const uint32_t waiting = client_->bytesWaiting();
        if (waiting == 0) {
            // A close counts only when nothing is waiting, so the last bytes are not lost.
            if (client_->isPeerClosed()) {
                client_.reset();
                return evaluate();
            }
            break;
        }
        client_->receive(buffer_, std::min<uint32_t>(waiting, sizeof buffer_));
    }
    ++counter_ > WAIT_STEPS ? fail() : arm(READ);
}

void MatchMaker::evaluate() {
    if (!MatchReplyIsSuccess(reply_))
        return fail();
    // The first reply must carry the cookie, the second needs only a 2xx status, and later ones
    // are parsed as poll answers.
    if (!cookieReceived_) {
        cookie_ = MatchReplyCookie(reply_);
        cookieReceived_ = !cookie_.empty();
        return cookieReceived_ ? arm(CONNECT) : askForCookieAgain();
    }
    if (!modePosted_) {
        modePosted_ = true;
        return arm(CONNECT);
    }
    const std::optional<MatchReply> match = MatchReplyParse(reply_);
    if (!match)
        return fail();
    // Not matched yet: the poll repeats on a new connection until a match, a failure or stop.
    if (!match->matched)
        return arm(CONNECT);
    result_.host = match->host;
    result_.hostAddress = match->host ? 0 : match->server;
    result_.playerCount = 2;
    partnerGrade_ = match->grade;
    // The result is complete before the event goes out, so its receiver can call getResult.
    next_ = ENDED;
    post_({EVENT_MATCHMAKING, MATCHMAKING_FOUND});
}

// The cookie request again on a new connection, a few times.
void MatchMaker::askForCookieAgain() {
    client_.reset();
    // The first two unreadable cookies lead to another try, the third fails.
    ++cookieTries_ >= COOKIE_TRIES ? fail() : arm(CONNECT);
}
