/*
 * Keeps the enabled flag apart from whether the animation is playing, so either can change alone;
 * the methods that play leave an animation that is already playing where it is.
 */
#include "game/content/characters/EnablableAnimation.h"

EnablableAnimation::EnablableAnimation(MMBaseScene* scene, uint32_t scriptId)
    : MMAnimationMolecule(scene, scriptId, RESOURCES_WHILE_EXISTING) {}

void EnablableAnimation::enableAndPlay() {
    enabled_ = true;
    if (!isPlaying())
        play(START_LABEL);
}

void EnablableAnimation::disableAndStop() {
    enabled_ = false;
    if (isPlaying())
        stop();
}

void EnablableAnimation::disableAndPlay() {
    enabled_ = false;
    if (!isPlaying())
        play(START_LABEL);
}
