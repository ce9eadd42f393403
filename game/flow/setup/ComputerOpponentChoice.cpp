/*
 * Keeps a target count and one flag per character; callers reset first, then set flags, and
 * compare countChosen with getCount to see whether the choice is complete.
 */
#include "game/flow/setup/ComputerOpponentChoice.h"

ComputerOpponentChoice& ComputerOpponentChoice::get() {
    static ComputerOpponentChoice choice;
    return choice;
}

// The count is only stored: setChosen does not enforce it.
void ComputerOpponentChoice::reset(uint16_t count) {
    count_ = count;
    for (uint8_t& flag : chosen_)
        flag = 0;
}

void ComputerOpponentChoice::setChosen(int32_t character, uint8_t flag) {
    if (character >= 0 && character < CHARACTERS)
        chosen_[character] = flag;
}

bool ComputerOpponentChoice::isChosen(int32_t character) const {
    return character >= 0 && character < CHARACTERS && chosen_[character] != 0;
}

int32_t ComputerOpponentChoice::countChosen() const {
    int32_t count = 0;
    for (const uint8_t flag : chosen_)
        count += flag != 0 ? 1 : 0;
    return count;
}
