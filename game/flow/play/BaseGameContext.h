// The game-mode context: makes the states of its mode's table (see StateTable.h) and owns
// the table, which it lends the scene's Set for as long as the states live; finds the
// edition's mode script, from which the states read their dialogs' layouts. The game starts
// with the state of id 0. Stage thread only.
#pragma once

#include "game/events/EMContext.h"

#include <cstdint>
#include <memory>

class BaseGameScene;
class StateTable;

class BaseGameContext : public EMContext {
  public:
    BaseGameContext(BaseGameScene* scene, std::unique_ptr<StateTable> states);
    // The states exit, then the Set forgets the table.
    ~BaseGameContext() override;

    // The script the mode script's row of that field refers to (an in-game dialog's
    // layout), or -1 when there is none.
    int32_t modeScriptReference(uint16_t field) const;

  protected:
    // For a context that makes what its states share first, then installs the table.
    explicit BaseGameContext(BaseGameScene* scene);
    // Lends the Set the table and makes its states, in row order (a row whose maker gives
    // null is left out).
    void install(std::unique_ptr<StateTable> states);

  private:
    BaseGameScene* scene_;
    int32_t modeScript_;
    std::unique_ptr<StateTable> states_;
};
