/*
 * Exercises whole registration posts over loopback sockets: what is sent directly, through an HTTP
 * proxy, through SOCKS or as a proxy script says, and how replies, time-outs, refusals and Cancel
 * read to the user. The fixture sets the process-wide options, TestPoster supplies the connection
 * and a headless wait dialog, and post() turns the outcome into a text that failure() rebuilds
 * from the string resources. Scripted peers play the server in some tests; squid, tinyproxy and
 * nginx run in others, on ports from testenv. The last tests call the reply judge and the redirect
 * rounds alone, without a network.
 */
#include "registration/testsupport/RegTestSupport.h"

#include "cmake/CaseNames.h"
#include "cmake/TestEnvironment.h"
#include "platform/kernel/Registry.h"
#include "platform/net/SocketCalls.h"
#include "registration/app/CRegException.h"
#include "registration/app/RegOptions.h"
#include "registration/app/RegResources.h"
#include "registration/app/RegStrings.h"
#include "registration/posting/CRegPoster.h"
#include "registration/posting/PostRounds.h"
#include "registration/posting/ProxyScript.h"
#include "registration/posting/ProxySettings.h"
#include "registration/posting/ReplyJudge.h"
#include "registration/posting/tests/ScriptServer.h"
#include "registration/testsupport/LoopbackPeer.h"
#include "registration/testsupport/PosterSettings.h"
#include "registration/testsupport/ProxyVariables.h"
#include "registration/testsupport/ServerProgram.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <future>
#include <optional>
#include <string>

namespace {

// The query is appended straight to this path. It starts with "/" and its first "?" is its last
// character, which the prefixes put before it and the cuts at "?" in RedirectParts and the
// PostRounds test rely on.
const std::string script = CRegPoster::SCRIPT_PATH;

// A name service for one test: names ending in ".test" are 127.0.0.1, but
// the answer for "slow.zentrivo.test" takes 30 s, or until the test ends;
// other names are not found.
class TestNames {
  public:
    // The resolver is process-wide, so the one installed before is kept and put back by the
    // destructor. Declare the object before the poster, so that the poster is gone before its
    // names are.
    TestNames() { previous_ = SocketCalls::installResolver(resolve); }
    ~TestNames() {
        // Setting released under the mutex lets a lookup held in resolve go on at once instead of
        // after its 30 s. The wait below gives the mutex up so that the lookup can set answered;
        // if nothing was asked, it returns at once.
        std::unique_lock held(state().mutex);
        state().released = true;
        state().changed.notify_all();
        // The abandoned lookup answers before the resolver goes.
        state().changed.wait_for(held, std::chrono::seconds(30),
                                 [] { return !state().asked || state().answered; });
        // The state is static and outlives this object. With the flags left set, the next
        // TestNames would report asked before any lookup and would not hold its slow one.
        state().asked = state().released = state().answered = false;
        SocketCalls::installResolver(previous_);
    }
    bool asked() { return flag(&State::asked); }
    bool answered() { return flag(&State::answered); }

  private:
    // Shared by the test's thread and the one a lookup runs on, and read and written under the
    // mutex. It is static because resolve is a static function and has no object to reach it
    // through.
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool asked = false, released = false, answered = false;
    };
    static State& state() {
        static State shared;
        return shared;
    }
    static bool flag(bool State::*which) {
        std::lock_guard held(state().mutex);
        return state().*which;
    }
    static SocketCalls::LookupResult resolve(const std::string& name,
                                             std::vector<std::uint32_t>& addresses,
                                             std::string& canonical) {
        if (name == "slow.zentrivo.test") {
            std::unique_lock held(state().mutex);
            state().asked = true;
            state().changed.notify_all();
            state().changed.wait_for(held, std::chrono::seconds(30),
                                     [] { return state().released; });
            state().answered = true;
            state().changed.notify_all();
        }
        // The proxy "down.invalid" of the fallback cases ends here, so its name is not found
        // whatever the machine's own name service would say.
        if (!name.ends_with(".test"))
            return SocketCalls::LookupResult::NotFound;
        addresses.push_back(inet_addr("127.0.0.1"));
        canonical = name;
        return SocketCalls::LookupResult::Found;
    }
    SocketCalls::Resolver previous_;
};
const std::string success = "HTTP/1.0 200 OK\r\n\r\nRESULT1=SUCCESS\r\n";

// Reaches the Internet as told, and runs the wait "dialog" headless: it
// ends when the worker ends it, or with Cancel once cancelWhen says so.
class TestPoster : public CRegPoster {
  public:
    using Finder = std::function<void(ConnectionSettings&, const std::string& serverHost)>;
    // The lambda keeps its own copy of the settings, so the caller's object need not outlive the
    // poster.
    explicit TestPoster(ConnectionSettings settings)
        : find_([settings](ConnectionSettings& found, const std::string&) { found = settings; }) {}
    // The connection as the reader finds it (the browser's or the system's).
    explicit TestPoster(Finder find) : find_(std::move(find)) {}
    // Asked on the thread inside RunWaitDialog, at least every 20 ms or so and with mutex_ held.
    // It must therefore not call EndWaitDialog, and what it reads from a peer's thread has to be
    // atomic or locked.
    std::function<bool()> cancelWhen;
    // Lets Pausing itself cancel, so the Cancel surely falls into the pause, which the polling of
    // cancelWhen might miss.
    bool cancelInPause = false;
    std::atomic<bool> paused{false};

  protected:
    void FindConnection(ConnectionSettings& settings, const std::string& serverHost) override {
        find_(settings, serverHost);
    }
    // Each turn looks at ended_ first, so an end that came before the dialog opened is seen at
    // once; then it asks cancelWhen, then sleeps up to 20 ms or until notified. A thousand turns
    // bound the wait to about 20 s, so a test's outcome has to come well within that.
    INT_PTR RunWaitDialog() override {
        std::unique_lock held(mutex_);
        for (int n = 0; n < 1000 && !ended_; ++n) {
            if (cancelWhen && cancelWhen()) {
                Cancel();
                return IDC_WAIT_CANCEL;
            }
            changed_.wait_for(held, std::chrono::milliseconds(20));
        }
        // Cleared for the next Run: BadPortsAndTimeouts, for one, posts several times with one
        // poster, and a flag left set would end the next dialog before its worker did.
        ended_ = false;
        return IDC_WAIT_DONE;
    }
    // Takes the mutex that RunWaitDialog holds from its check of ended_ until it sleeps, so the
    // notification cannot fall between the two and be lost.
    void EndWaitDialog() override {
        std::lock_guard held(mutex_);
        ended_ = true;
        changed_.notify_all();
    }
    void Pausing() override {
        // Set before the Cancel below, so a cancelWhen that watches it can fire as soon as the
        // pause begins.
        paused = true;
        if (cancelInPause)
            Cancel();
    }

  private:
    Finder find_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool ended_ = false;
};

ConnectionSettings direct() {
    ConnectionSettings settings;
    settings.type = ConnectionSettings::Direct;
    return settings;
}

// The post's failure text ("" on success).
std::string post(TestPoster& poster, const std::string& query = "a=1") {
    poster.SetQuery(query.c_str());
    try {
        poster.Run();
        return "";
    } catch (CRegException* e) {
        // Run reports a failure by throwing a pointer, as MFC does, and the catcher owns the
        // object. The text is copied first because it may not be read once the exception is
        // deleted.
        std::string text(e->GetText());
        delete e;
        return text;
    }
}

// A failure's text as post() returns it is the resource string and one blank; comparing with the
// bare resource would fail.
std::string failure(int id) {
    return std::string(LoadRegString(id)) + " ";
}

// A failure whose text names something ("%s" in its string).
std::string failure(int id, const std::string& named) {
    return std::string(LoadRegString(id, named.c_str())) + " ";
}

class Poster : public ::testing::Test {
  protected:
    // GetRegOptions hands out the shared options by reference, so they are saved here and put back
    // in TearDown; otherwise one test's time-out would carry over into the next. With directip the
    // tests give the server as the second text of SetDirectServers and leave the first empty.
    void SetUp() override {
        options_ = GetRegOptions();
        GetRegOptions().connect = "directip";
        // Seconds, as text. A whole reply may take three times this, so "5" allows 15 s, which
        // still fits into the 20 s or so that RunWaitDialog waits.
        GetRegOptions().timeout = "5";
    }
    void TearDown() override { GetRegOptions() = options_; }
    // The server text of a peer, as connect=directip takes it.
    template <class Peer>
    static CString at(const Peer& peer, const std::string& prefix = "/register") {
        return ("127.0.0.1:" + std::to_string(peer.port()) + prefix).c_str();
    }
    // Firefox's settings name the proxy script at the address; the poster reads them.
    void proxyScriptAt(const std::string& url) {
        // Lays out one default profile. Path=p with IsRelative=1 means the folder p beside
        // profiles.ini, and type 2 in its prefs.js tells Firefox to use the script at
        // autoconfig_url. The poster has to be built with fromFirefox for these files to be read.
        fs::path profile = sandbox_.path() / ".mozilla/firefox";
        fs::create_directories(profile / "p");
        std::ofstream(profile / "profiles.ini") << "[Profile0]\nPath=p\nIsRelative=1\nDefault=1\n";
        std::ofstream(profile / "p/prefs.js") << "user_pref(\"network.proxy.type\", 2);\n"
                                                 "user_pref(\"network.proxy.autoconfig_url\", \""
                                              << url << "\");\n";
        SetProxyScriptProgram(ZV_PROGRAM_DIR "/rgxProxyScript");
    }
    static void fromFirefox(ConnectionSettings& settings, const std::string& serverHost) {
        ReadNetscapeSettings(settings, serverHost, nullptr);
    }
    // googletest makes a new fixture object for each test, so each starts with its own sandbox. A
    // test body's servers and posters are destroyed before this member, so they can use its folder
    // to their end.
    RegSandbox sandbox_;
    RegOptions options_;
};

// Reading the request first puts it into requests() and keeps the close orderly: TCP may turn a
// close with unread data into a reset, which could cost the poster the reply.
void answer(PeerConnection& c, const std::vector<std::string>& pieces) {
    c.readRequest();
    for (const std::string& piece : pieces)
        c.write(piece);
}

// Sent straight to the server, the request line holds the path alone, and the address with its
// port stands in the Host line. The proxy test below shows the other form.
TEST_F(Poster, DirectRequestIsAnHttpRequestAndNoValueIsLogged) {
    LoopbackPeer peer([](PeerConnection& c, int) { answer(c, {success}); });
    TestPoster poster(direct());
    poster.SetDirectServers("", at(peer));
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(post(poster, "name=Alice&email=alice%40mail&serial=S3CR3T"), "");
    // The capture is taken back before an ASSERT can leave the test. googletest allows one capture
    // of stdout at a time, so one left open would break the next test that starts its own.
    std::string log = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(peer.requests().size(), 1u);
    EXPECT_EQ(peer.requests()[0], "GET /register" + script +
                                      "name=Alice&email=alice%40mail&serial=S3CR3T HTTP/1.0\r\n"
                                      "Host: 127.0.0.1:" +
                                      std::to_string(peer.port()) + "\r\n\r\n");
    EXPECT_EQ(log.find("Alice"), std::string::npos) << log;
    EXPECT_EQ(log.find("S3CR3T"), std::string::npos);
}

TEST_F(Poster, ProxyGetsTheWholeAddressWithItsPort) {
    LoopbackPeer proxy([](PeerConnection& c, int) { answer(c, {success}); });
    ConnectionSettings settings;
    settings.type = ConnectionSettings::Proxy;
    settings.proxyHost = "127.0.0.1";
    settings.proxyPort = std::to_string(proxy.port());
    TestPoster poster(settings);
    // Names under ".invalid" are reserved and do not resolve, and no TestNames is installed here.
    // The post can therefore succeed just if the name is left to the proxy and not looked up
    // first.
    poster.SetDirectServers("", "reg.zentrivo.invalid:8080/register");
    EXPECT_EQ(post(poster), "");
    ASSERT_EQ(proxy.requests().size(), 1u);
    EXPECT_EQ(proxy.requests()[0], "GET http://reg.zentrivo.invalid:8080/register" + script +
                                       "a=1 HTTP/1.0\r\nHost: reg.zentrivo.invalid:8080\r\n\r\n");
}

ConnectionSettings socksAt(const LoopbackPeer& peer) {
    ConnectionSettings settings;
    settings.type = ConnectionSettings::Socks;
    settings.socksHost = "127.0.0.1";
    settings.socksPort = std::to_string(peer.port());
    return settings;
}

TEST_F(Poster, SocksRequestThenTheQuery) {
    LoopbackPeer socks([](PeerConnection& c, int) {
        // The SOCKS4 request is 8 fixed bytes and the user name "KVTReg" with its closing zero, 7
        // more. The answer has 8 bytes as well, of which 0x5a in the second means granted; it goes
        // out as 1 and 7 bytes, so the poster has to put a split answer together.
        c.readExactly(8 + 7);
        c.write(std::string("\0", 1));
        c.write(std::string("\x5a\0\0\0\0\0\0", 7));
        answer(c, {success});
    });
    TestPoster poster(socksAt(socks));
    poster.SetDirectServers("", "127.0.0.2:4660/register");
    EXPECT_EQ(post(poster), "");
    ASSERT_EQ(socks.requests().size(), 1u);
    std::string expected("\x04\x01\x12\x34\x7f\x00\x00\x02KVTReg\0", 15);
    // After the handshake the same connection carries the request in its direct form, with the
    // path alone, since a SOCKS server passes bytes on without reading them.
    expected += "GET /register" + script + "a=1 HTTP/1.0\r\nHost: 127.0.0.2:4660\r\n\r\n";
    EXPECT_EQ(socks.requests()[0], expected);
}

TEST_F(Poster, SocksRefusalIs578) {
    LoopbackPeer socks([](PeerConnection& c, int) {
        c.readExactly(15);
        // 0x5b in the second byte is SOCKS4's refusal. The peer then closes without having read a
        // query, and the post must say that SOCKS failed rather than that the server did.
        c.write(std::string("\0\x5b\0\0\0\0\0\0", 8));
    });
    TestPoster poster(socksAt(socks));
    poster.SetDirectServers("", "127.0.0.2:4660/register");
    EXPECT_EQ(post(poster), failure(IDS_SOCKS_FAILED));
}

TEST_F(Poster, TooLongQueryIsRefusedUnsent) {
    LoopbackPeer peer([](PeerConnection& c, int) { answer(c, {success}); });
    TestPoster poster(direct());
    poster.SetDirectServers("", at(peer));
    EXPECT_EQ(post(poster, std::string(4096, 'q')), failure(IDS_POST_TOO_LONG));
    // The longest whose request line, "GET /register", the target and " HTTP/1.0" with
    // its line end, fits.
    const std::string longest(4095 - 24 - script.size(), 'q');
    // The 24 is 13 characters of "GET /register" and 11 of " HTTP/1.0" with its CR and LF, so
    // longest makes a request line of 4095 characters. One more "q" makes it 4096, which is
    // refused.
    EXPECT_EQ(post(poster, longest + "q"), failure(IDS_POST_TOO_LONG));
    EXPECT_EQ(post(poster, longest), "");
    // Three posts but one connection: the two refused ones did not even connect.
    EXPECT_EQ(peer.connections(), 1);
}

struct ReplyCase {
    const char* name;
    // The first server's answer; {other} names the second server's port,
    // {self} its own.
    std::vector<std::string> pieces;
    // Either an IDS_ name or the bare number of a string resource; AreJudged hands it to failure()
    // to build the expected text.
    int expected;      // 0 success, else the failure's string
    const char* named; // what the failure's string names, or null
    // Connections expected at each server. They tell a redirect that was followed from one that
    // was refused, and the endless redirect's 7 is the number of rounds a post may take.
    int firstRequests;
    int otherRequests;
    // Keeps the connection open after the last piece until the poster closes it. "success,
    // connection held" thus has to succeed without the end of the connection, while "silence" has
    // to run into its time-out of 1 s.
    bool hold = false;
    const char* timeout = "5";
    // Also slept after the last piece. "slow but steady" sends five pieces 400 ms apart, so its
    // last comes after 1.6 s: longer than the time-out of 1 s, but no single gap is, and the whole
    // stays below the limit of 3 s.
    int pauseMs = 20; // between the pieces
};

std::string fill(std::string text, int self, int other) {
    for (auto [key, port] : {std::pair{"{self}", self}, std::pair{"{other}", other}})
        for (std::size_t at; (at = text.find(key)) != std::string::npos;)
            text.replace(at, std::string(key).size(), std::to_string(port));
    return text;
}

// A prefix other than the first server's "/register", so the request that follows a redirect shows
// that the prefix was taken from the new address.
const std::string to = "/next" + script;

// Built at start-up from script, success and to, which must stay above it: globals of one source
// file are initialized in the order they are written. The cases fix an order of judging: an error
// status comes before links and marker, and a location or link comes before the marker, even in
// the middle of a line. A redirect is followed just when it names the server's own host and
// contains the script path; "localhost" does not count as 127.0.0.1.
const ReplyCase replyCases[] = {
    {"success", {success}, 0, nullptr, 1, 0},
    {"location to the servers own host",
     {"HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:{other}" + to + "\r\n\r\n"},
     0,
     nullptr,
     1,
     1},
    {"location to another host",
     {"HTTP/1.0 302\r\nLOCATION: http://localhost:{other}" + to + "\r\n"},
     593,
     nullptr,
     1,
     0},
    {"network path location to the servers own host",
     {"HTTP/1.0 301 Moved Permanently\r\nLocation: //127.0.0.1:{other}" + to + "\r\n\r\n"},
     0,
     nullptr,
     1,
     1},
    {"network path location to another host",
     {"HTTP/1.0 301 Moved Permanently\r\nLocation: //localhost:{other}" + to + "\r\n\r\n"},
     593,
     nullptr,
     1,
     0},
    {"location without the script path",
     {"HTTP/1.0 302\r\nLocation: http://127.0.0.1:{other}/x\r\n"},
     593,
     nullptr,
     1,
     0},
    {"location inside a line",
     {"HTTP/1.0 200 OK\r\n\r\nsee LOCATION: http://127.0.0.1:{other}" + to + "\n RESULT1=SUCCESS"},
     0,
     nullptr,
     1,
     1},
    {"location in a page without the script path",
     {"HTTP/1.0 200 OK\r\n\r\ntext LOCATION: http://x/ RESULT1=SUCCESS"},
     593,
     nullptr,
     1,
     0},
    {"location wins over success",
     {"RESULT1=SUCCESS\nlocation: http://127.0.0.1:{other}" + to + "\n"},
     0,
     nullptr,
     1,
     1},
    {"link with the script path",
     {"<a href=\"http://127.0.0.1:{other}" + to + "x\">go</a>"},
     0,
     nullptr,
     1,
     1},
    {"link without the script path",
     {"<a HREF=\"http://a/b\">a</a> RESULT1=SUCCESS"},
     593,
     nullptr,
     1,
     0},
    {"always redirecting", {"Location: http://127.0.0.1:{self}" + to + "\n"}, 581, nullptr, 7, 0},
    {"no marker", {"HTTP/1.0 200 OK\r\n\r\nthank you"}, 580, nullptr, 1, 0},
    {"a failures page links to the script",
     {"HTTP/1.1 503 Service Unavailable\r\n\r\n<a href=\"http://127.0.0.1:{other}" + to +
      "\">again</a> RESULT1=SUCCESS"},
     IDS_SERVER_ANSWERED_ERROR,
     "503 Service Unavailable",
     1,
     0},
    {"the proxy asks for a password",
     {"HTTP/1.0 407 Proxy Authentication Required\r\n\r\n"},
     1053,
     nullptr,
     1,
     0},
    {"a transparent proxys own error",
     {"HTTP/1.1 503 Service Unavailable\r\nX-Squid-Error: ERR_CONNECT_FAIL 111\r\n"
      "Via: 1.1 school (squid/5.7)\r\n\r\n"},
     IDS_PROXY_UNREACHABLE,
     nullptr,
     1,
     0},
    {"slow but steady",
     {"HTTP/1.0 200 OK\r\n", "\r\n", "RESULT1", "=SUCC", "ESS\r\n"},
     0,
     nullptr,
     1,
     0,
     false,
     "1",
     400},
    {"marker split across writes", {"RESULT1=SUC", "CESS"}, 0, nullptr, 1, 0},
    {"success, connection held", {success}, 0, nullptr, 1, 0, true, "1"},
    {"silence", {}, 617, nullptr, 1, 0, true, "1"},
};

class Replies : public Poster, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(Replies, AreJudged) {
    const ReplyCase& c = GetParam();
    LoopbackPeer other([](PeerConnection& peer, int) { answer(peer, {success}); });
    // The first server's replies name its own port, known once it listens.
    std::atomic<int> firstPort{0};
    // The handler uses other and firstPort by reference from the peer's side, so both are declared
    // before first and outlive it.
    LoopbackPeer first([&c, &other, &firstPort](PeerConnection& peer, int) {
        peer.readRequest();
        // Zero means that the port is not stored yet. The handler exists before first.port() can
        // be asked, so it waits rather than send an address with port 0.
        while (firstPort == 0)
            std::this_thread::yield();
        for (const std::string& piece : c.pieces) {
            peer.write(fill(piece, firstPort, other.port()));
            std::this_thread::sleep_for(std::chrono::milliseconds(c.pauseMs));
        }
        if (c.hold)
            peer.waitForClose();
    });
    firstPort = first.port();
    GetRegOptions().timeout = c.timeout;
    TestPoster poster(direct());
    poster.SetDirectServers("", at(first));
    // No expected string means success and thus an empty text; a name, where given, fills the "%s"
    // of the resource.
    std::string expected = !c.expected ? ""
                           : c.named   ? failure(c.expected, c.named)
                                       : failure(c.expected);
    EXPECT_EQ(post(poster), expected);
    EXPECT_EQ(first.connections(), c.firstRequests);
    EXPECT_EQ(other.connections(), c.otherRequests);
    if (c.otherRequests == 1) {
        // The second request carries the whole query again, under the redirect's prefix, and its
        // Host line names the new port.
        EXPECT_EQ(other.requests().at(0), "GET /next" + script +
                                              "a=1 HTTP/1.0\r\nHost: 127.0.0.1:" +
                                              std::to_string(other.port()) + "\r\n\r\n");
    }
}

// googletest takes just letters, digits and underscores in a case's name, so blanks and commas are
// dropped: "no marker" becomes "nomarker". The names must still differ after that, or the
// registration of the tests fails.
INSTANTIATE_TEST_SUITE_P(Table, Replies, ::testing::ValuesIn(replyCases), [](const auto& info) {
    std::string name;
    for (const char* at = info.param.name; *at; ++at)
        if (std::isalnum(static_cast<unsigned char>(*at)))
            name += *at;
    return name;
});

TEST_F(Poster, EndlessReplyIsCutAndJudged) {
    LoopbackPeer peer([](PeerConnection& c, int) {
        c.readRequest();
        std::string chunk(4096, 'z');
        // At most 1000 chunks of 4096 bytes, about 4 MB; the loop ends sooner when a write fails
        // because the poster has closed. What was read until then holds no status line, link or
        // marker, so the post counts as unsuccessful and not as timed out.
        for (int n = 0; n < 1000 && c.write(chunk); ++n) {
        }
    });
    TestPoster poster(direct());
    poster.SetDirectServers("", at(peer));
    EXPECT_EQ(post(poster), failure(IDS_POST_FAILED));
}

TEST_F(Poster, BadPortsAndTimeouts) {
    TestPoster poster(direct());
    // Ports run from 1 to 65535, so the three servers are one below the range, one above it and
    // one that is no number.
    for (const char* server : {"127.0.0.1:0/r", "127.0.0.1:65536/r", "127.0.0.1:x/r"}) {
        poster.SetDirectServers("", server);
        EXPECT_EQ(post(poster), failure(IDS_BAD_PORT)) << server;
    }
    LoopbackPeer peer([](PeerConnection& c, int) { answer(c, {success}); });
    poster.SetDirectServers("", at(peer));
    // A time-out of "0" must not end the post at once. This is also the fourth post of the same
    // poster, after three failures, so it shows that a failed one leaves nothing behind that
    // spoils the next.
    GetRegOptions().timeout = "0";
    EXPECT_EQ(post(poster), "");
}

TEST_F(Poster, CancelWhileWaitingForTheReply) {
    std::atomic<bool> asked{false};
    LoopbackPeer peer([&](PeerConnection& c, int) {
        c.readRequest();
        asked = true;
        c.waitForClose();
    });
    // Long enough that the time-out cannot come before the Cancel. The peer sets asked once it has
    // read the request, and the dialog sees that within about 20 ms.
    GetRegOptions().timeout = "45";
    TestPoster poster(direct());
    poster.SetDirectServers("", at(peer));
    poster.cancelWhen = [&] { return asked.load(); };
    EXPECT_EQ(post(poster), failure(IDS_CANCELED));
}

TEST_F(Poster, CancelBeforeConnecting) {
    TestPoster poster(direct());
    poster.SetDirectServers("", "127.0.0.1:9/register");
    poster.cancelWhen = [] { return true; };
    std::string result = post(poster);
    // Two outcomes are right here, as the Cancel races with the connection: where nothing listens
    // on port 9, the refusal can come back before the dialog has asked cancelWhen for the first
    // time.
    EXPECT_TRUE(result == failure(IDS_CANCELED) ||
                result == failure(IDS_SERVER_REFUSED, "127.0.0.1:9"))
        << result;
}

TEST_F(Poster, CancelInThePauseKeepsTheSuccess) {
    LoopbackPeer peer([](PeerConnection& c, int) { answer(c, {success}); });
    TestPoster poster(direct());
    poster.SetDirectServers("", at(peer));
    // Cancels from inside Pausing as well, so the test does not depend on the dialog polling
    // during the pause. A reply already judged a success must stand, and the single connection
    // below shows that it was not posted again.
    poster.cancelInPause = true;
    // The dialog's Cancel too comes only in the pause: the reply is read by then.
    poster.cancelWhen = [&] { return poster.paused.load(); };
    EXPECT_EQ(post(poster), "");
    EXPECT_EQ(peer.connections(), 1);
}

TEST_F(Poster, ServersAndRedirectHostsFromTheSettings) {
    TestNames names;
    LoopbackPeer second([](PeerConnection& c, int) { answer(c, {success}); });
    LoopbackPeer first([&](PeerConnection& c, int) {
        answer(c, {"Location: http://mirror.zentrivo.test:" + std::to_string(second.port()) + "/n" +
                   script + "\n"});
    });
    // SetDirectServers is not called here: both posters take their server from this setting.
    setPosterSetting("DirectAddress", "127.0.0.1:" + std::to_string(first.port()) + "/register");
    TestPoster refused(direct());
    EXPECT_EQ(post(refused), failure(IDS_BAD_REDIRECTION));
    // The foreign host is refused before anything is sent to it; an error text alone would not
    // show that.
    EXPECT_EQ(second.connections(), 0);
    // The list is split at commas, blanks around a name are dropped and case is ignored:
    // "Mirror.Zentrivo.test " allows the "mirror.zentrivo.test" of the redirect.
    setPosterSetting("RedirectHosts", "other.test, Mirror.Zentrivo.test ");
    TestPoster allowed(direct());
    EXPECT_EQ(post(allowed), "");
    EXPECT_EQ(second.connections(), 1);
}

TEST_F(Poster, CancelDuringASlowLookupLeavesItBehind) {
    TestNames names;
    TestPoster poster(direct());
    poster.SetDirectServers("", "slow.zentrivo.test/register");
    // True once the lookup is held inside the resolver, so the Cancel arrives in the middle of it.
    // The lookup goes on when names is destroyed, after the poster, or after 30 s.
    poster.cancelWhen = [&] { return names.asked(); };
    // The lookup takes 30 s: the post ends on Cancel while it is still unanswered.
    EXPECT_EQ(post(poster), failure(IDS_CANCELED));
    EXPECT_FALSE(names.answered()) << "the post waited for the lookup";
}

TEST_F(Poster, TrickleIsCutAfterAFewTimeoutsAndTimesOut) {
    std::atomic<bool> cut{false};
    LoopbackPeer peer([&](PeerConnection& c, int) {
        c.readRequest();
        // Far longer than the post may take, were it not cut.
        for (int n = 0; n < 300 && !cut; ++n) {
            // A failed write means that the poster has closed the connection. The bytes come 100
            // ms apart, far below the time-out of 1 s, so waiting for the next one cannot time out
            // and just the limit on the whole reply, 3 times 1 s, can end it.
            cut = !c.write("z");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    GetRegOptions().timeout = "1";
    TestPoster poster(direct());
    poster.SetDirectServers("", at(peer));
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(post(poster), failure(IDS_TIMED_OUT));
    std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Reading the reply stopped at the post's limit of 3 seconds (3 times the "
                       "time-out)\n"),
              std::string::npos)
        << log;
    // The close may show late at the peer, since a write to a connection just closed can still
    // succeed and the next one fails. Up to 10 s are allowed for it.
    for (int n = 0; n < 100 && !cut; ++n)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(cut) << "the post read on";
}

// What the registration server is sent through a proxy, and how proxies'
// failures read, with squid and tinyproxy themselves.
class RealProxy : public Poster, public ::testing::WithParamInterface<ServerProgram::Kind> {
  protected:
    // The settings hold just the proxy's address; the server's is given to the poster by
    // SetDirectServers as in a direct post.
    static ConnectionSettings through(const ServerProgram& proxy) {
        ConnectionSettings settings;
        settings.type = ConnectionSettings::Proxy;
        settings.proxyHost = "127.0.0.1";
        settings.proxyPort = std::to_string(proxy.port());
        return settings;
    }
    fs::path folder() const { return sandbox_.path() / "proxy"; }
};

TEST_P(RealProxy, RelaysTheQueryUnchanged) {
    LoopbackPeer server([](PeerConnection& c, int) { answer(c, {success}); });
    ServerProgram proxy(GetParam(), folder(), testenv::port(2));
    ASSERT_EQ(proxy.failure(), "");
    TestPoster poster(through(proxy));
    poster.SetDirectServers("", at(server));
    // Escapes that a proxy could rewrite: "%2e" could as well be sent as ".", "%fc" is no UTF-8,
    // and the hexadecimal digits are lower case. The server has to get them as they were posted.
    const std::string query = "lastName=M%fcller&email=ann%40mail%2eexample&q14=2%2e0&q2=%20";
    EXPECT_EQ(post(poster, query), "");
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string request = server.requests()[0];
    // Compared up to the version, which a proxy may raise from 1.0 to 1.1 when it passes the
    // request on.
    EXPECT_EQ(request.substr(0, request.find(" HTTP/1.")), "GET /register" + script + query);
    EXPECT_NE(request.find("\r\nHost: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"),
              std::string::npos)
        << request;
}

TEST_P(RealProxy, UnreachableServerIsNamed) {
    ServerProgram proxy(GetParam(), folder(), testenv::port(2));
    ASSERT_EQ(proxy.failure(), "");
    TestPoster poster(through(proxy));
    // Nothing listens there; squid's page links to the address asked for.
    poster.SetDirectServers(
        "", ("127.0.0.1:" + std::to_string(testenv::port(3)) + "/register").c_str());
    // tinyproxy says only that it could not connect.
    EXPECT_EQ(post(poster), GetParam() == ServerProgram::Squid
                                ? failure(IDS_PROXY_UNREACHABLE)
                                : failure(IDS_PROXY_ANSWERED_ERROR, "500 Unable to connect"));
}

TEST_P(RealProxy, ServersOwnErrorIsTheServers) {
    // The error page says the marker, so a judge that looked at the text before the status would
    // report success.
    ServerProgram server(ServerProgram::Nginx, sandbox_.path() / "nginx", testenv::port(4),
                         "location /register/ { return 503 'RESULT1=SUCCESS'; }");
    ASSERT_EQ(server.failure(), "");
    ServerProgram proxy(GetParam(), folder(), testenv::port(2));
    ASSERT_EQ(proxy.failure(), "");
    TestPoster poster(through(proxy));
    poster.SetDirectServers("",
                            ("127.0.0.1:" + std::to_string(server.port()) + "/register").c_str());
    // squid words the status line itself.
    EXPECT_EQ(post(poster),
              failure(IDS_SERVER_ANSWERED_ERROR, GetParam() == ServerProgram::Squid
                                                     ? "503 Service Unavailable"
                                                     : "503 Service Temporarily Unavailable"));
    // One request reached nginx, so the error is the server's own, and the post did not try again
    // after it.
    EXPECT_EQ(server.served(1).size(), 1u);
}

// squid reaches the server but gets no answer it can relay: it reports an
// answer with a garbled status line as 502 and none within its read limit
// as 504.
TEST_F(Poster, SquidsGatewayErrorsAreSaidAsItReportedThem) {
    struct Case {
        const char* server; // what the server answers, or null for nothing
        const char* reported;
    } cases[] = {
        {"HTTP/1.1 OK garbage\r\n\r\n", "502 Bad Gateway"},
        {nullptr, "504 Gateway Timeout"},
    };
    // squid gives up after 1 s of silence, well before the post's own time-out of 5 s. With a
    // longer limit the second case would end as a time-out of the post and not as squid's 504.
    ServerProgram proxy(ServerProgram::Squid, sandbox_.path() / "proxy", testenv::port(2),
                        "read_timeout 1 seconds\n");
    ASSERT_EQ(proxy.failure(), "");
    for (const Case& c : cases) {
        LoopbackPeer server([&c](PeerConnection& peer, int) {
            peer.readRequest();
            if (c.server)
                peer.write(c.server);
            else
                peer.waitForClose();
        });
        ConnectionSettings settings;
        settings.type = ConnectionSettings::Proxy;
        settings.proxyHost = "127.0.0.1";
        settings.proxyPort = std::to_string(proxy.port());
        TestPoster poster(settings);
        poster.SetDirectServers("", at(server));
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(post(poster), failure(IDS_PROXY_REPORTED, c.reported));
        std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("The reply is the proxy's own\n"), std::string::npos) << log;
        // At least one and not exactly one, because squid may connect again before it reports the
        // failure.
        EXPECT_GE(server.connections(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, RealProxy,
                         ::testing::Values(ServerProgram::Squid, ServerProgram::Tinyproxy),
                         [](const auto& info) {
                             return std::string(ServerProgram::name(info.param));
                         });

TEST_F(Poster, ProxyCredentialsFromTheProxyVariable) {
    LoopbackPeer server([](PeerConnection& c, int) { answer(c, {success}); });
    ServerProgram proxy(ServerProgram::Tinyproxy, sandbox_.path() / "proxy", testenv::port(2),
                        "BasicAuth ann s3cret\n");
    ASSERT_EQ(proxy.failure(), "");
    ProxyVariables variables;
    // The finder runs anew for each post, so the variable changed between the two posts takes
    // effect although the poster is the same.
    TestPoster poster([](ConnectionSettings& settings, const std::string& serverHost) {
        ReadSystemSettings(settings, serverHost, nullptr);
    });
    poster.SetDirectServers("", at(server));
    const std::string address = "127.0.0.1:" + std::to_string(proxy.port());
    variables.set("http_proxy", "http://" + address);
    EXPECT_EQ(post(poster), failure(IDS_PROXY_AUTHENTICATION));
    // The "%65" is an "e", so the password matches the proxy's just when it has been unescaped.
    variables.set("http_proxy", "http://ann:s3cr%65t@" + address);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(post(poster), "");
    std::string log = ::testing::internal::GetCapturedStdout();
    // Two posts but one connection: the one without credentials was stopped at the proxy.
    EXPECT_EQ(server.connections(), 1);
    // The first four characters are the same in the escaped and the plain password, so this finds
    // either form in the log.
    EXPECT_EQ(log.find("s3cr"), std::string::npos) << log;
    EXPECT_EQ(log.find("YW5uOnMzY3JldA=="), std::string::npos) << log;
}

TEST_F(Poster, ProxyScriptOverHttpIsAskedAboutTheAddressPosted) {
    LoopbackPeer server([](PeerConnection& c, int) { answer(c, {success}); });
    ServerProgram proxy(ServerProgram::Tinyproxy, sandbox_.path() / "proxy", testenv::port(2));
    ASSERT_EQ(proxy.failure(), "");
    // As school networks have it: only the registration goes through the proxy.
    const std::string pac = "function FindProxyForURL(url, host) {\n"
                            "  if (host == '127.0.0.1' && shExpMatch(url, 'http://127.0.0.1:" +
                            std::to_string(server.port()) +
                            "/register/scripts/*'))\n"
                            "    return 'PROXY 127.0.0.1:" +
                            std::to_string(proxy.port()) +
                            "';\n"
                            "  return 'DIRECT';\n}\n";
    ScriptServer scripts("/school.pac", pac);
    ASSERT_NE(scripts.port(), 0);
    proxyScriptAt("http://127.0.0.1:" + std::to_string(scripts.port()) + "/school.pac");
    TestPoster poster(fromFirefox);
    poster.SetDirectServers("", at(server));
    // Success alone does not show that the script was obeyed, since the DIRECT answer would reach
    // the server too; the Via line checked at the end does.
    EXPECT_EQ(post(poster), "");
    EXPECT_EQ(scripts.fetched(), 1);
    ASSERT_EQ(server.requests().size(), 1u);
    // tinyproxy relays the request with its Via.
    EXPECT_NE(server.requests()[0].find("\r\nVia: "), std::string::npos) << server.requests()[0];
}

TEST_F(Poster, RefusalNamesTheMachineThatRefused) {
    const std::string dead = "127.0.0.1:" + std::to_string(testenv::port(5));
    struct Case {
        int type;
        int expected;
    } cases[] = {
        {ConnectionSettings::Direct, IDS_SERVER_REFUSED},
        {ConnectionSettings::Proxy, IDS_PROXY_REFUSED},
        {ConnectionSettings::Socks, IDS_PROXY_REFUSED},
    };
    for (const Case& c : cases) {
        ConnectionSettings settings;
        settings.type = c.type;
        settings.proxyHost = settings.socksHost = "127.0.0.1";
        settings.proxyPort = settings.socksPort = std::to_string(testenv::port(5));
        TestPoster poster(settings);
        poster.SetDirectServers(
            "",
            (c.type == ConnectionSettings::Direct ? dead + "/register" : "127.0.0.2:4660/register")
                .c_str());
        EXPECT_EQ(post(poster), failure(c.expected, dead)) << c.type;
    }
}

TEST_F(Poster, ResetIsSaidInWordsAfterItsNumber) {
    LoopbackPeer peer([](PeerConnection& c, int) {
        c.readRequest();
        // Closes with a TCP reset instead of an orderly end, after the request was read, so the
        // error comes while the poster waits for the reply. 10054 is Winsock's WSAECONNRESET.
        c.resetOnClose();
    });
    TestPoster poster(direct());
    poster.SetDirectServers("", at(peer));
    EXPECT_EQ(post(poster),
              std::string(LoadRegString(579)) + " 10054. " +
                  failure(IDS_SERVER_RESET, "127.0.0.1:" + std::to_string(peer.port())));
}

// nginx as the registration server, posted to directly: what it reads of the
// query and how its answers read. Its error pages link to the script, as
// a server's "try again" pages do, and say the marker.
struct NginxCase {
    const char* what;
    // Picks the nginx location, and with it the kind of answer.
    const char* prefix;
    int expected; // 0 success, else the failure's string
    const char* named;
    // Requests nginx is expected to log: 2 where a redirect is followed, 1 where the post ends
    // with the first answer.
    std::size_t served;
    const char* timeout = "5";
};

// googletest finds this by its argument's type, so it must stay in the namespace of NginxCase;
// without it a failed case would be printed as raw bytes.
void PrintTo(const NginxCase& c, std::ostream* out) {
    *out << c.what;
}

const NginxCase nginxCases[] = {
    {"success", "/ok", 0, nullptr, 1},
    {"redirect", "/moved", 0, nullptr, 2},
    {"relative redirect", "/relative", 0, nullptr, 2},
    {"not found page", "/e404", IDS_SERVER_ANSWERED_ERROR, "404 Not Found", 1},
    {"server error page", "/e500", IDS_SERVER_ANSWERED_ERROR, "500 Internal Server Error", 1},
    {"unavailable saying success", "/e503", IDS_SERVER_ANSWERED_ERROR,
     "503 Service Temporarily Unavailable", 1},
    // Two kilobytes a second, in bursts a second apart, of forty.
    {"still sending at the post's limit", "/slow", 617, nullptr, 1, "2"},
};

class Nginx : public Poster, public ::testing::WithParamInterface<NginxCase> {};

TEST_P(Nginx, AnswersReadAsTheyAre) {
    const NginxCase& c = GetParam();
    const fs::path folder = sandbox_.path() / "nginx";
    const std::string self = "http://127.0.0.1:" + std::to_string(testenv::port(4));
    fs::create_directories(folder / "html/pages");
    // The links lead to /ok, which answers with success. If the poster followed a link on an error
    // page, the post would succeed and nginx would log a second request, and both are checked.
    for (const char* page : {"404", "500"})
        std::ofstream(folder / "html/pages" / (std::string(page) + ".html"))
            << "<a href=\"" << self << "/ok" << script << "again\">Try again</a> RESULT1=SUCCESS";
    // 40,000 bytes at a limit_rate of 2000 a second take 20 s. With a time-out of 2 s the post's
    // limit is 6 s, so the file is still being sent when the post gives up, while bursts a second
    // apart do not reach the time-out itself.
    std::ofstream(folder / "html/big.txt") << std::string(40000, 'z');
    ServerProgram server(ServerProgram::Nginx, folder, testenv::port(4),
                         "error_page 404 /pages/404.html;\n"
                         "error_page 500 /pages/500.html;\n"
                         "location /pages/ { internal; }\n"
                         "location /ok/ { return 200 'RESULT1=SUCCESS\\n'; }\n"
                         "location /moved/ { rewrite ^/moved/(.*)$ /ok/$1 redirect; }\n"
                         "location /relative/ {\n"
                         "  absolute_redirect off;\n"
                         "  rewrite ^/relative/(.*)$ /ok/$1 permanent;\n"
                         "}\n"
                         "location /e404/ { return 404; }\n"
                         "location /e500/ { return 500; }\n"
                         "location /e503/ { return 503 'RESULT1=SUCCESS\\n'; }\n"
                         "location /slow/ { limit_rate 2000; try_files /big.txt =404; }\n");
    ASSERT_EQ(server.failure(), "");
    GetRegOptions().timeout = c.timeout;
    TestPoster poster(direct());
    poster.SetDirectServers("", at(server, c.prefix));
    const std::string query = "lastName=M%fcller&email=ann%40mail%2eexample&q2=%20";
    EXPECT_EQ(post(poster, query),
              c.expected ? c.named ? failure(c.expected, c.named) : failure(c.expected) : "");
    std::vector<std::string> served = server.served(c.served);
    EXPECT_EQ(served.size(), c.served);
    // The last request, after any redirect, is the whole query at /ok.
    if (c.prefix == std::string("/ok") || c.served == 2) {
        // The log line holds the address asked for, the Host line and a last field that is "-" for
        // a direct request and names squid for one it relayed, as the proxy script test checks.
        EXPECT_EQ(served.at(c.served - 1),
                  "/ok" + script + query + "|127.0.0.1:" + std::to_string(server.port()) + "|-");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Nginx, ::testing::ValuesIn(nginxCases), testenv::CaseNamed());

// A proxy script's answer lists the ways in order, as browsers take them;
// nginx serves the script and takes the registration.
struct FallbackCase {
    const char* what;
    // {dead}, {dead2}: ports where nothing listens; {squid}: squid's.
    const char* answer;
    // 0 for success, else the failure's string. On failure nginx sees the fetch of the script but
    // no registration.
    int expected;
    // May hold the same placeholders as answer. With every proxy dead it is the last entry's
    // address, as the last failure is the one reported.
    const char* named;
    // Texts that must appear in the log. Each is searched for by itself, so their order is not
    // checked; the entry numbers in them tell it.
    std::vector<const char*> console;
};

void PrintTo(const FallbackCase& c, std::ostream* out) {
    *out << c.what;
}

// The entries are separated by ";" and the next is tried when one cannot be reached. In the first
// case the dead port is refused, entry 1 is logged as unreachable and entry 2, DIRECT, brings the
// success.
const FallbackCase fallbackCases[] = {
    {"dead proxy then direct",
     "PROXY 127.0.0.1:{dead}; DIRECT",
     0,
     nullptr,
     {"Trying proxy script entry 1 of 2: PROXY 127.0.0.1:{dead}\n",
      "Proxy script entry 1 could not be reached\n", "Trying proxy script entry 2 of 2: DIRECT\n"}},
    {"unknown proxy then squid",
     "PROXY down.invalid:1; PROXY 127.0.0.1:{squid}",
     0,
     nullptr,
     {"Trying proxy script entry 1 of 2: PROXY down.invalid:1\n",
      "Trying proxy script entry 2 of 2: PROXY 127.0.0.1:{squid}\n"}},
    {"every proxy dead",
     "PROXY 127.0.0.1:{dead}; PROXY 127.0.0.1:{dead2}",
     IDS_PROXY_REFUSED,
     "127.0.0.1:{dead2}",
     {"Proxy script entry 1 could not be reached\n",
      "Trying proxy script entry 2 of 2: PROXY 127.0.0.1:{dead2}\n"}},
};

class ProxyScriptEntries : public Poster, public ::testing::WithParamInterface<FallbackCase> {
  protected:
    static std::string ports(std::string text) {
        // Slots 5 and 6 of testenv are left without a listener and slot 2 is where the test starts
        // squid. The closing brace keeps "{dead}" from matching inside "{dead2}".
        for (auto [key, index] : {std::pair{"{dead}", 5}, {"{dead2}", 6}, {"{squid}", 2}})
            for (std::size_t at; (at = text.find(key)) != std::string::npos;)
                text.replace(at, std::string(key).size(), std::to_string(testenv::port(index)));
        return text;
    }
};

TEST_P(ProxyScriptEntries, AreTriedInOrder) {
    const FallbackCase& c = GetParam();
    TestNames names;
    const bool squid = std::string(c.answer).find("{squid}") != std::string::npos;
    // Declared out here so that squid runs to the end of the test and not just to the end of the
    // block that starts it, and so that cases without "{squid}" do not need the program.
    std::optional<ServerProgram> proxy;
    if (squid) {
        proxy.emplace(ServerProgram::Squid, sandbox_.path() / "proxy", testenv::port(2));
        ASSERT_EQ(proxy->failure(), "");
    }
    const fs::path folder = sandbox_.path() / "nginx";
    fs::create_directories(folder / "html");
    // nginx is both the script's server and the registration server, so its log shows the fetch
    // first and the post second.
    std::ofstream(folder / "html/school.pac")
        << "function FindProxyForURL(url, host) { return '" << ports(c.answer) << "'; }\n";
    ServerProgram server(ServerProgram::Nginx, folder, testenv::port(4),
                         "location /register/ { return 200 'RESULT1=SUCCESS\\n'; }\n");
    ASSERT_EQ(server.failure(), "");
    const std::string address = "127.0.0.1:" + std::to_string(server.port());
    proxyScriptAt("http://" + address + "/school.pac");
    TestPoster poster(fromFirefox);
    poster.SetDirectServers("", at(server));
    ::testing::internal::CaptureStdout();
    std::string result = post(poster);
    std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, c.expected ? failure(c.expected, ports(c.named)) : "");
    for (const char* line : c.console)
        EXPECT_NE(log.find(ports(line)), std::string::npos) << ports(line) << log;
    // The script's server is told the port it is asked at.
    std::vector<std::string> served = server.served(c.expected ? 1 : 2);
    ASSERT_EQ(served.size(), c.expected ? 1u : 2u);
    EXPECT_EQ(served[0], "/school.pac|" + address + "|-");
    if (!c.expected) {
        EXPECT_EQ(served[1].find("/register" + script + "a=1|" + address + "|"), 0u) << served[1];
        // True on both sides or on neither: a request that should have gone directly must not have
        // passed through squid either.
        EXPECT_EQ(served[1].find("squid") != std::string::npos, squid) << served[1];
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ProxyScriptEntries, ::testing::ValuesIn(fallbackCases),
                         testenv::CaseNamed());

// The status line must open the reply, in any case of letters, with a version, one or more blanks
// and exactly three digits: "5031" and "50" give 0, as does a tab in place of the blank. 0 stands
// for no status.
TEST(ReplyJudge, StatusLines) {
    struct Case {
        const char* reply;
        int status;
    } cases[] = {
        {"HTTP/1.1 407 Proxy Authentication Required\r\n", 407},
        {"http/1.0  503\r\n", 503},
        {"HTTP/1.0 200", 200},
        {"HTTP/1.0 5031 x", 0},
        {"HTTP/1.0 50", 0},
        {"HTTP/ 404", 0},
        {"HTTP/1.0\t404", 0},
        {"RESULT1=SUCCESS HTTP/1.0 404", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplyStatus(c.reply), c.status) << c.reply;
    struct Text {
        const char* reply;
        std::string text;
    } texts[] = {
        {"HTTP/1.1 404 Not Found\r\nServer: x\r\n", "404 Not Found"},
        {"HTTP/1.0 500 Unable to connect  \n", "500 Unable to connect"},
        {"HTTP/1.0 503\r\n", "503"},
        {"HTTP/1.0 502 Bad\x01\xE9 Gateway\r\n", "502 Bad Gateway"},
        {"HTTP/1.0 400 ", "400"},
        {"nothing", ""},
    };
    for (const Text& t : texts)
        EXPECT_EQ(ReplyStatusText(t.reply), t.text) << t.reply;
    // The text is cut at 64 characters, here from 104: "500 " and 100 times "x".
    EXPECT_EQ(ReplyStatusText("HTTP/1.0 500 " + std::string(100, 'x')).size(), 64u);
    // Both replies carry the same Location; the status decides. A 500 is a failure and its
    // Location is ignored, while a 302 is a redirect.
    ReplyVerdict failed =
        JudgeReply("HTTP/1.0 500 x\r\nLocation: http://h" + script + "\n", script, "http://h/");
    EXPECT_EQ(failed.kind, ReplyVerdict::Failed);
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(
        JudgeReply("HTTP/1.0 302 Found\r\nLocation: http://h" + script + "\n", script, "http://h/")
            .kind,
        ReplyVerdict::Redirect);
}

// A relayed reply is known by its Via header, so through a proxy a reply without one is the
// proxy's own; "Via:" after the blank line is page text and does not count. X-Squid-Error settles
// it even beside a Via, and even when no proxy is set, as with a transparent one.
TEST(ReplyJudge, WhoseReplyItIs) {
    struct Case {
        const char* reply;
        bool throughProxy, proxys;
    } cases[] = {
        {"HTTP/1.1 503 x\r\nVia: 1.1 p (squid/5.7)\r\n\r\n", true, false},
        {"HTTP/1.1 503 x\r\nvia:1.0 tinyproxy\r\n\r\n", true, false},
        {"HTTP/1.0 500 Unable to connect\r\nServer: tinyproxy\r\n\r\nVia: body", true, true},
        {"HTTP/1.1 503 x\r\nX-Squid-Error: ERR_CONNECT_FAIL 111\r\nVia: 1.1 p\r\n", true, true},
        {"HTTP/1.1 503 x\nX-SQUID-ERROR: ERR_DNS_FAIL 0\n", false, true},
        {"HTTP/1.1 503 x\r\n\r\n", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProxysOwnReply(c.reply, c.throughProxy), c.proxys) << c.reply;
}

TEST(ReplyJudge, RedirectParts) {
    struct Case {
        std::string location;
        ReplyVerdict::Kind kind;
        const char *host = "", *port = "", *prefix = "";
    } cases[] = {
        {"http://Host:81/a/b" + script + "x", ReplyVerdict::Redirect, "Host", "81", "/a/b"},
        {"http://h:/" + script.substr(1), ReplyVerdict::Redirect, "h", "80", ""},
        {"http://h" + script, ReplyVerdict::Redirect, "h", "", ""},
        // Relative ones are taken from the address asked for.
        {"/new" + script + "a=1", ReplyVerdict::Redirect, "reg.test", "8080", "/new"},
        {script + "a=1", ReplyVerdict::Redirect, "reg.test", "8080", ""},
        {"../../../new/./x/.." + script, ReplyVerdict::Redirect, "reg.test", "8080", "/new"},
        {"?a=2", ReplyVerdict::Redirect, "reg.test", "8080", "/register"},
        {"//mirror.test:81/m" + script, ReplyVerdict::Redirect, "mirror.test", "81", "/m"},
        {"/elsewhere", ReplyVerdict::BadRedirect},
        {"https://reg.test:8080/register" + script, ReplyVerdict::BadRedirect},
        {"/new page" + script, ReplyVerdict::BadRedirect},
        {"", ReplyVerdict::BadRedirect},
    };
    // Relative locations are resolved against this address without its query. "?a=2" keeps its
    // path and so the prefix "/register", while three "../" climb to the root, and "new/./x/.."
    // then leaves "/new".
    const std::string asked = "http://reg.test:8080/register" + script.substr(0, script.find('?'));
    for (const Case& c : cases) {
        ReplyVerdict v =
            JudgeReply("HTTP/1.1 301 Moved Permanently\r\nLocation: " + c.location + "\r\n\r\n",
                       script, asked);
        EXPECT_EQ(v.kind, c.kind) << c.location;
        EXPECT_EQ(v.host + "|" + v.port + "|" + v.prefix,
                  std::string(c.host) + "|" + c.port + "|" + c.prefix)
            << c.location;
    }
}

} // namespace

// The rounds of a post with scripted replies, one a request, in place of
// the network.
TEST(PostRounds, FollowRedirectsByTheRule) {
    const std::string moved = "HTTP/1.0 302 Found\r\nLocation: ";
    struct Case {
        const char* what;
        // The flag after a text says that the post's time ran out while that reply was being read.
        std::vector<RoundReply> replies; // the last one repeats
        PostOutcome::Kind kind;
        // Where each request went: host:port prefix.
        std::vector<std::string> targets;
    } cases[] = {
        {"success", {{success}}, PostOutcome::Success, {"reg.test:8080 /register"}},
        {"to the servers own host in other case, keeping its port",
         {{moved + "http://REG.test/m" + script + "\r\n"}, {success}},
         PostOutcome::Success,
         {"reg.test:8080 /register", "REG.test:8080 /m"}},
        {"to an allowed host and its port",
         {{moved + "http://Mirror.test:81" + script + "\r\n"}, {success}},
         PostOutcome::Success,
         {"reg.test:8080 /register", "Mirror.test:81 "}},
        {"relative, against the address asked for",
         {{moved + "/new" + script + "\r\n"}, {success}},
         PostOutcome::Success,
         {"reg.test:8080 /register", "reg.test:8080 /new"}},
        {"to another host",
         {{moved + "http://elsewhere.test" + script + "\r\n"}},
         PostOutcome::RedirectRefused,
         {"reg.test:8080 /register"}},
        {"to no script",
         {{moved + "/x\r\n"}},
         PostOutcome::RedirectRefused,
         {"reg.test:8080 /register"}},
        {"always",
         {{moved + "/register" + script + "\r\n"}},
         PostOutcome::TooManyRedirects,
         std::vector<std::string>(7, "reg.test:8080 /register")},
        {"no marker",
         {{"HTTP/1.0 200 OK\r\n\r\nthanks"}},
         PostOutcome::NotSuccessful,
         {"reg.test:8080 /register"}},
        // The post's time ending the reply makes a redirect or a page no
        // answer, but not a success or a failure.
        {"redirect cut by the post's time",
         {{moved + "/register" + script + "\r\n", true}},
         PostOutcome::TimeOver,
         {"reg.test:8080 /register"}},
        {"success at the post's time",
         {{success, true}},
         PostOutcome::Success,
         {"reg.test:8080 /register"}},
        {"failure at the post's time",
         {{"HTTP/1.0 503 Busy\r\n\r\n", true}},
         PostOutcome::Failed,
         {"reg.test:8080 /register"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> targets;
        auto replyOf = [&c](std::size_t round) {
            // Rounds count from 1 and the last reply repeats: with two replies, rounds 1, 2 and 3
            // give indexes 0, 1 and 1. The target is recorded before the call below, so the first
            // round is 1.
            return c.replies[std::min(round, c.replies.size()) - 1];
        };
        // "mirror.TEST" has to allow a redirect to "Mirror.test", since case is ignored, while the
        // target keeps the spelling of the location. The server's own host needs no entry in the
        // list.
        PostOutcome outcome = FollowRedirects(
            ServerTarget("reg.test:8080/register"), script, "a=1", {"other.test", "mirror.TEST"},
            CRegPoster::MAX_ROUNDS, [&](const PostTarget& target) {
                targets.push_back(target.host + ":" + target.port + " " + target.prefix);
                return replyOf(targets.size());
            });
        EXPECT_EQ(outcome.kind, c.kind) << c.what;
        EXPECT_EQ(targets, c.targets) << c.what;
        // One round is one request, and the outcome keeps the reply of the last of them.
        EXPECT_EQ(outcome.rounds, static_cast<int>(targets.size())) << c.what;
        EXPECT_EQ(outcome.reply, replyOf(targets.size()).text) << c.what;
    }
    // A server without a port is at 80, which its address leaves out.
    PostTarget plain = ServerTarget("reg.test/register");
    EXPECT_EQ(plain.host + "|" + plain.port + "|" + plain.prefix, "reg.test|80|/register");
    // The address ends at the first "?", which is the script's own last character, so the "?"
    // inside the query plays no part.
    EXPECT_EQ(AddressBeforeQuery(plain, script + "a=1?b"),
              "http://reg.test/register" + script.substr(0, script.size() - 1));
    // An empty port after the colon counts as 80 as well, and port 80 is left out of the address.
    EXPECT_EQ(AddressBeforeQuery(ServerTarget("reg.test:"), "/s?q"), "http://reg.test/s");
}
