/*
 * Supplies the Challenge's ChallengeSet and a BaseGameContext built from challengeStateTable(),
 * each as an empty pointer if its allocation fails.
 */
#include "game/flow/modes/challenge/ChallengeScene.h"

#include "game/flow/modes/challenge/ChallengeSet.h"
#include "game/flow/modes/challenge/ChallengeStateTable.h"

#include <new>

std::unique_ptr<Set> ChallengeScene::createSet() {
    return std::unique_ptr<Set>(new (std::nothrow) ChallengeSet(this));
}

// EMScene::open() starts no thread when this is empty.
std::unique_ptr<EMContext> ChallengeScene::createContext() {
    return std::unique_ptr<EMContext>(new (std::nothrow)
                                          BaseGameContext(this, challengeStateTable()));
}
