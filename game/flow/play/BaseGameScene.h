// The base of the three game-mode scenes: owns the mode's Set, made when the scene opens
// (before the context and its states) and deleted when it closes (after them), so every
// state finds the Set from its construction to its last exit. Built and deleted on the main
// thread with the stage; opened and closed on the stage thread.
#pragma once

#include "game/flow/program/BaseScene.h"

#include <memory>

class Set;

class BaseGameScene : public BaseScene {
  public:
    BaseGameScene(Stage* stage, const char* name);
    // An open scene loses its context first, then its Set.
    ~BaseGameScene() override;

    // A new Set replaces any old one, then the scene opens.
    void open() override;
    // The context (every state exits), then the Set, then the layout and the molecules.
    void close() override;

    Set* getSet() const { return set_.get(); }

  protected:
    // The mode's Set, with its players and podiums; null when memory runs out.
    virtual std::unique_ptr<Set> createSet() = 0;

  private:
    std::unique_ptr<Set> set_;
};
