// The Traditional mode's state table, which the Traditional scene's context makes and owns.
#pragma once

#include "game/flow/play/StateTable.h"

#include <memory>

std::unique_ptr<StateTable> traditionalStateTable();
