// The content checker's rules for the cast: performance records, character lists, the performance
// series the game modes start, and every performance the game asks of the cast. One thread; a
// broken rule is a ContentError at the source line that breaks it.
#pragma once

#include "tools/rescomp/ContentBundle.h"

// A performance record: its number, after its base records, lies in 0 to 311; the base
// records form no cycle; segments can be drawn from (weights not negative and adding up to
// at least 1, no shortest delay above the longest).
void checkPerformance(const ContentBundle& bundle, const ScriptEntry& record);
// A character list: its characters' ids are 0 to the count - 1, each once.
void checkCharacterList(const ContentBundle& bundle, const ScriptEntry& list);
// A series the game modes start plays the following numbers while some character has
// them; it must end before it reaches another number the modes play.
void checkSeriesGaps(const ContentBundle& bundle);
// The cast of the bundle, when it has one, has every performance the game asks of it.
void checkDemandedPerformances(const ContentBundle& bundle);
