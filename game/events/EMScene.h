// A scene whose logic is a state machine. Opening it creates its context (createContext),
// starts the context's game thread and makes the context's initial state current on level 0;
// the state is entered in the thread's first slice, in the same stage cycle. Closing it
// deletes the context with every state. Built on the main thread with its stage; opened and
// closed by the stage on the stage thread. Owns its context while open.
#pragma once

#include "framework/mm/stage/MMScene.h"
#include "game/events/EMContext.h"

#include <memory>

class EMScene : public MMScene {
  public:
    explicit EMScene(MMStage* stage) : MMScene(stage) {}
    // A scene still open loses its context here; derived scenes close first when their
    // states use their members.
    ~EMScene() override;

    // A context still open is deleted first.
    void open() override;
    // Deletes the context (every state is exited and deleted), then the molecules.
    void close() override;

    // The open context, or null while closed.
    EMContext* getContext() const { return context_.get(); }
    // Called after every state entry. The game's scenes end the game stage's wait cursor
    // here; the base does nothing.
    virtual void endWaitCursor() {}

  protected:
    // A new context for this scene, with its states registered.
    virtual std::unique_ptr<EMContext> createContext() = 0;
    // Deletes the open context (every state is exited and deleted); nothing while closed.
    void deleteContext();

  private:
    std::unique_ptr<EMContext> context_;
};
