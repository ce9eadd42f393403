// Writes seed inputs of the match request target into the folder it is given: the game's
// three requests, byte for byte, in a whole match-making, a partner that falls silent, one
// client past its share, and requests the service refuses.
#include "matchmaker/MatchBoard.h"
#include "matchmaker/fuzz/FuzzBoard.h"
#include "matchmaker/fuzz/Seeds.h"

#include <string>
#include <vector>

namespace {

const std::string COOKIE(MatchBoard::COOKIE_LENGTH, '@'); // the client's last cookie

// A request from client (0 to 3) after seconds, as the target reads it.
std::string from(int client, int seconds, const std::string& request) {
    return std::string(1, char(1 + client + 4 * seconds)) + request + '\0';
}

std::string post(const std::string& target, const std::string& body) {
    return "POST " + target +
           " HTTP/1.0\r\nContent-type: application/x-www-urlencoded\r\nContent-length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

const std::string ASK = "GET /cgi-zvm/cookie_client.pl?start=mm.html  HTTP/1.0\r\n\r\n";
const std::string POLL = post("/cgi-zvm/cookie_client.pl", "Magic_Cookie=" + COOKIE + "\r\v");

std::string postMode(const std::string& mode, int grade) {
    return post("/cgi-zvm/cookie_client.pl?next=mm2.html",
                "Magic_Cookie=" + COOKIE + "&mode=" + mode + "&grade=" + std::to_string(grade) +
                    "\r\v");
}

std::string matchMaking() {
    std::string input;
    for (int client : {0, 1})
        input += from(client, 0, ASK) + from(client, 0, postMode("challenge", 3));
    for (int round = 0; round < 2; ++round)
        input += from(0, 0, POLL) + from(1, 0, POLL);
    return input;
}

std::string silentPartner() {
    std::string input;
    for (int client : {0, 1, 2})
        input += from(client, 0, ASK) + from(client, 0, postMode("competition", 6));
    for (int second = 0; second < 11; ++second)
        input += from(1, 1, POLL) + from(2, 0, POLL);
    return input + from(1, 0, POLL) + from(2, 0, POLL) + from(0, 50, POLL);
}

std::string overShare() {
    std::string input;
    // Alone, a client holds half of the board.
    for (size_t i = 0; i <= FUZZ_BOARD_LIMIT / 2; ++i)
        input += from(3, 0, ASK);
    return input + from(3, 6, ASK);
}

std::string refused() {
    const std::string poll = "POST /cgi-zvm/cookie_client.pl HTTP/1.1\r\n";
    const std::string body = "Magic_Cookie=" + COOKIE + "\r\v";
    return from(0, 0, ASK) +
           from(0, 0, poll + "Content-Length: 28\r\nContent-Length: 27\r\n\r\n" + body) +
           from(0, 0, poll + "Content-Length: 28\r\nTransfer-Encoding: chunked\r\n\r\n" + body) +
           from(0, 0, poll + "Transfer-Encoding: gzip\r\n\r\n" + body) +
           from(0, 0, poll + "Content-Length : 28\r\n\r\n" + body) +
           from(0, 0, poll + "Content-Length: 100000\r\n\r\n" + body) +
           from(0, 0, poll + "Transfer-Encoding: chunked\r\n\r\n" + std::string(2000, 'a')) +
           from(0, 0, "PUT /cgi-zvm/cookie_client.pl HTTP/1.1\r\n\r\n") +
           from(0, 0, "GET /cgi-zvm/cookie_client.pl?start=other HTTP/1.0\r\n\r\n") +
           from(0, 0,
                post("/cgi-zvm/cookie_client.pl?next=mm2.html",
                     "Magic_Cookie=" + COOKIE + "&mode=traditional&grade=7\r\v"));
}

} // namespace

int main(int argc, char** argv) {
    return WriteSeeds(argc, argv,
                      {
                          {"cookie", from(0, 0, ASK)},
                          {"match-making", matchMaking()},
                          {"silent-partner", silentPartner()},
                          {"over-share", overShare()},
                          {"refused", refused()},
                      });
}
