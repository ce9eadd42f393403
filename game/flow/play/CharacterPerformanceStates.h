// States that let a character perform and then open their next state: when the performance
// ends (EVENT_PERFORMANCE_DONE naming it), when a dialog cut it short (EVENT_PERFORMANCE_CUT), or
// on a click when skippable. A series state plays consecutive performance ids, as many as the
// characters have, as one state. Stage thread only.
#pragma once

#include "game/flow/play/CoreGameState.h"

#include <cstdint>

class Character;

// Who plays a performance state's performance, and what stopping it stops.
struct Performer {
    enum class Stop : uint8_t {
        PERFORMANCE, // whoever plays the performance (CharacterManager::stopPerformance)
        CHARACTER,   // the performer, whatever it plays (Character::stopPerformance)
    };
    // The character that performs for the state, looked up each time it is needed; where it
    // gives none the performance is over at once. Without it any character that has the
    // performance plays it, one at random.
    Character* (*character)(const BaseGameState& state) = nullptr;
    Stop stop = Stop::PERFORMANCE;
};

// The host as the cast names it, and the commentator (character 8): each stopped itself.
extern const Performer HOST_PERFORMER;
extern const Performer COMMENTATOR_PERFORMER;

class SimpleCharacterPerformanceState : public CoreGameState {
  public:
    explicit SimpleCharacterPerformanceState(BaseGameScene* scene, Performer performer = {});
    void handleEvent(const EMEvent& event) override;
    // Chooses the performance and the next state, then performs, or (when it should not)
    // posts the performance's end at once.
    void enter() override;
    // Stops the performance, then the timer and grabber go.
    void exit() override;

    int32_t getPerformanceId() const { return performanceId_; }

  protected:
    virtual void choosePerformance() = 0;
    // A state that branches chooses its next state here; the others keep their row's.
    virtual void chooseNextState() {}
    virtual bool shouldPerform() { return true; }
    // The performer plays the performance; stopping it stops what the performer says.
    virtual void perform();
    virtual void stopPerformance();

    // The performer's character, null for any character or none.
    Character* performer() const;
    // {EVENT_PERFORMANCE_DONE, the performance id, 0, 0}.
    EMEvent doneEvent() const;
    // Clicks anywhere on the stage post EVENT_CLICK.
    void catchStageClicks();
    // Clicks in the skip area post EVENT_CLICK; everything else on the stage is covered.
    void catchSkipAreaClicks();
    // Clicks in the skip area post EVENT_CLICK, one layer below the question text, so the answers
    // above it stay clickable.
    void catchSkipAreaClicksBelowAnswers();

    bool skippable_ = true;
    int32_t performanceId_ = -1;
    const Performer performer_;
};

class SeriesCharacterPerformanceState : public SimpleCharacterPerformanceState {
  public:
    using SimpleCharacterPerformanceState::SimpleCharacterPerformanceState;
    // At the end of a performance the next id plays, while some character has it.
    void handleEvent(const EMEvent& event) override;
};
