/*
 * Makes the mode's set and context with non-throwing new, so a failed allocation of either object
 * gives the caller an empty pointer.
 */
#include "game/flow/modes/competition/CompetitionScene.h"

#include "game/flow/modes/competition/CompetitionContext.h"
#include "game/flow/modes/competition/CompetitionSet.h"

#include <new>

std::unique_ptr<Set> CompetitionScene::createSet() {
    return std::unique_ptr<Set>(new (std::nothrow) CompetitionSet(this));
}

std::unique_ptr<EMContext> CompetitionScene::createContext() {
    return std::unique_ptr<EMContext>(new (std::nothrow) CompetitionContext(this));
}
