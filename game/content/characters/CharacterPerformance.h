// How one character performs one performance number, read from a performance record and
// the chain of base records it names: the kind (2 loops), the animation script (-1: the
// character's base animation), the sounds, the weighted segments {label, weight, shortest
// and longest delay ms}, the opening and closing labels, a layer offset and whether the
// animation stays loaded after the performance. Owns the animation loaded for it.
// Stage thread only.
#pragma once

#include <cstdint>
#include <vector>

class AnimationPauseNotify;
class MMBaseScene;
class PauseNotifyAnimation;

class CharacterPerformance {
  public:
    static constexpr int32_t LOOPING = 2;
    static constexpr uint16_t NO_LABEL = 0xFFFF;
    // Base records followed further than this are taken for a cycle.
    static constexpr int32_t MAX_BASE_DEPTH = 32;

    struct Segment {
        int32_t label;
        int32_t weight;
        int32_t shortestDelay;
        int32_t longestDelay;
    };

    CharacterPerformance() = default;
    // Deletes the loaded animation.
    ~CharacterPerformance();

    // Reads the record and its base records. False, with the performance unusable, for a
    // record without a performance number 0 to 311, a cycle of base records, or segments
    // that cannot be drawn from (total weight below 1, a shortest delay above the longest).
    bool load(uint32_t recordId);
    // A new animation of the record's script in the scene, shifted by the layer offset.
    PauseNotifyAnimation* loadAnimation(MMBaseScene* scene, AnimationPauseNotify* target);
    // Deactivates and deletes the loaded animation.
    void unloadAnimation();
    // Takes an animation kept by another record when this one keeps the same script loaded.
    bool adoptAnimation(PauseNotifyAnimation* animation);
    // Hands out the kept animation and forgets it; none when this record does not keep it.
    PauseNotifyAnimation* takeKeptAnimation();

    bool isEnabled() const { return enabled_; }
    bool isLooping() const { return kind_ == LOOPING; }
    int32_t getNumber() const { return number_; }
    int32_t getKind() const { return kind_; }
    int32_t getAnimationScript() const { return animationScript_; }
    PauseNotifyAnimation* getLoadedAnimation() const { return loadedAnimation_; }
    const std::vector<int32_t>& getSounds() const { return sounds_; }
    const std::vector<Segment>& getSegments() const { return segments_; }
    int32_t getTotalWeight() const { return totalWeight_; }
    uint16_t getOpeningLabel() const { return openingLabel_; }
    uint16_t getClosingLabel() const { return closingLabel_; }
    int32_t getLayerOffset() const { return layerOffset_; }
    bool keepsLoaded() const { return keepLoaded_; }

    CharacterPerformance(const CharacterPerformance&) = delete;
    CharacterPerformance& operator=(const CharacterPerformance&) = delete;

  private:
    bool loadRecord(uint32_t recordId, int32_t depth);
    bool segmentsUsable() const;

    bool enabled_ = false;
    int32_t number_ = -1;
    int32_t kind_ = 0;
    int32_t animationScript_ = -1;
    PauseNotifyAnimation* loadedAnimation_ = nullptr;
    std::vector<int32_t> sounds_;
    std::vector<Segment> segments_;
    int32_t totalWeight_ = 0;
    uint16_t openingLabel_ = NO_LABEL;
    uint16_t closingLabel_ = NO_LABEL;
    int32_t layerOffset_ = -1;
    bool keepLoaded_ = false;
};
