// Requests to the match-making service, one board for the whole input: requests apart by a
// zero byte, each a control byte (less one: the client, one of four, in its low two bits,
// the seconds that pass before the request in the rest) and the request's text, its head read
// as the service reads it (HeadJudge: a head it refuses makes no request), the body handed
// over in pieces. "@@@@@@@@@@@@@" stands for the last cookie the client was given, so
// requests can carry on a match-making. Each reply must be one the service gives, a match
// must name the host's address, and the board must stay consistent; else the target traps.
#include "matchmaker/HeadJudge.h"
#include "matchmaker/MatchRequest.h"
#include "matchmaker/MatchService.h"
#include "matchmaker/fuzz/FuzzBoard.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void require(bool condition) {
    if (!condition)
        __builtin_trap();
}

const std::array<std::string, 4> CLIENTS = {"10.0.0.1", "10.0.0.2", "10.0.0.3", "192.168.1.9"};
const std::string PLACEHOLDER(MatchBoard::COOKIE_LENGTH, '@');

std::string withCookie(std::string_view text, const std::string& cookie) {
    std::string out(text);
    for (size_t at = out.find(PLACEHOLDER); at != std::string::npos && !cookie.empty();
         at = out.find(PLACEHOLDER, at + cookie.size()))
        out.replace(at, PLACEHOLDER.size(), cookie);
    return out;
}

// The cookie of a cookie page, or empty.
std::string cookieOf(const std::string& page) {
    const std::string key = "Magic_Cookie\" VALUE=\"";
    const size_t at = page.find(key);
    require(at != std::string::npos);
    const std::string cookie = page.substr(at + key.size(), MatchBoard::COOKIE_LENGTH);
    require(cookie.size() == MatchBoard::COOKIE_LENGTH &&
            page.compare(at + key.size() + cookie.size(), 2, "\">") == 0);
    return cookie;
}

// A poll's answer: no match yet, or one whose server is the host's address.
void checkMatch(const std::string& body, const std::string& client) {
    if (body == "match=0\n")
        return;
    const std::string host = "match=1&gameboss=1&grade=", guest = "match=1&gameboss=0&grade=";
    const bool hosts = body.rfind(host, 0) == 0;
    require(hosts || body.rfind(guest, 0) == 0);
    const char grade = body[host.size()];
    require(grade >= '1' && grade <= '6');
    const std::string server = body.substr(host.size() + 1);
    require(server.rfind("&server=", 0) == 0 && server.back() == '\n');
    const std::string address = server.substr(8, server.size() - 9);
    require(!hosts || address == client);
    bool known = false;
    for (const std::string& other : CLIENTS)
        known = known || other == address;
    require(known);
}

struct Fuzz {
    MatchBoard::Time now{};
    MatchBoard board{[this] { return now; }, FUZZ_BOARD_LIMIT};
    std::array<std::string, 4> cookies;

    // control: one more than the client and four times the seconds.
    void serve(uint8_t control, std::string_view text) {
        const size_t client = (control - 1) & 3;
        now += std::chrono::seconds((control - 1) >> 2);
        const std::string request = withCookie(text, cookies[client]);
        HeadVerdict verdict = JudgeHead(request, MatchService::HEAD_LIMIT);
        if (verdict.kind != HeadVerdict::Whole)
            return; // refused, or cut off, before a request is made
        const std::string_view rest = std::string_view(request).substr(verdict.length);
        const bool cookieRequest = verdict.head.method == "GET";
        MatchRequest match(board, CLIENTS[client]);
        std::optional<MatchRequest::Reply> reply = match.begin(std::move(verdict.head));
        if (!reply) {
            for (size_t piece = 0; piece < rest.size(); piece += 100)
                if (!match.take(rest.substr(piece, 100))) {
                    require(rest.size() > MatchRequest::BODY_LIMIT); // cut off
                    return;
                }
            reply = match.end();
        }
        check(*reply, cookieRequest, client);
    }

    void check(const MatchRequest::Reply& reply, bool cookieRequest, size_t client) {
        const int status = reply.status;
        require(status == 200 || status == 400 || status == 404 || status == 413 || status == 503);
        require(board.consistent());
        if (status != 200)
            return;
        if (cookieRequest)
            cookies[client] = cookieOf(reply.body);
        else if (reply.body != "<html><body>waiting</body></html>\n")
            checkMatch(reply.body, CLIENTS[client]);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz fuzz;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (size_t at = 0; at < input.size();) {
        const size_t end = std::min(input.find('\0', at), input.size());
        if (end > at)
            fuzz.serve(static_cast<uint8_t>(input[at]), input.substr(at + 1, end - at - 1));
        at = end + 1;
    }
    return 0;
}
