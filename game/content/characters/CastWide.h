// The game-wide objects the characters use, each reached through one process-wide pointer
// that its owner sets and clears: the random generator (made by the stage thread when it
// starts), the game stage's speech channel (button help and reading aloud play on it) and
// the character manager. Stage thread only; owns nothing.
#pragma once

class CharacterManager;
class MMLogicalSoundChannel;
class UURandom;

struct CastWide {
    static UURandom* random;
    static MMLogicalSoundChannel* speechChannel;
    static CharacterManager* characterManager;
};

// The game-wide random generator; while none is set, one of this library's own, seeded
// from the clock.
UURandom& CastRandom();
