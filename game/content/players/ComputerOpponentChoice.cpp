/*
 * Keeps a flag for each computer character beside the number wanted. reset sets that number and
 * clears the flags, but setChosen does not compare against it, so callers match countChosen with
 * getCount themselves.
 */
#include "game/content/players/ComputerOpponentChoice.h"

#include "game/events/StageWorld.h"

#include <algorithm>

ComputerOpponentChoice& ComputerOpponentChoice::get() {
    return *StageWorld::find(&StageWorld::opponents);
}

void ComputerOpponentChoice::reset(uint16_t count) {
    count_ = count;
    chosen_.fill(0);
}

void ComputerOpponentChoice::setChosen(int32_t character, uint8_t chosen) {
    if (character >= 0 && character < CHARACTERS)
        chosen_[static_cast<size_t>(character)] = chosen;
}

// Any flag other than zero counts as chosen.
bool ComputerOpponentChoice::isChosen(int32_t character) const {
    return character >= 0 && character < CHARACTERS && chosen_[static_cast<size_t>(character)];
}

int32_t ComputerOpponentChoice::countChosen() const {
    return static_cast<int32_t>(
        std::count_if(chosen_.begin(), chosen_.end(), [](uint8_t chosen) { return chosen != 0; }));
}
