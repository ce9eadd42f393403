// The game's per-edition tables: scripts whose field-0 rows name, one row per edition,
// the script this edition uses. Stage or main thread, while the framework runs.
#pragma once

#include <cstdint>

// The script named at byte 2 of the edition's field-0 row of the table script; -1 when
// the table has no row for the edition.
int32_t editionScript(uint32_t tableScriptId);
// The script reference at byte 2 of the n-th row of the field; -1 when there is none.
int32_t fieldScriptRef(uint32_t scriptId, uint16_t field, int32_t n);
