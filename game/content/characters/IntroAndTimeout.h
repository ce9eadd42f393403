// The greeting and idle prompts of one screen: when made, it has a character play the
// screen's intro (a list of performances) the first time the screen's record is used in the
// run, or its greeting list on later visits; afterwards, each time the user stays idle for
// the idle interval, a time-out list, up to the maximum number of times. Every user
// activity stops what it plays and restarts the idle wait. A newer one pauses the one before
// it until it goes away. Stage thread only; owns its list; the process-wide current one,
// registry and played table are stage-thread state.
#pragma once

#include "framework/mm/stage/MMLightweightThread.h"
#include "framework/mm/stage/MMMolecule.h"
#include "framework/uu/UUList.h"
#include "game/content/characters/CharacterPerformanceEnum.h"

#include <cstdint>

class MMBaseScene;

class IntroAndTimeout : public MMLightweightThread {
  public:
    enum Phase : int32_t { NOTHING_TO_DO = 0, WAITING = 1, PLAY_NEXT = 2 };
    static constexpr int32_t REGISTRY_SIZE = 5;
    static constexpr int32_t PLAYED_TABLE_SIZE = 40;
    static constexpr int32_t PRIORITY_RAISE = 1000;
    static constexpr int32_t STEP_INTERVAL = 100;
    static constexpr int32_t PAUSED_INTERVAL = 1000;

    // Becomes the current one, pausing the one before; starts at once.
    IntroAndTimeout(MMBaseScene* scene, uint32_t recordId);
    // The one before becomes current again when it is still registered and this one was
    // the current one.
    ~IntroAndTimeout() override;

    // The current one restarts its idle wait.
    static void noteUserActivity();
    // The current one, unpaused, plays its next sequence now.
    static void playCurrentNow();
    static IntroAndTimeout* current();
    // Forgets the intros played in this run (tests).
    static void resetPlayedTable();

    // Unpaused, with a fresh idle wait while sequences are left.
    void resumeIdleWait();
    // The linked performance ended: the next one of the list, or the idle wait.
    void performanceEnded();
    void restartIdleDeadline();
    void stopPerformance();
    void playNext();
    void playFirstPerformance();
    void buildPerformanceList();
    bool runBody() override;

    int32_t getPhase() const { return phase_; }
    bool isPaused() const { return paused_; }
    bool isPerforming() const { return performing_; }
    int32_t getSequences() const { return sequences_; }
    uint32_t getDeadline() const { return deadline_; }
    CharacterPerformanceEnum getCurrentPerformance() const { return currentPerformance_; }
    bool introPlayedBefore() const { return playedBefore_; }
    const UUList<CharacterPerformanceEnum>& getList() const { return list_; }

  private:
    uint32_t now() const;
    void appendList(uint16_t field);
    bool sequencesLeft() const { return sequences_ <= maximumSequences_; }

    UUList<CharacterPerformanceEnum> list_;
    CharacterPerformanceEnum currentPerformance_ = 0;
    bool performing_ = false;
    int32_t idleInterval_ = 0;
    int16_t maximumSequences_ = 0;
    int16_t sequences_ = 0;
    uint32_t deadline_ = 0;
    IntroAndTimeout* previous_;
    bool paused_ = false;
    uint32_t recordId_;
    bool playedBefore_ = false;
    bool listBuilt_ = false;
    int32_t phase_ = WAITING;
};

// Places an IntroAndTimeout in a screen. Stage thread only; owns it.
class IntroAndTimeoutMolecule : public MMMolecule {
  public:
    IntroAndTimeoutMolecule(MMBaseScene* scene, uint32_t recordId);
    ~IntroAndTimeoutMolecule() override;

    IntroAndTimeout* getIntroAndTimeout() const { return thread_; }

  private:
    IntroAndTimeout* thread_;
};
