// The shape every mode's state table keeps: row i holds id i (the ids unique and dense),
// every next state names a row, no common step is played by two rows, and every step the
// mode's states and Set ask for, all but the ones the mode does without, has its row.
#pragma once

#include "game/flow/play/StateTable.h"
#include "game/flow/testsupport/StateIdOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace gametest {

inline void expectWholeTable(const StateTable& table, const std::vector<GameStep>& without) {
    const std::vector<StateTable::Row>& rows = table.rows();
    const auto count = static_cast<int32_t>(rows.size());
    std::vector<int32_t> playedBy(size_t(GameStep::TIME_UP) + 1, -1);
    for (int32_t i = 0; i < count; ++i) {
        const StateTable::Row& row = rows[size_t(i)];
        EXPECT_EQ(row.id.value(), i) << "row " << i;
        EXPECT_TRUE(row.make) << "row " << i;
        EXPECT_TRUE(row.next.value() >= -1 && row.next.value() < count)
            << "row " << i << " next " << row.next;
        EXPECT_NE(row.next, row.id) << "row " << i;
        for (GameStep step : row.steps) {
            EXPECT_EQ(playedBy[size_t(step)], -1) << "step " << int(step) << " in row " << i;
            playedBy[size_t(step)] = i;
        }
    }
    for (size_t step = 0; step < playedBy.size(); ++step) {
        const bool needed =
            std::find(without.begin(), without.end(), GameStep(step)) == without.end();
        EXPECT_EQ(playedBy[step] >= 0, needed) << "step " << step;
    }
}

} // namespace gametest
