#include "game/flow/program/IntroPerformers.h"

#include "game/content/characters/CastWide.h"
#include "game/content/characters/CharacterManager.h"

namespace {

IntroPerformers* installed = nullptr;

// The game's character manager as the introduction's performers.
class CastPerformers : public IntroPerformers {
  public:
    bool hasPerformance(int32_t performanceId) override {
        return CastWide::characterManager->hasPerformance(performanceId);
    }
    void performOnRandomCharacter(int32_t performanceId, const EMEvent* completion) override {
        CastWide::characterManager->performOnRandomCharacter(performanceId, completion, true,
                                                             nullptr);
    }
    void stopAndUnload() override {
        CastWide::characterManager->stopAllPerformances();
        CastWide::characterManager->unloadBaseAnimations();
        CastWide::characterManager->unloadPerformanceAnimations();
    }
};

} // namespace

IntroPerformers* IntroPerformers::current() {
    static CastPerformers cast;
    if (installed != nullptr)
        return installed;
    return CastWide::characterManager != nullptr ? &cast : nullptr;
}

void IntroPerformers::install(IntroPerformers* performers) {
    installed = performers;
}
