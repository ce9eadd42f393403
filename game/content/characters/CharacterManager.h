// The cast of the edition: every character, indexed by its id, the host among them. Loads
// and starts their base animations for a scene, plays a performance on a character chosen
// at random among those that know it, stops performances, tells whether anybody performs
// or lip-syncs, and every 3000 ms lets the idle characters play their idle performance.
// The game has one, in its stage thread's world. Stage thread only; owns the characters and
// the idle timer.
#pragma once

#include "game/content/characters/CharacterPerformanceEnum.h"
#include "game/events/TimerCallback.h"
#include "game/records/RecordFields.h"

#include <cstdint>
#include <memory>
#include <vector>

class CarouselTimer;
class Character;
class IntroAndTimeout;
class MMBaseScene;
class MMStage;
struct EMEvent;

class CharacterManager : public TimerCallback {
  public:
    static constexpr uint32_t EDITION_TABLE = GameScripts::CHARACTER_EDITIONS;
    static constexpr int32_t IDLE_INTERVAL = 3000;
    static constexpr int32_t TIMER_PRIORITY_RAISE = 1000;

    // Reads the character list of the edition from the script file of the collection.
    // Characters whose id is outside 0 to count - 1, or taken already, are left out; the
    // slots nobody fills stay empty.
    CharacterManager(MMStage* stage, uint16_t scriptCollection, int16_t editionIndex);
    virtual ~CharacterManager();

    // The game's manager, in the stage thread's world; null while there is none.
    static CharacterManager* current();
    // The current cast's host, or null without a cast or a host.
    static Character* currentHost();
    // The current cast's character of the id, or null without a cast or that character.
    static Character* currentCharacter(int32_t id);

    Character* getHost() const { return host_; }
    // Null for an id without a character.
    Character* getCharacter(int32_t id) const;
    int32_t getCount() const { return static_cast<int32_t>(characters_.size()); }

    void loadBaseAnimations(MMBaseScene* scene);
    void unloadBaseAnimations();
    void unloadPerformanceAnimations();
    void startBaseAnimations();
    // The character that performs: one of those with a filled slot for the number, or
    // character 0 when nobody has one.
    Character* performOnRandomCharacter(CharacterPerformanceEnum number, const EMEvent* done,
                                        bool normal, IntroAndTimeout* link);
    void stopPerformance(CharacterPerformanceEnum number);
    void stopAllPerformances();
    bool hasPerformance(CharacterPerformanceEnum number) const;
    bool isAnyonePerforming() const;
    bool isAnyoneLipSyncing() const;
    // Performance::IDLE does not reach characters 7 and 8.
    void setIdlePerformance(CharacterPerformanceEnum number);
    void setIdleEnabled(bool enabled);
    void forgetTimeoutLink(IntroAndTimeout* link);
    void timerFired(uint32_t code) override;

    bool areBaseAnimationsLoaded() const { return baseAnimationsLoaded_; }
    bool isIdleEnabled() const { return idleEnabled_; }
    CarouselTimer* getIdleTimer() const { return idleTimer_; }

    CharacterManager(const CharacterManager&) = delete;
    CharacterManager& operator=(const CharacterManager&) = delete;

  private:
    // Keeps the character at its id; one whose id is outside the list or taken is left out.
    // The character kept, or null.
    Character* place(std::unique_ptr<Character> character);
    template <class F> void forEach(F f) const {
        for (const auto& character : characters_)
            if (character)
                f(*character);
    }

    MMStage* stage_;
    std::vector<std::unique_ptr<Character>> characters_;
    Character* host_ = nullptr;
    bool baseAnimationsLoaded_ = false;
    bool idleEnabled_ = false;
    CarouselTimer* idleTimer_ = nullptr;
};
