// The launcher's compiled-in resources: dialogs 105 (not installed) and 106
// (installed) and bitmap 113, its picture. Main thread only.
#pragma once

#include "platform/dialog/ResourceModule.h"

void AddLauncherResources(ResourceModule &module);
