/*
 * Publishes the read-ahead's pulse task manager through one atomic pointer, null until a manager
 * is set.
 */
#include "framework/mm/sound/MMSoundReadAhead.h"

#include <atomic>

namespace {

std::atomic<AFPulseTaskManager*> gManager{nullptr};

} // namespace

AFPulseTaskManager* MMSoundReadAheadManager() {
    return gManager.load();
}

void MMSetSoundReadAheadManager(AFPulseTaskManager* manager) {
    gManager.store(manager);
}
