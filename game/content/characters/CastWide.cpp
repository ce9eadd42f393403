/*
 * Defines the shared pointers, null until set, and a fallback generator built on the first
 * CastRandom() call that finds none set.
 */
#include "game/content/characters/CastWide.h"

#include "framework/al/ALClock.h"
#include "framework/uu/UURandom.h"

UURandom* CastWide::random = nullptr;
MMLogicalSoundChannel* CastWide::speechChannel = nullptr;
CharacterManager* CastWide::characterManager = nullptr;

UURandom& CastRandom() {
    if (CastWide::random != nullptr)
        return *CastWide::random;
    static UURandom fallback(static_cast<int32_t>(ALGetMilliseconds()));
    return fallback;
}
