// The content checker's rules for the game screen: the Set record of each mode with its in-game
// dialogs and music, the podiums, and the per-edition tables. One thread; a broken rule is a
// ContentError at the source line that breaks it.
#pragma once

#include "tools/rescomp/ContentBundle.h"

// A Set record: a round and a game of at least one, 1 to 3 bonus questions (the host's
// comment covers no more), the Challenge's answer time, the in-game dialogs and the music.
void checkSet(const ContentBundle& bundle, const ScriptEntry& script);
// A podium's base layout has the name's and the score's text boxes (ids 0 and 2), and its
// level animation comes to rest at every label a level plays.
void checkPodium(const ContentBundle& bundle, const ScriptEntry& podium);
// The list of a per-edition table has a row for the bundle's edition.
void checkEditionRows(const ContentBundle& bundle, const ScriptEntry& script, uint16_t list);
