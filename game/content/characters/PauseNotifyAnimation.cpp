/*
 * Pairs an animation with a polling thread that turns the end of playing into one call to the
 * target. Playing starts the watcher first; it then sleeps 20 ms at a time until a pass finds the
 * animation stopped, reports and ends. Stopping shuts the watcher down before it hurries the
 * animation on, so that end goes unreported.
 */
#include "game/content/characters/PauseNotifyAnimation.h"

#include "framework/mm/animation/MMAnimationThread.h"
#include "framework/mm/resources/MMAnimationRowKind.h"
#include "framework/mm/stage/MMDestroy.h"
#include "game/content/characters/AnimationPauseNotify.h"

PauseNotifyAnimation::PauseNotifyAnimation(MMBaseScene* scene, uint32_t scriptId,
                                           AnimationPauseNotify* target, int32_t resourceMode,
                                           MMAnimationThread* thread)
    : MMAnimationMolecule(scene, scriptId, resourceMode, thread),
      watcher_(new PauseNotifyThread(getStage(), this, target)), scriptId_(scriptId) {
    watcher_->setPriority(getThread()->getPriority() - 2);
}

PauseNotifyAnimation::~PauseNotifyAnimation() {
    MMDestroyThread(watcher_);
}

void PauseNotifyAnimation::play(int32_t label) {
    if (watcher_->getState() == MMAbstractThread::IDLE)
        watcher_->start();
    MMAnimationMolecule::play(label);
}

void PauseNotifyAnimation::stop() {
    if (watcher_->getState() != MMAbstractThread::IDLE)
        watcher_->stop();
    if (isPlaying() && !isFinished()) {
        getThread()->requestCatchUp();
        getThread()->sleepFor(0);
    }
}

void PauseNotifyAnimation::setTarget(AnimationPauseNotify* target) {
    // The watcher reads the target when it reports, so a change also holds for a watch under way.
    watcher_->target = target;
}

bool PauseNotifyAnimation::isWatching() const {
    return watcher_->getState() != MMAbstractThread::IDLE;
}

bool PauseNotifyAnimation::PauseNotifyThread::runBody() {
    if (getState() == FINISHING)
        return false;
    // The first pass after a start still finds the state queued and just waits, even if the
    // animation has not begun to play.
    if (getState() == QUEUED || (animation->isPlaying() && !animation->isFinished())) {
        waitFor(WATCH_INTERVAL);
        return true;
    }
    // Last: the target may delete the animation, and this thread with it.
    if (target != nullptr)
        target->animationPaused(animation);
    return false;
}

bool hasEventMarker(const MMAnimationMolecule* animation, int32_t id) {
    if (id == -1)
        return true;
    const MMScriptHandle& script = animation->getScript();
    for (int32_t n = 0;; ++n) {
        const int32_t row = script.findRow(0, 0, n, MM_ANIMATION_FRAME);
        if (row < 0)
            return false;
        // Ids are compared as signed 16-bit values: a stored 65534 matches -2. The search ends
        // when no further frame row is found.
        if (static_cast<int16_t>(script.getU16(row, 2)) == id)
            return true;
    }
}
