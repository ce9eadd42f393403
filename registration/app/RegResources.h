// The wizard's own resources, compiled in: its English string table, its
// picture (bitmap 1135) and its dialog templates. Made on first use on the
// user-interface thread; lives until the process ends.
#pragma once

#include "platform/dialog/ResourceModule.h"

constexpr WORD IDB_WIZARD = 1135;
constexpr WORD IDD_CONNECTION_TYPE = 1267;

ResourceModule& RegOwnResources();
