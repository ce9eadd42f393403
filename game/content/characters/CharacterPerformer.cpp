/*
 * Makes the sound channel that performers share, with a deleter that ends it through
 * MMDestroySoundChannel instead of a plain delete.
 */
#include "game/content/characters/CharacterPerformer.h"

#include "framework/mm/stage/MMDestroy.h"
#include "framework/mm/stage/MMStage.h"

SharedSoundChannel makeSharedSoundChannel(MMStage* stage) {
    return SharedSoundChannel(
        new MMGenericSoundChannel(*stage->getSoundManager()),
        [](MMGenericSoundChannel* channel) { MMDestroySoundChannel(channel); });
}
