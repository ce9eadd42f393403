// The five state levels of one open scene: level 0 holds the scene's main state, higher levels
// the dialogs and overlays pushed on top of it. The top state, which input goes to, is the
// current state of the highest occupied level. A change is only requested (the first request
// for a level stands, and a state already current anywhere is refused); the game thread
// applies it after the event being handled, lowest level first: the old state is exited,
// then the new one entered, with the registered state sets entered before the state that
// makes them current and exited after the state whose exit ends them, each exactly once.
// After every state entry the scene's wait cursor ends (EMScene::endWaitCursor).
// While it exists it is the process-wide current levels object. Stage thread only; owns
// neither its states nor its sets.
#pragma once

#include "framework/uu/UUList.h"

#include <cstdint>

class EMScene;
class EMState;
class EMStateSet;

class EMStateLevels {
  public:
    static constexpr int32_t LEVEL_COUNT = 5;

    // Becomes the current levels; scene (may be null) is told after every state entry.
    explicit EMStateLevels(EMScene* scene);
    // Stops being the current levels; the sets still registered forget it.
    ~EMStateLevels();

    // The levels of the open scene, or null while no scene context exists.
    static EMStateLevels* current();

    // Asks for state (null: close the level) to become current on level 0 to 4. Refused
    // when the state is current on some level, the level is out of range, or the level
    // already has a change requested.
    void requestState(EMState* state, int32_t level);
    // Requests the state one level above the highest occupied one (level 0 when none is);
    // refused when level 4 is occupied.
    void openOnNextLevel(EMState* state);
    // Requests that the state's level be closed; refused when the state is not current.
    void close(EMState* state);

    EMState* getTopState() const;
    // The state current on the level, or null.
    EMState* getCurrent(int32_t level) const;
    // The highest level on which the state is current, or -1.
    int32_t getLevelOf(const EMState* state) const;
    bool hasPendingChange() const;

    // Makes state current on level 0 without entering it: start() enters it.
    void setInitialState(EMState* state);
    // The game thread's first slice: enters the states already current (and their sets).
    void start();
    // Applies the requested changes, level 0 to 4. A request made meanwhile for a higher
    // level is applied in the same pass, one for the same or a lower level by the next.
    void applyChanges();
    // The game thread's last slice: exits every current state and active set and forgets
    // every request and every set.
    void shutDown();

    // Called by EMStateSet.
    void registerSet(EMStateSet* set);
    void unregisterSet(EMStateSet* set);
    bool isSetRegistered(const EMStateSet* set) const;

    EMStateLevels(const EMStateLevels&) = delete;
    EMStateLevels& operator=(const EMStateLevels&) = delete;

  private:
    struct Level {
        EMState* current = nullptr;
        EMState* pending = nullptr; // with changeRequested: null closes the level
        bool changeRequested = false;
    };

    void exitLevel(int32_t level);
    void enterLevel(int32_t level);
    void enterState(EMState* state);
    // Whether a member of the set is current or requested on some level, taking state as
    // level's state.
    bool isSetActive(const EMStateSet* set, int32_t level, const EMState* state) const;
    // Whether a member of the set is current on some level.
    bool hasCurrentMember(const EMStateSet* set) const;
    void enterSet(EMStateSet* set);
    void exitSet(EMStateSet* set);

    EMScene* scene_;
    Level levels_[LEVEL_COUNT];
    UUList<EMStateSet*> sets_;
};
