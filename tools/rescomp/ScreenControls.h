// The controls of a screen-layout record as the game builds them from its widget records
// (buttons with their parent records, radio groups, edit fields, lists, text boxes), and
// the set-up scene's rule that each of its screens and dialogs has the controls its states
// react to (the events they post, the values those carry, the ids they are found by: the
// game's table, game/records/ScreenNeeds.h), and the rule that a radio button's or check
// box's words are drawn in its pictures.
#pragma once

#include "tools/rescomp/ContentBundle.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

struct LayoutControls {
    std::set<std::pair<int32_t, int32_t>> buttons;                // {event, value}
    std::vector<std::pair<int32_t, std::vector<int32_t>>> groups; // event, values in order
    std::vector<std::pair<int32_t, int32_t>> edits;               // {id, maximum length}
    std::set<int32_t> lists;
    std::set<int32_t> textBoxIds;
    std::vector<const ScriptEntry*> textBoxes; // in the layout's order
};

LayoutControls layoutControls(const ContentBundle& bundle, const ScriptEntry& layout);

// Throws a ContentError at the layout row of the first screen that lacks a control.
void checkSetupControls(const ContentBundle& bundle, const ScriptEntry& setup);

// Throws a ContentError at the layout row of a text box that stands beside a radio button or
// check box of the layout as its label: a click on the words would miss the button, and they
// would stay when the button is hidden.
void checkLabelsInButtons(const ContentBundle& bundle, const ScriptEntry& layout);
