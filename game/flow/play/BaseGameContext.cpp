#include "game/flow/play/BaseGameContext.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "game/flow/play/BaseGameScene.h"
#include "game/flow/play/Set.h"
#include "game/flow/play/StateTable.h"
#include "game/flow/program/EditionScripts.h"
#include "game/records/RecordFields.h"

#include <utility>

BaseGameContext::BaseGameContext(BaseGameScene* scene)
    : EMContext(scene), scene_(scene), modeScript_(editionScript(GameScripts::SET_TABLE)) {}

BaseGameContext::BaseGameContext(BaseGameScene* scene, std::unique_ptr<StateTable> states)
    : BaseGameContext(scene) {
    install(std::move(states));
}

BaseGameContext::~BaseGameContext() {
    stopThread();
    if (Set* set = scene_->getSet())
        set->useStates(nullptr);
}

void BaseGameContext::install(std::unique_ptr<StateTable> states) {
    states_ = std::move(states);
    if (Set* set = scene_->getSet())
        set->useStates(states_.get());
    for (const StateTable::Row& row : states_->rows())
        registerState(row.make(scene_, *this), row.id);
}

int32_t BaseGameContext::modeScriptReference(uint16_t field) const {
    if (modeScript_ < 0)
        return -1;
    const MMScriptHandle record(static_cast<uint32_t>(modeScript_));
    return record.hasData() && record.findField(field, 0, 0) >= 0
               ? record.getFieldResource(field, 0, 0)
               : -1;
}
