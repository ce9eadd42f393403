/*
 * Turns the rows of a state table into state objects held in a vector indexed by row id, so
 * finding a state is a bounds check and an index. Ids without a state leave null slots, which the
 * lookups must allow for. Teardown reverses the lending: the Set drops its pointer to the table
 * before the states and the table go.
 */
#include "game/flow/play/BaseGameContext.h"

#include "game/events/EMStateSet.h"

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
    setOwnedSet(nullptr);
    for (std::unique_ptr<EMState>& state : states_)
        state.reset();
}

void BaseGameContext::install(std::unique_ptr<StateTable> states) {
    table_ = std::move(states);
    if (Set* set = scene_->getSet())
        set->useStates(table_.get());
    for (const StateTable::Row& row : table_->rows()) {
        const int32_t id = row.id.value();
        // A row with a negative id has no slot and gets no state.
        if (id < 0)
            continue;
        // A first row with id 7 grows the vector to 8 slots, leaving 0 to 6 null until their rows
        // come.
        if (size_t(id) >= states_.size())
            states_.resize(size_t(id) + 1);
        states_[size_t(id)].reset(row.make(scene_, *this, row.next));
    }
}

EMState* BaseGameContext::getState(int32_t id) {
    return id >= 0 && size_t(id) < states_.size() ? states_[size_t(id)].get() : nullptr;
}

int32_t BaseGameContext::idOf(const EMState* state) const {
    // Without the null test, a null state would match the first empty slot instead of giving -1.
    for (size_t id = 0; state != nullptr && id < states_.size(); ++id)
        if (states_[id].get() == state)
            return int32_t(id);
    return -1;
}

int32_t BaseGameContext::modeScriptReference(uint16_t field) const {
    if (modeScript_ < 0)
        return -1;
    const MMScriptHandle record(static_cast<uint32_t>(modeScript_));
    return record.hasData() && record.findField(field, 0, 0) >= 0
               ? record.getFieldResource(field, 0, 0)
               : -1;
}
