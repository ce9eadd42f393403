// The Competition's tables: who picks for whom, and the host's pick, turn and winner lines
// by announcement kind, seat and player count.
#include "game/flow/modes/competition/CompetitionSet.h"

#include <gtest/gtest.h>

namespace {

TEST(CompetitionSetTest, ThePickerIsThePlayerBefore) {
    const struct {
        int32_t current, count, picker;
    } cases[] = {{0, 1, 0},
                 {0, 2, 1},
                 {1, 2, 0},
                 {0, 3, 2},
                 {2, 3, 1},
                 {0, 4, 3},
                 {3, 4, 2},
                 // No players (a damaged arrangement once made none): no division by zero.
                 {0, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CompetitionSet::pickerIndex(c.current, c.count), c.picker)
            << c.current << " of " << c.count;
}

TEST(CompetitionSetTest, TheHostsLinesGoByKindSeatAndCount) {
    using enum AnnouncementKind;
    const struct {
        AnnouncementKind kind;
        int32_t seat, count, pick, turn, winner;
    } cases[] = {
        // Against the host, and this machine's own player.
        {HOST_OPPONENT, 1, 2, 138, 137, 136},
        {OWN_TURN, 0, 2, 165, 163, 166},
        // By seat: one player, then seat 1 picking for seat 0 of two, or of three and four.
        {BY_SEAT, 0, 1, 151, 139, 147},
        {BY_SEAT, 1, 2, 152, 140, 148},
        {BY_SEAT, 1, 3, 153, 140, 148},
        {BY_SEAT, 1, 4, 153, 140, 148},
        {BY_SEAT, 2, 3, 154, 141, 149},
        {BY_SEAT, 2, 4, 155, 141, 149},
        {BY_SEAT, 3, 4, 156, 142, 150},
        // A seat no table has stands for seat 0.
        {BY_SEAT, 7, 4, 151, 139, 147},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " seat " << c.seat
                                        << " of " << c.count);
        EXPECT_EQ(CompetitionSet::pickLine(c.kind, c.seat, c.count), c.pick);
        EXPECT_EQ(CompetitionSet::turnLine(c.kind, c.seat), c.turn);
        EXPECT_EQ(CompetitionSet::winnerLine(c.kind, c.seat), c.winner);
    }
}

} // namespace
