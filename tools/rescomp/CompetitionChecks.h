// The content checker's rules for the Competition's vending record: its layout and its animation's
// labels and markers. One thread; a broken rule is a ContentError at the source line that breaks
// it.
#pragma once

#include "tools/rescomp/ContentBundle.h"

// The vending record's layout has the button that drops the prize (EVENT_VENDING_SKIP), the only
// way but Return to move the vending on. Its animation: the van arrives (1) and leaves (72) and the
// prize drops (73, with marker 29), each coming to rest; the machine is unloaded (74, with
// marker 22) without resting, since a rest there would drop the prize before the click.
void checkVending(const ContentBundle& bundle, const ScriptEntry& script);
