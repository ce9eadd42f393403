/*
 * Keeps the game's texts and resource file names in one constant table and hands it to the
 * platform's StringTable.
 */
#include "game/flow/program/GameStrings.h"

const char* const REINSERT_DISC_TEXT = "Please re-insert the Zentrivo CD into your CD-ROM drive";
const char* const DISC_REQUIRED_TEXT = "Zentrivo requires a CD.";
const char* const FILE_MISSING_TEXT =
    "A required file is missing. Please insert Zentrivo CD or re-install Zentrivo.";

std::span<const StringTableEntry> gameStrings() {
    // Static because the returned span only points at the array. The entries run in ascending id,
    // from 475 to 18248; a new one belongs at its place in that order.
    static const StringTableEntry entries[] = {
        {DISC_LABEL_STRING, "ZVG2"},
        {REINSERT_DISC_STRING, REINSERT_DISC_TEXT},
        {DISC_REQUIRED_STRING, DISC_REQUIRED_TEXT},
        {FILE_MISSING_STRING, FILE_MISSING_TEXT},
        {APPLICATION_NAME_STRING, "Zentrivo"},
        {16248, "ZentrScr.MMS"},
        {17248, "ZentrPic.MMP"},
        {18248, "ZentrSnd.MMA"},
    };
    return entries;
}

void installGameStrings() {
    StringTable::install(gameStrings());
}
