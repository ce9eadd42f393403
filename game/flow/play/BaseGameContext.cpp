#include "game/flow/play/BaseGameContext.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "game/flow/program/EditionScripts.h"
#include "game/records/RecordFields.h"

BaseGameContext::BaseGameContext(EMScene* scene)
    : EMContext(scene), modeScript_(editionScript(GameScripts::SET_TABLE)) {}

int32_t BaseGameContext::modeScriptReference(uint16_t field) const {
    if (modeScript_ < 0)
        return -1;
    const MMScriptHandle record(static_cast<uint32_t>(modeScript_));
    return record.hasData() && record.findField(field, 0, 0) >= 0
               ? record.getFieldResource(field, 0, 0)
               : -1;
}
