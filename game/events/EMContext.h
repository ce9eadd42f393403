// The state machine of one open scene: its five state levels, its event queue, its game
// thread and the registry of its states, built when the scene opens and deleted when it
// closes. A derived context registers its states in its constructor under ids of its own
// choosing and owns them from then on:
//     MyContext(EMScene* scene) : EMContext(scene) {
//         registerState(new TitleState(scene), 0); // id 0: the initial state
//         registerState(new QuitDialogState(scene), 1);
//     }
// Deleting the context stops the thread (which, once it has run, exits every current state
// and active set), then deletes the owned set and the states, in registration order; a
// derived context whose members the states use on exit calls stopThread in its own
// destructor. Stage thread only.
#pragma once

#include "framework/uu/UUList.h"
#include "game/events/EMEventQueue.h"
#include "game/events/EMGameThread.h"
#include "game/events/EMStateLevels.h"
#include "game/events/StateId.h"

#include <cstdint>
#include <memory>

class EMScene;
class EMState;
class EMStateSet;

class EMContext {
  public:
    // Builds the levels, the queue (both become current) and the game thread on the scene's
    // stage; no states.
    explicit EMContext(EMScene* scene);
    virtual ~EMContext();

    // The state the scene starts with on level 0: the one registered with id 0 (or null).
    virtual EMState* getInitialState();
    // The first state registered with the id; null when none (so -1 finds nothing).
    virtual EMState* getState(int32_t id);
    // The same for a game mode's id (see StateId.h).
    EMState* getState(StateId id) { return getState(id.value()); }
    // The id the state is registered with; -1 for none.
    virtual int32_t idOf(const EMState* state) const;

    // Takes ownership of the state under the id.
    void registerState(EMState* state, int32_t id);
    void startThread();
    // Takes the thread out of the stage's task queue; a thread that has run gets its last
    // slice first.
    void stopThread();

    EMScene* getScene() const { return scene_; }
    EMStateLevels& getLevels() { return levels_; }
    EMEventQueue& getQueue() { return queue_; }
    EMGameThread& getThread() { return thread_; }

    EMContext(const EMContext&) = delete;
    EMContext& operator=(const EMContext&) = delete;

  protected:
    // A state set of the context's own, deleted with it (after the last slice, before the
    // states); replaces and deletes an earlier one.
    void setOwnedSet(std::unique_ptr<EMStateSet> set);

  private:
    struct EMStateOwner {
        EMState* state;
        int32_t id;
    };

    EMScene* scene_;
    EMStateLevels levels_;
    EMEventQueue queue_;
    EMGameThread thread_;
    UUList<EMStateOwner> registry_;
    std::unique_ptr<EMStateSet> ownedSet_;
};
