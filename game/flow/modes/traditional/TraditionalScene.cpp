/*
 * Makes the scene's rule set and its context over the mode's state table; if memory for either
 * object runs out, the result is a null pointer.
 */
#include "game/flow/modes/traditional/TraditionalScene.h"

#include "game/flow/modes/traditional/TraditionalSet.h"
#include "game/flow/modes/traditional/TraditionalStateTable.h"

#include <new>

std::unique_ptr<Set> TraditionalScene::createSet() {
    return std::unique_ptr<Set>(new (std::nothrow) TraditionalSet(this));
}

std::unique_ptr<EMContext> TraditionalScene::createContext() {
    return std::unique_ptr<EMContext>(new (std::nothrow)
                                          BaseGameContext(this, traditionalStateTable()));
}
