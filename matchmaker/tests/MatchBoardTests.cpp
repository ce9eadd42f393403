#include "matchmaker/MatchBoard.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct Board {
    std::chrono::steady_clock::time_point now{};
    MatchBoard board{[this] { return now; }};

    std::string waiting(const std::string& mode, int32_t grade, const std::string& address) {
        const std::string cookie = board.newCookie();
        EXPECT_TRUE(board.postMode(cookie, mode, grade, address));
        now += std::chrono::seconds(1);
        return cookie;
    }
};

} // namespace

TEST(MatchBoard, CookiesAreThirteenRandomCharacters) {
    Board b;
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string cookie = b.board.newCookie();
        ASSERT_EQ(cookie.size(), 13u);
        for (char c : cookie)
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)));
        seen.insert(cookie);
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST(MatchBoard, PairsByModeAndGradeTheLongerWaiterHostsAndHearsFirst) {
    Board b;
    const std::string first = b.waiting("challenge", 3, "10.0.0.1");
    const std::string otherGrade = b.waiting("challenge", 4, "10.0.0.2");
    const std::string otherMode = b.waiting("competition", 3, "10.0.0.3");
    EXPECT_FALSE(b.board.poll(first)->matched);
    const std::string second = b.waiting("challenge", 3, "10.0.0.4");
    EXPECT_FALSE(b.board.poll(second)->matched) << "the guest hears after the host";
    const auto host = b.board.poll(first);
    ASSERT_TRUE(host && host->matched);
    EXPECT_TRUE(host->host);
    EXPECT_EQ(host->server, "10.0.0.1");
    EXPECT_EQ(host->grade, 3);
    const auto guest = b.board.poll(second);
    ASSERT_TRUE(guest && guest->matched);
    EXPECT_FALSE(guest->host);
    EXPECT_EQ(guest->server, "10.0.0.1");
    EXPECT_FALSE(b.board.poll(first)) << "done: the cookie is gone";
    EXPECT_FALSE(b.board.poll(otherGrade)->matched);
    EXPECT_FALSE(b.board.poll(otherMode)->matched);
}

TEST(MatchBoard, UnknownExpiredAndTooManyCookiesAreRefused) {
    Board b;
    EXPECT_FALSE(b.board.postMode("nosuchcookie1", "challenge", 1, "10.0.0.1"));
    EXPECT_FALSE(b.board.poll("nosuchcookie1"));
    const std::string idle = b.waiting("challenge", 1, "10.0.0.1");
    b.now += MatchBoard::IDLE_LIMIT + std::chrono::seconds(1);
    EXPECT_FALSE(b.board.poll(idle));
    for (size_t i = 0; i < MatchBoard::COOKIE_LIMIT; ++i)
        ASSERT_FALSE(b.board.newCookie().empty());
    EXPECT_TRUE(b.board.newCookie().empty());
    b.now += MatchBoard::IDLE_LIMIT + std::chrono::seconds(1);
    EXPECT_FALSE(b.board.newCookie().empty());
}
