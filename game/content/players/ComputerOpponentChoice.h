// Which computer characters the user chose as opponents, and how many are to be chosen: the
// set-up scene records it, the computer players of the next game take their characters from
// it. The game's one is in its stage thread's world, made with no opponent to choose; stage
// thread only.
#pragma once

#include <array>
#include <cstdint>

class ComputerOpponentChoice {
  public:
    static constexpr int32_t CHARACTERS = 6;

    // The stage thread's world's; one must be installed with it.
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
