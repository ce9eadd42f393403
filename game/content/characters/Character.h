// One animated member of the cast. It reads its record and its performance records when
// made, and performs a performance number with one of its three performers: sound only,
// animation only, or animation with lip-synced speech. Whoever asks may hand over an event
// that the character posts, unchanged, when the performance ends (never when it is
// stopped); a performance it cannot play ends at once. An intro or time-out sequence that
// asked through performLinked is told when the performance ends. Stage thread only; owns
// its base animation, its performance records (with the animations loaded for them), its
// performers and its copy of the done event.
#pragma once

#include "framework/uu/UUPoint.h"
#include "game/content/characters/CharacterPerformanceEnum.h"
#include "game/content/characters/CharacterPerformer.h"
#include "game/content/characters/PerformerDoneNotify.h"
#include "game/events/EMEvent.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class AnimationPauseNotify;
class AnimationPerformer;
class AnimationWithSoundPerformer;
class CharacterPerformance;
class IntroAndTimeout;
class MMBaseScene;
class MMStage;
class PauseNotifyAnimation;
class SoundPerformer;

class Character : public PerformerDoneNotify {
  public:
    enum Performer : int32_t {
        NO_PERFORMER = 0,
        SOUND = 1,
        ANIMATION = 2,
        ANIMATION_WITH_SOUND = 3
    };
    static constexpr int32_t NAME_SIZE = 32;

    // Reads the character record and fills the performance slots; a performance record
    // that does not load leaves its slot as it was.
    Character(MMStage* stage, uint32_t recordId);
    // Deletes the animations it made, so that no watcher is left aimed at its performers:
    // their scene must still be open, or they must have been unloaded before it closed.
    virtual ~Character();

    // Makes the base animation in the scene and plays label 1.
    void loadBaseAnimation(MMBaseScene* scene);
    void unloadBaseAnimation();
    void unloadPerformanceAnimations();
    // Starts the performance; the done event (or none) is posted when it ends. A scene, when
    // given, holds the performance's animations for this call only.
    void perform(CharacterPerformanceEnum number, const EMEvent* done = nullptr,
                 MMBaseScene* scene = nullptr);
    // The same, telling the link when the performance ends; not user activity.
    void performLinked(CharacterPerformanceEnum number, const EMEvent* done, MMBaseScene* scene,
                       IntroAndTimeout* link);
    // An idle performance: like performLinked without a link.
    void performIdle(CharacterPerformanceEnum number);
    // Stops the performance under way; no event is posted.
    void stopPerformance();
    void performerDone() override;

    int32_t getId() const { return id_; }
    const char* getName() const { return name_.data(); }
    bool isHost() const { return host_; }
    void setHost(bool host) { host_ = host; }
    int32_t getCurrentPerformance() const { return current_; }
    int32_t getIdlePerformance() const { return idle_; }
    void setIdlePerformance(int32_t number) { idle_ = number; }
    int32_t getPerformerInUse() const { return inUse_; }
    PauseNotifyAnimation* getBaseAnimation() const { return base_; }
    int32_t getBaseAnimationScript() const { return baseScript_; }
    MMBaseScene* getOwnerScene() const { return ownerScene_; }
    IntroAndTimeout* getLink() const { return link_; }
    void forgetLink() { link_ = nullptr; }
    bool hasPerformance(int32_t number) const;
    // The filled slot's record, or null.
    CharacterPerformance* getPerformance(int32_t number) const;
    SoundPerformer* getSoundPerformer() const { return soundPerformer_.get(); }
    AnimationPerformer* getAnimationPerformer() const { return animationPerformer_.get(); }
    AnimationWithSoundPerformer* getAnimationWithSoundPerformer() const {
        return speechPerformer_.get();
    }
    int32_t getLoadedPerformanceIndex() const { return loadedIndex_; }

    Character(const Character&) = delete;
    Character& operator=(const Character&) = delete;

  private:
    void startPerformance(CharacterPerformanceEnum number, const EMEvent* done, MMBaseScene* scene,
                          IntroAndTimeout* link, bool normal);
    void playSound(CharacterPerformance& record);
    void playAnimation(int32_t number, CharacterPerformance& record);
    void playAnimationWithSound(int32_t number, CharacterPerformance& record);
    PauseNotifyAnimation* prepareAnimation(int32_t number, AnimationPauseNotify* target);
    void unloadLoadedAnimation();
    void handOverKeptAnimation();
    CharacterPerformer* performerInUse() const;
    // The owner scene, or else the scene now showing.
    MMBaseScene* sceneForAnimations() const;

    MMStage* stage_;
    MMBaseScene* ownerScene_ = nullptr;
    bool host_ = false;
    int32_t id_ = -1;
    std::array<char, NAME_SIZE> name_{};
    int32_t baseScript_ = -1;
    PauseNotifyAnimation* base_ = nullptr;
    int32_t baseLayerOffset_ = 0;
    UUPoint basePosition_{};
    std::array<std::unique_ptr<CharacterPerformance>, CHARACTER_PERFORMANCE_COUNT> performances_;
    SharedSoundChannel channel_;
    int32_t current_ = 0;
    int32_t idle_ = 0;
    int32_t inUse_ = NO_PERFORMER;
    std::unique_ptr<SoundPerformer> soundPerformer_;
    std::unique_ptr<AnimationPerformer> animationPerformer_;
    std::unique_ptr<AnimationWithSoundPerformer> speechPerformer_;
    std::optional<EMEvent> done_;
    bool normal_ = false;
    IntroAndTimeout* link_ = nullptr;
    int32_t loadedIndex_ = -1;
};
