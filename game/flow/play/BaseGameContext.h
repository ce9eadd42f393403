// The base of the game-mode contexts: finds the edition's mode script, from which the mode
// contexts read their constants, and starts the game with the state registered as id 0.
// Stage thread only.
#pragma once

#include "game/events/EMContext.h"

#include <cstdint>

class BaseGameContext : public EMContext {
  public:
    explicit BaseGameContext(EMScene* scene);

    // The edition's mode script; -1 when the table has no row for the edition.
    int32_t modeScript() const { return modeScript_; }
    // The script the mode script's row of that field refers to (an in-game dialog's
    // layout), or -1 when there is none.
    int32_t modeScriptReference(uint16_t field) const;

  private:
    int32_t modeScript_;
};
