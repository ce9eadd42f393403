// The content checker's rules for the scenery: environments and their editions, views, conveyor
// routes, sprite groups and the projection screen. One thread; a broken rule is a ContentError at
// the source line that breaks it.
#pragma once

#include "tools/rescomp/ContentBundle.h"

// The scenery's records: what the environment code divides by, draws from or plays.
void checkScenery(const ContentBundle& bundle, const ScriptEntry& script);
