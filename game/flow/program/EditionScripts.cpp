/*
 * Follows script references from table rows; the edition index serves as the row number, so index
 * 2 picks the third row of the RECORDS field.
 */
#include "game/flow/program/EditionScripts.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "game/flow/program/TheApplication.h"
#include "game/records/RecordFields.h"

int32_t fieldScriptRef(uint32_t scriptId, uint16_t field, int32_t n) {
    MMScriptHandle script(scriptId);
    const int32_t row = script.hasData() ? script.findField(field, 0, n) : -1;
    return row >= 0 ? script.getScriptRef(row, 2) : -1;
}

int32_t editionScript(uint32_t tableScriptId) {
    return fieldScriptRef(tableScriptId, EditionTableFields::RECORDS, getEditionIndex());
}
