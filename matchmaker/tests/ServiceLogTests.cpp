#include "matchmaker/ServiceLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A summary counts by reason in a fixed order and names the three addresses with the most;
// one comes only after something was noted.
TEST(ServiceLog, ASummaryCountsByReasonAndNamesTheAddressesWithTheMost) {
    std::vector<std::string> lines;
    ServiceLog log([&](const std::string& line) { lines.push_back(line); });
    log.summarize();
    EXPECT_TRUE(lines.empty()) << "nothing was noted";

    using Reason = ServiceLog::Reason;
    for (int i = 0; i < 5; ++i)
        log.note(Reason::Slow, "10.0.0.5");
    for (int i = 0; i < 3; ++i)
        log.note(Reason::ConnectionPastShare, "10.0.0.3");
    log.note(Reason::CookiePastShare, "10.0.0.4");
    log.note(Reason::CookiePastShare, "10.0.0.4");
    log.note(Reason::Malformed, "10.0.0.1");
    log.summarize();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "matchmaker: in the last 0 s: 3 connections refused (their address past "
              "its share), 2 cookies refused (their address past its share of the "
              "board), 1 request refused as malformed, 5 connections cut (the request "
              "not whole within 5 s); most from 10.0.0.5 (5), 10.0.0.3 (3), 10.0.0.4 (2)");
    log.summarize();
    EXPECT_EQ(lines.size(), 1u) << "nothing since";
    log.note(Reason::Silent, "10.0.0.9");
    log.summarize();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "matchmaker: in the last 0 s: 1 connection cut (nothing sent within 1 "
                        "s); most from 10.0.0.9 (1)");
}

// The last line counts what was answered, and what the stop cut when it cut any, in words
// that agree with the count.
TEST(ServiceLog, TheLastLineCountsWhatWasAnsweredAndCut) {
    const struct {
        uint64_t answered;
        size_t cut;
        const char* said;
    } stops[] = {
        {0, 0, "0 requests answered"},
        {1, 0, "1 request answered"},
        {2, 1, "2 requests answered, 1 connection cut at the stop"},
        {1, 3, "1 request answered, 3 connections cut at the stop"},
    };
    for (const auto& stop : stops) {
        std::vector<std::string> lines;
        ServiceLog log([&](const std::string& line) { lines.push_back(line); });
        log.stopped(stop.answered, stop.cut);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], std::string("matchmaker: stopped after 0 s: ") + stop.said);
    }
}
