// A group of states that is told when it becomes current as a whole (one of its members
// becomes current while none was) and when it stops being current (no member is left). A set
// is entered before the state that makes it current and exited after the state whose exit
// ends it; replacing one member by another on a level neither exits nor enters it, and every
// enter is followed by exactly one exit. Registers with the state levels it is built for.
// Stage thread only; owns neither its members nor the levels.
#pragma once

#include "framework/uu/UUList.h"

class EMScene;
class EMState;
class EMStateLevels;

class EMStateSet {
  public:
    // Registers with the levels (none: the set is never entered).
    explicit EMStateSet(EMStateLevels* levels);
    // Unregisters when still registered.
    virtual ~EMStateSet();

    // A member is about to become current while no member was.
    virtual void enter() = 0;
    // No member remains current.
    virtual void exit() = 0;

    // Adds the state unless it is already a member.
    void addState(EMState* state);
    bool contains(const EMState* state) const;
    // The scene of the first member; the set needs a member.
    EMScene* getScene() const;
    // Entered and not yet exited.
    bool isActive() const { return active_; }
    // The levels it is registered with, or null.
    EMStateLevels* getLevels() const { return levels_; }

    EMStateSet(const EMStateSet&) = delete;
    EMStateSet& operator=(const EMStateSet&) = delete;

  private:
    friend class EMStateLevels;

    EMStateLevels* levels_ = nullptr;
    UUList<EMState*> members_;
    bool active_ = false;
};
