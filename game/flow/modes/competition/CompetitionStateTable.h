// The Competition's state table, which the Competition scene's context makes and owns.
#pragma once

#include "game/flow/play/StateTable.h"

#include <memory>

class CompetitionVendingStateSet;

// The van and vending states (20 to 23) share the context's vending set.
std::unique_ptr<StateTable> competitionStateTable(CompetitionVendingStateSet* vending);
