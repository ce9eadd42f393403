// The game-wide values that the content reads, each reached through one process-wide
// pointer that the application sets at its initialisation and clears at its termination:
// the edition index (the row of the edition tables), the temporary picture cache and the
// game-pack manager (both owned by the application). Set on the main thread before the
// stage thread starts and read on both; no lock. The objects that live as long as the stage
// thread are its world's (StageWorld).
#pragma once

#include "framework/uu/UUPath.h"

#include <cstdint>

class GamePackManager;
class MMBitmapPictureCollection;

struct GameWide {
    static int16_t editionIndex;
    static MMBitmapPictureCollection* pictureCache;
    static GamePackManager* packManager;
};

// Records the error (the first one wins), with the file it concerns and the system's
// error number when there are, and asks the application to end the run; its message is
// shown at the end.
void GameQuitWithError(int32_t code, const UUPath& folder = UUPath(), const char* name = "",
                       uint32_t systemError = 0);
