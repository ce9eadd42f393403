// Writes seed inputs of the head judge target into the folder it is given: the game's three
// requests, byte for byte, and heads the service refuses.
#include "matchmaker/fuzz/Seeds.h"

#include <string>
#include <vector>

namespace {

std::string post(const std::string& target, const std::string& headers, const std::string& body) {
    return "POST " + target + " HTTP/1.0\r\nContent-type: application/x-www-urlencoded\r\n" +
           headers + "\r\n" + body;
}

const std::string BODY = "Magic_Cookie=abcdefghijklm\r\v";

} // namespace

int main(int argc, char** argv) {
    return WriteSeeds(
        argc, argv,
        {
            {"cookie", "GET /cgi-zvm/cookie_client.pl?start=mm.html  HTTP/1.0\r\n\r\n"},
            {"mode", post("/cgi-zvm/cookie_client.pl?next=mm2.html", "Content-length: 55\r\n",
                          "Magic_Cookie=abcdefghijklm&mode=challenge&grade=3\r\v")},
            {"poll", post("/cgi-zvm/cookie_client.pl", "Content-length: 28\r\n", BODY)},
            {"chunked", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n1c\r\n" + BODY},
            {"bad-length", post("/", "Content-Length: -1\r\n", BODY)},
            {"garbage", std::string("\x00\x01\x02\xff garbage\r\n", 14)},
            {"folded", post("/", "X-A: b\r\n c\r\n", BODY)},
            {"version", "GET / HTTP/2.0\r\n\r\n"},
        });
}
