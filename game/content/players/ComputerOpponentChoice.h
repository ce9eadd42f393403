// Which computer characters the user chose as opponents, and how many are to be chosen: the
// set-up scene records it, the computer players of the next game take their characters from
// it. One game-wide instance for the program's life; stage thread only.
#pragma once

#include <array>
#include <cstdint>

class ComputerOpponentChoice {
  public:
    static constexpr int32_t CHARACTERS = 6;

    static ComputerOpponentChoice& get();

    // The number to choose, with no character chosen.
    void reset(uint16_t count);
    // Characters outside 0 to 5 are never chosen and set nothing.
    void setChosen(int32_t character, uint8_t chosen);
    bool isChosen(int32_t character) const;
    int32_t countChosen() const;
    uint16_t getCount() const { return count_; }

  private:
    uint16_t count_ = 0;
    std::array<uint8_t, CHARACTERS> chosen_{};
};
