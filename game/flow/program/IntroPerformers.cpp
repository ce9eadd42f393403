/*
 * Chooses who performs in the introduction: the installed performers first, otherwise an adapter
 * that forwards to the current CharacterManager.
 */
#include "game/flow/program/IntroPerformers.h"

#include "game/content/characters/CharacterManager.h"

namespace {

// Not owned: install() only stores the pointer, so the installer keeps the object alive, and
// installing null brings the game's characters back.
IntroPerformers* installed = nullptr;

// The game's character manager as the introduction's performers.
class CastPerformers : public IntroPerformers {
  public:
    // Needs a living manager. IntroPerformers::current() hands this adapter out only while one
    // exists, so ask again for each use and do not keep the pointer.
    bool hasPerformance(int32_t performanceId) override {
        return CharacterManager::current()->hasPerformance(performanceId);
    }
    void performOnRandomCharacter(int32_t performanceId, const EMEvent* completion) override {
        CharacterManager::current()->performOnRandomCharacter(performanceId, completion, true,
                                                              nullptr);
    }
    void stopAndUnload() override {
        CharacterManager* cast = CharacterManager::current();
        // Performances are stopped before the animations they play are unloaded.
        cast->stopAllPerformances();
        cast->unloadBaseAnimations();
        cast->unloadPerformanceAnimations();
    }
};

} // namespace

IntroPerformers* IntroPerformers::current() {
    static CastPerformers cast;
    if (installed != nullptr)
        return installed;
    return CharacterManager::current() != nullptr ? &cast : nullptr;
}

void IntroPerformers::install(IntroPerformers* performers) {
    installed = performers;
}
