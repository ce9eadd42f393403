// The wizard's own resources, compiled in: its English string table, its
// picture (bitmap 1135) and its dialog templates. Made on first use on the
// user-interface thread; lives until the process ends.
#pragma once

#include "platform/dialog/ResourceModule.h"

constexpr WORD IDB_WIZARD = 1135;
constexpr WORD IDD_CONNECTION_TYPE = 1267;
constexpr WORD IDD_WAIT = 1131;
// The wait dialog's Cancel button, and the result the poster ends it with.
constexpr int IDC_WAIT_CANCEL = 1160;
constexpr int IDC_WAIT_DONE = 1161;

ResourceModule& RegOwnResources();
