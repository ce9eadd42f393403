// The game-wide objects and values that the content reads, each reached
// through one process-wide pointer that its owner sets and clears: the random
// generator (made by the stage thread when it starts), the edition index (set
// by the application's initialisation: the row of the edition tables), the
// temporary picture cache and the game-pack manager (both owned by the
// application), and the user list (owned by the stage thread). Stage thread,
// and the main thread at start-up and shut-down; no lock.
#pragma once

#include "framework/uu/UUPath.h"

#include <cstdint>

class GamePackManager;
class MMBitmapPictureCollection;
class UURandom;
class UserList;

struct GameWide {
    static UURandom* random;
    static int16_t editionIndex;
    static MMBitmapPictureCollection* pictureCache;
    static GamePackManager* packManager;
    static UserList* userList;
};

// The game-wide random generator; while none is set, one of this library's
// own, seeded from the clock.
UURandom& GameRandom();

// Records the error (the first one wins), with the file it concerns and the system's
// error number when there are, and asks the application to end the run; its message is
// shown at the end.
void GameQuitWithError(int32_t code, const UUPath& folder = UUPath(), const char* name = "",
                       uint32_t systemError = 0);
