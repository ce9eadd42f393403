// The Challenge's state table, which the Challenge scene's context makes and owns.
#pragma once

#include "game/flow/play/StateTable.h"

#include <memory>

std::unique_ptr<StateTable> challengeStateTable();
