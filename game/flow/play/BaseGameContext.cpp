#include "game/flow/play/BaseGameContext.h"

#include "game/flow/program/EditionScripts.h"

BaseGameContext::BaseGameContext(EMScene* scene)
    : EMContext(scene), modeScript_(editionScript(TABLE_SCRIPT)) {}
