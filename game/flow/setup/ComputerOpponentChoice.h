// Which computer characters (0 to 5) play the next game against the players, and how many
// are to be chosen: filled by the set-up scene's game-start dialogs, read by the game scene
// that starts next. One game-wide instance for the program's life; stage thread only.
#pragma once

#include <cstdint>

class ComputerOpponentChoice {
  public:
    static constexpr int32_t CHARACTERS = 6;

    static ComputerOpponentChoice& get();

    // The count to choose; every chosen flag cleared.
    void reset(uint16_t count);
    // Characters outside 0 to 5 are ignored.
    void setChosen(int32_t character, uint8_t flag);
    bool isChosen(int32_t character) const;
    int32_t countChosen() const;
    uint16_t getCount() const { return count_; }

  private:
    uint16_t count_ = 0;
    uint8_t chosen_[CHARACTERS] = {};
};
