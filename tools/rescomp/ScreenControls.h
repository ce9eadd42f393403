// The controls of a screen-layout record as the game builds them from its widget records
// (buttons with their parent records, radio groups, edit fields, lists, text boxes), and
// the set-up scene's rule that each of its screens and dialogs has the controls its states
// react to: the events they post, the values those carry, the ids they are found by.
#pragma once

#include "tools/rescomp/ContentBundle.h"

// Throws a ContentError at the layout row of the first screen that lacks a control.
void checkSetupControls(const ContentBundle& bundle, const ScriptEntry& setup);
