/*
 * Feeds raw request bytes to JudgeHead and checks the verdict it returns: whole, incomplete or
 * refused. Two tests run tables of named byte strings, so a new case is a new row, and the third
 * takes whole heads apart field by field. A whole verdict is checked for the head's length, a
 * refused one for the status and HTTP version of its reply. No sockets are opened; LoopbackPlayer
 * only supplies the text of the game's requests.
 */
#include "matchmaker/HeadJudge.h"
#include "matchmaker/testsupport/LoopbackPlayer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Small, so that a filler of this many letters after "GET /" or a header name is sure to pass it,
// yet roomy enough for the heads expected to be whole.
constexpr size_t LIMIT = 200;
constexpr size_t ALL = SIZE_MAX; // the head is all of the bytes

// Stops after the request line: a case adds its own headers and the empty line that ends the head.
const std::string POLL = "POST /cgi-zvm/cookie_client.pl HTTP/1.0\r\n";
const std::string CHUNKED =
    "POST /cgi-zvm/cookie_client.pl HTTP/1.1\r\nTransfer-Encoding: chunked\r\n";

} // namespace

TEST(HeadJudge, TheGamesRequestsAndOtherWellFormedHeadsAreWhole) {
    const std::string mode = LoopbackPlayer::modeRequest("abcdefghijklm", "challenge", 3);
    // The four bytes of the empty line belong to the head, so this is also where the body starts.
    const size_t head = mode.find("\r\n\r\n") + 4;
    const struct {
        const char* what;
        std::string bytes;
        // Counts the head alone: with CHUNKED it is CHUNKED.size() + 2, the 2 for the empty line,
        // and the "1c" size line after it is left to the body.
        size_t length;
    } heads[] = {
        {"the cookie request", LoopbackPlayer::cookieRequest(), ALL},
        {"the mode request, its body after the head", mode, head},
        {"empty lines first, lines ending in LF alone", "\r\n\nGET / HTTP/1.0\nX-A: b\n\n", ALL},
        {"a chunked body in HTTP/1.1", CHUNKED + "\r\n1c\r\n", CHUNKED.size() + 2},
        {"a later minor version, a value with a tab and high bytes",
         "GET / HTTP/1.7\r\nX-A: \t\xe9t\xe9\r\n\r\n", ALL},
    };
    for (const auto& [what, bytes, length] : heads) {
        const HeadVerdict verdict = JudgeHead(bytes, LIMIT);
        EXPECT_EQ(verdict.kind, HeadVerdict::Whole) << what;
        EXPECT_EQ(verdict.length, length == ALL ? bytes.size() : length) << what;
    }
    // A prefix must never be refused or taken as whole early, since a request may arrive in pieces
    // of any size; cut 0 covers empty input.
    for (size_t cut = 0; cut < head; ++cut)
        EXPECT_EQ(JudgeHead(mode.substr(0, cut), LIMIT).kind, HeadVerdict::Incomplete)
            << "the mode request's first " << cut << " bytes";
}

TEST(HeadJudge, MalformedHeadsAreRefusedWithTheirStatusAndVersion) {
    const struct {
        const char* what;
        // Rows with a NUL byte give std::string an explicit count, 12 for the header one, because
        // a plain literal would end at the NUL.
        std::string bytes;
        // 400 is for bad syntax, 413 for a length that is all digits but too large, 414 for a
        // request line past LIMIT, 431 for headers past it and 505 for another major version.
        int status;
        // Not simply whether the request said HTTP/1.1: HTTP/2.0 expects true, while a request
        // line that is malformed or cut off by the limit expects false, as no version could be
        // read from it.
        bool http11;
    } heads[] = {
        {"a length of -1", POLL + "Content-Length: -1\r\n\r\n", 400, false},
        {"a length of abc", POLL + "Content-Length: abc\r\n\r\n", 400, false},
        {"a length with a blank after it", POLL + "Content-Length: 28 \r\n\r\n", 400, false},
        {"a length with a sign", POLL + "Content-Length: +28\r\n\r\n", 400, false},
        {"a list of lengths", POLL + "Content-Length: 28, 28\r\n\r\n", 400, false},
        {"a length no body fits", POLL + "Content-Length: 9999999999999999999\r\n\r\n", 413, false},
        {"a bad length in HTTP/1.1", "POST / HTTP/1.1\r\nHost: a\r\nContent-Length: x\r\n\r\n", 400,
         true},
        {"a line of binary garbage", "\x01\x02\xff\xfe garbage\r\n", 400, false},
        {"binary garbage before its line ends", std::string("\x00\x01\x02\x03", 4), 400, false},
        {"the start of a TLS hello", "\x16\x03\x01\x02", 400, false},
        {"a NUL in a header", POLL + std::string("X-A: b\0c\r\n\r\n", 12), 400, false},
        {"a bare CR", "GET / HTTP/1.0\r\r\n\r\n", 400, false},
        {"a tab between the parts", "GET\t/ HTTP/1.0\r\n\r\n", 400, false},
        {"no version", "GET /cgi-zvm/cookie_client.pl\r\n\r\n", 400, false},
        {"a version in lower case", "GET / http/1.0\r\n\r\n", 400, false},
        {"a minor version of two digits", "GET / HTTP/1.10\r\n\r\n", 400, false},
        {"HTTP/2.0", "GET / HTTP/2.0\r\n\r\n", 505, true},
        {"HTTP/0.9", "GET / HTTP/0.9\r\n\r\n", 505, false},
        {"a header without a colon", POLL + "X-A\r\n\r\n", 400, false},
        {"a blank before the colon", POLL + "Content-Length : 28\r\n\r\n", 400, false},
        {"an empty name", POLL + ": b\r\n\r\n", 400, false},
        {"a folded line", POLL + "X-A: b\r\n c\r\n\r\n", 400, false},
        {"a transfer coding in HTTP/1.0", POLL + "Transfer-Encoding: chunked\r\n\r\n", 400, false},
        {"a request line past the limit", "GET /" + std::string(LIMIT, 'a'), 414, false},
        {"headers past the limit", CHUNKED + "X-A: " + std::string(LIMIT, 'a'), 431, true},
    };
    for (const auto& [what, bytes, status, http11] : heads) {
        const HeadVerdict verdict = JudgeHead(bytes, LIMIT);
        EXPECT_EQ(verdict.kind, HeadVerdict::Refused) << what;
        EXPECT_EQ(verdict.status, status) << what;
        EXPECT_EQ(verdict.http11, http11) << what;
    }
}

// A whole head is read as the HTTP server reads it: the target's path and arguments unescaped
// (+ a blank in an argument), a name alone an empty argument, values without the blanks around
// them, the body length it declares, whether it names a coding.
TEST(HeadJudge, AWholeHeadIsReadAsTheServerReadsIt) {
    const std::string mode = LoopbackPlayer::modeRequest("abcdefghijklm", "challenge", 3);
    const size_t head = mode.find("\r\n\r\n") + 4;
    HeadVerdict verdict = JudgeHead(mode, LIMIT);
    ASSERT_EQ(verdict.kind, HeadVerdict::Whole);
    EXPECT_EQ(verdict.head.method, "POST");
    EXPECT_EQ(verdict.head.path, "/cgi-zvm/cookie_client.pl");
    EXPECT_EQ(verdict.head.version, "HTTP/1.0");
    EXPECT_EQ(verdict.head.arguments, (MatchRequest::Fields{{"next", "mm2.html"}}));
    EXPECT_EQ(verdict.head.headers,
              (MatchRequest::Fields{{"Content-type", "application/x-www-urlencoded"},
                                    {"Content-length", std::to_string(mode.size() - head)}}));
    EXPECT_EQ(verdict.bodyLength, mode.size() - head);
    EXPECT_FALSE(verdict.http11);
    EXPECT_FALSE(verdict.coded);

    // One target with several edge cases: %2D and %2e are unescaped, %zz stays as it is because it
    // is not hexadecimal, and of the two blanks before HTTP/1.1 only the last separates, so the
    // other ends up in the value "1 ".
    verdict = JudgeHead("GET /cgi%2Dzvm/a+b?start=mm%2ehtml+x&alone&%zz=1  HTTP/1.1\r\n"
                        "X-A:  b c \t\r\nTransfer-Encoding: chunked\r\n\r\n",
                        LIMIT);
    ASSERT_EQ(verdict.kind, HeadVerdict::Whole);
    // The + survives here, while in the argument below it turns into a blank.
    EXPECT_EQ(verdict.head.path, "/cgi-zvm/a+b");
    EXPECT_EQ(verdict.head.arguments,
              (MatchRequest::Fields{{"start", "mm.html x"}, {"alone", ""}, {"%zz", "1 "}}));
    EXPECT_EQ(verdict.head.headers,
              (MatchRequest::Fields{{"X-A", "b c"}, {"Transfer-Encoding", "chunked"}}));
    // Zero here means that no length was declared, not that there is no body; coded is what tells
    // the two apart.
    EXPECT_EQ(verdict.bodyLength, 0u);
    EXPECT_TRUE(verdict.http11);
    EXPECT_TRUE(verdict.coded);
}
