// The game-mode context: makes the states of its mode's table (see StateTable.h) and owns
// the table and the states, found by their row's id; it lends the table to the scene's Set
// for as long as the states live and finds the edition's mode script, from which the states
// read their dialogs' layouts. The game starts with the state of id 0. Stage thread only.
#pragma once

#include "game/events/EMContext.h"
#include "game/events/EMState.h"

#include <cstdint>
#include <memory>
#include <vector>

class BaseGameScene;
class StateTable;

class BaseGameContext : public EMContext {
  public:
    BaseGameContext(BaseGameScene* scene, std::unique_ptr<StateTable> states);
    // The states exit, then the Set forgets the table; the owned set goes before the states,
    // which go in row order.
    ~BaseGameContext() override;

    using EMContext::getState;
    // The state made from the table's row of the id; null for an id without a row or a row
    // whose maker left the state out.
    EMState* getState(int32_t id) override;
    int32_t idOf(const EMState* state) const override;
    const StateTable& getTable() const { return *table_; }

    // The script the mode script's row of that field refers to (an in-game dialog's
    // layout), or -1 when there is none.
    int32_t modeScriptReference(uint16_t field) const;

  protected:
    // For a context that makes what its states share first, then installs the table.
    explicit BaseGameContext(BaseGameScene* scene);
    // Lends the Set the table and makes its states, in row order, each told its row's next
    // state (a row whose maker gives null is left out).
    void install(std::unique_ptr<StateTable> states);

  private:
    BaseGameScene* scene_;
    int32_t modeScript_;
    std::unique_ptr<StateTable> table_;
    std::vector<std::unique_ptr<EMState>> states_; // by id
};
