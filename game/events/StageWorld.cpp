/*
 * Keeps one installed world per thread, each installation remembering the world it replaced.
 */
#include "game/events/StageWorld.h"

namespace {
thread_local StageWorld* installed = nullptr;
}

StageWorld::Installation::Installation(StageWorld* world) : world_(world), previous_(installed) {
    installed = world;
}

StageWorld::Installation::~Installation() {
    // Does nothing when another world is installed.
    if (installed == world_)
        installed = previous_;
}

StageWorld* StageWorld::current() {
    return installed;
}

UURandom& GameRandom() {
    return installed->random;
}
