// The game mode's Set as its computer players see it: the game's question display, which a
// computer player reads along with and picks offered questions from. Not deleted through this
// interface.
#pragma once

#include <cstdint>

class PlayerSet {
  public:
    // The question display reads a text aloud, or is about to.
    virtual bool isQuestionDisplayReading() const = 0;
    // How many answers or offered questions the question display shows.
    virtual int16_t getQuestionDisplayCount() const = 0;

  protected:
    ~PlayerSet() = default;
};
