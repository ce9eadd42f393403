#include "matchmaker/MatchBoard.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace {

using std::chrono::seconds;

// Players by name on a board with a manual clock; players whose names begin alike share an
// address.
struct Board {
    explicit Board(size_t limit = MatchBoard::BOARD_LIMIT) : board([this] { return now; }, limit) {}

    MatchBoard::Time now{};
    MatchBoard board;
    std::map<std::string, std::string> cookies;

    std::string address(const std::string& name) { return "10.0.0." + std::to_string(name[0]); }

    // One step of a sequence (see the table below); false with a message when it fails.
    ::testing::AssertionResult step(const std::string& text) {
        std::istringstream words(text);
        std::string name, verb, object;
        words >> name >> verb;
        if (name == "pass") { // "pass 11" or "pass 11 polling X Y": one second at a time
            int count = std::stoi(verb);
            std::vector<std::string> polling;
            for (words >> object; words >> object;)
                polling.push_back(object);
            for (int i = 0; i < count; ++i) {
                now += seconds(1);
                for (const std::string& player : polling)
                    if (auto result = step(player + " waits"); !result)
                        return result << " (" << text << ", second " << i + 1 << ")";
            }
            return ::testing::AssertionSuccess();
        }
        if (verb == "refused")
            return board.newCookie(address(name)).empty() ? ::testing::AssertionSuccess()
                                                          : ::testing::AssertionFailure() << text;
        if (verb == "posts" || verb == "reposts") {
            int32_t grade = 0;
            words >> object >> grade;
            if (verb == "posts")
                cookies[name] = board.newCookie(address(name));
            if (!board.postMode(cookies[name], object, grade, address(name)))
                return ::testing::AssertionFailure() << text;
            return ::testing::AssertionSuccess();
        }
        const std::optional<MatchBoard::Match> heard = board.poll(cookies[name]);
        if (verb == "unknown")
            return heard ? ::testing::AssertionFailure() << text << ": known"
                         : ::testing::AssertionSuccess();
        if (!heard)
            return ::testing::AssertionFailure() << text << ": unknown";
        words >> object;
        const bool hosts = verb == "hosts", joins = verb == "joins";
        if (heard->matched != (hosts || joins) || (heard->matched && heard->host != hosts))
            return ::testing::AssertionFailure()
                   << text << ": heard match=" << heard->matched << " host=" << heard->host;
        if (heard->matched && heard->server != address(hosts ? name : object))
            return ::testing::AssertionFailure() << text << ": server " << heard->server;
        return ::testing::AssertionSuccess();
    }
};

} // namespace

TEST(MatchBoard, CookiesAreThirteenRandomCharacters) {
    Board b;
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string cookie = b.board.newCookie("10.0.0." + std::to_string(i));
        ASSERT_EQ(cookie.size(), 13u);
        for (char c : cookie)
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)));
        seen.insert(cookie);
    }
    EXPECT_EQ(seen.size(), 100u);
}

// Each step: "X posts MODE GRADE" (a new cookie, then the mode); "X reposts MODE GRADE" (the
// mode again with X's cookie); "X refused" (asks for a cookie, gets none); "X waits" (polls, no
// match yet); "X hosts" (polls, hears it hosts); "X joins Y" (polls, hears it is Y's guest);
// "X unknown" (polls, cookie gone); "pass N [polling X Y...]" (N seconds, the players named
// polling and waiting each second).
// A player is live while heard from within 10 s and dropped after 60 s of silence.
TEST(MatchBoard, PairsEveryoneWhoKeepsPollingInArrivalOrder) {
    const struct {
        const char* what;
        std::vector<std::string> steps;
    } sequences[] = {
        {"two players: the earlier hosts, hearing after the guest has polled",
         {"X posts challenge 3", "Y posts challenge 3", "X waits", "Y waits", "X hosts",
          "Y joins X", "X unknown", "Y unknown"}},
        {"a host that vanished after posting: its partner and the next player pair without it",
         {"X posts challenge 6", "Y posts challenge 6", "Z posts challenge 6",
          "pass 11 polling Y Z", "Y hosts", "Z joins Y", "pass 50", "X unknown"}},
        {"a guest that never polls: the host pairs with the next player",
         {"X posts challenge 6", "Y posts challenge 6", "pass 11 polling X", "Z posts challenge 6",
          "Z waits", "X hosts", "Z joins X", "Y waits"}},
        {"a player silent for a while comes back and keeps its place by arrival",
         {"A posts competition 4", "pass 11", "B posts competition 4", "B waits", "A waits",
          "B waits", "A hosts", "B joins A"}},
        {"three and four players of one mode and grade pair two by two in arrival order",
         {"A posts challenge 1", "B posts challenge 1", "C posts challenge 1", "B waits", "C waits",
          "A hosts", "B joins A", "C waits", "D posts challenge 1", "D waits", "C hosts",
          "D joins C"}},
        {"other grades and modes are never paired",
         {"A posts challenge 2", "B posts challenge 3", "C posts competition 2",
          "pass 3 polling A B C", "D posts competition 2", "D waits", "C hosts", "D joins C",
          "pass 3 polling A B"}},
    };
    for (const auto& sequence : sequences) {
        Board b;
        for (const std::string& step : sequence.steps) {
            ASSERT_TRUE(b.step(step)) << sequence.what;
            ASSERT_TRUE(b.board.consistent()) << sequence.what << ", after " << step;
        }
    }
}

// An address may hold fewer than are left free: alone, half of the board; past that, while it
// holds fewer than the address holding the most.
TEST(MatchBoard, AddressesShareTheBoardAndUnpostedCookiesGoWithinSeconds) {
    Board b;
    EXPECT_FALSE(b.board.postMode("nosuchcookie1", "challenge", 1, "10.0.0.1"));
    EXPECT_FALSE(b.board.poll("nosuchcookie1"));
    std::vector<std::string> cookies;
    for (std::string cookie = b.board.newCookie("10.0.0.1"); !cookie.empty();
         cookie = b.board.newCookie("10.0.0.1"))
        cookies.push_back(cookie);
    EXPECT_EQ(cookies.size(), MatchBoard::BOARD_LIMIT / 2) << "a district behind one address";
    EXPECT_FALSE(b.board.newCookie("10.0.0.2").empty()) << "another address has room";
    ASSERT_TRUE(b.board.postMode(cookies[0], "challenge", 1, "10.0.0.1"));
    EXPECT_FALSE(b.board.poll(cookies[1])) << "a cookie that posted no mode cannot poll";
    b.now += MatchBoard::COOKIE_TIME + seconds(1);
    EXPECT_FALSE(b.board.postMode(cookies[1], "challenge", 1, "10.0.0.1")) << "gone";
    EXPECT_TRUE(b.board.poll(cookies[0])) << "a player stays";
    b.now += MatchBoard::IDLE_LIMIT + seconds(1);
    EXPECT_FALSE(b.board.poll(cookies[0])) << "silent for a minute";
    EXPECT_TRUE(b.board.consistent());

    // Addresses that take all they can one after another: the first half of the board, the
    // second up to one fewer than the first (all but one place), the third, making the first
    // two give way, a third of the board.
    const size_t shares[] = {MatchBoard::BOARD_LIMIT / 2, MatchBoard::BOARD_LIMIT / 2 - 1,
                             MatchBoard::BOARD_LIMIT / 3};
    for (size_t address = 0; address < 3; ++address) {
        size_t taken = 0;
        while (!b.board.newCookie("10.1.0." + std::to_string(address)).empty())
            ++taken;
        EXPECT_EQ(taken, shares[address]) << "address " << address;
    }
    EXPECT_FALSE(b.board.newCookie("10.2.0.1").empty()) << "the next one finds room";
    EXPECT_TRUE(b.board.consistent());
    // Newcomers find room until every address holds one.
    for (size_t i = 0; !b.board.newCookie("10.3." + std::to_string(i)).empty(); ++i)
        ASSERT_LT(i, MatchBoard::BOARD_LIMIT);
    EXPECT_TRUE(b.board.newCookie("10.4.0.1").empty()) << "the board is full";
    EXPECT_TRUE(b.board.consistent());
}

// On a board of four, with X holding two: the longest silent of X's makes way for a newcomer,
// however recently it posted its mode; once all hold alike, the next one is refused.
TEST(MatchBoard, TheLongestSilentEntryOfTheAddressHoldingTheMostMakesWay) {
    Board b(4);
    for (const char* step :
         {"X1 posts challenge 1", "X2 posts challenge 2", "Y1 posts challenge 3", "Y2 refused",
          "Z1 posts challenge 4", "pass 1", "X1 reposts challenge 1", "N1 posts challenge 5",
          "X2 unknown", "X1 waits", "Y1 waits", "Z1 waits", "M1 refused"}) {
        ASSERT_TRUE(b.step(step));
        ASSERT_TRUE(b.board.consistent()) << "after " << step;
    }
}
