/*
 * Finds a step's state by scanning the rows in table order, so the first row listing it wins.
 */
#include "game/flow/play/StateTable.h"

#include <algorithm>

StateId StateTable::stateFor(GameStep step) const {
    for (const Row& row : rows_)
        if (std::find(row.steps.begin(), row.steps.end(), step) != row.steps.end())
            return row.id;
    return {};
}

StateTable::Make performance(const PerformanceInfo& info) {
    return made<PerformanceStep>(info);
}
