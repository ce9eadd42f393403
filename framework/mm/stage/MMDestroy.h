// Ends and deletes what an owner holds: a sound channel is stopped first, a
// lightweight thread still in its task queue is taken out first. Nothing for
// null. The owner's thread (the stage thread).
#pragma once

#include "framework/mm/sound/MMLogicalSoundChannel.h"
#include "framework/mm/stage/MMAbstractThread.h"

inline void MMDestroySoundChannel(MMLogicalSoundChannel* channel) {
    if (channel == nullptr)
        return;
    channel->stop();
    delete channel;
}

inline void MMDestroyThread(MMAbstractThread* thread) {
    if (thread == nullptr)
        return;
    if (thread->getState() != MMAbstractThread::IDLE)
        thread->stop();
    delete thread;
}
