#include "game/flow/program/GameServices.h"

#include "game/content/characters/CastWide.h"
#include "game/content/characters/CharacterManager.h"
#include "game/content/characters/IntroAndTimeout.h"
#include "game/content/questions/GameWide.h"
#include "game/content/questions/UserList.h"
#include "game/flow/program/Stage.h"

MMGenericSoundChannel* GameWidgetServices::speechChannel() {
    return stage_->getSoundChannel();
}

bool GameWidgetServices::isAnyonePerforming() {
    return CastWide::characterManager != nullptr &&
           CastWide::characterManager->isAnyonePerforming();
}

bool GameWidgetServices::isAnyoneLipSyncing() {
    return CastWide::characterManager != nullptr &&
           CastWide::characterManager->isAnyoneLipSyncing();
}

void GameWidgetServices::noteUserActivity() {
    IntroAndTimeout::noteUserActivity();
}

bool GameWidgetServices::isSpeechWanted() {
    const User* first =
        GameWide::userList != nullptr ? GameWide::userList->getFirstSignedInUser() : nullptr;
    return first != nullptr && first->speech != 0;
}
