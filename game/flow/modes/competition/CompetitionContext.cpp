/*
 * Creates the vending state set, gives the context ownership of it, installs the state table built
 * around it and last adds the four van and vending states to the set.
 */
#include "game/flow/modes/competition/CompetitionContext.h"

#include "framework/mm/stage/MMMolecule.h"
#include "game/events/Timer.h"
#include "game/flow/modes/competition/CompetitionEndStates.h"
#include "game/flow/modes/competition/CompetitionSet.h"
#include "game/flow/modes/competition/CompetitionStateTable.h"

#include <memory>

CompetitionContext::CompetitionContext(BaseGameScene* scene) : BaseGameContext(scene) {
    using Id = CompetitionState;
    auto* vending = new CompetitionVendingStateSet(&getLevels(), scene,
                                                   modeScriptReference(SetFields::VENDING));
    setOwnedSet(std::unique_ptr<EMStateSet>(vending));
    install(competitionStateTable(vending));
    // The states are looked up by id, so this follows install.
    for (Id id : {Id::VAN_DRIVE_UP, Id::VAN_DRIVE_OFF, Id::VENDING_1, Id::VENDING_2})
        vending->addState(getState(id));
}
