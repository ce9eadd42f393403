/*
 * Answers the widgets by passing their requests to the stage, the cast, the idle time-out and the
 * user list. The cast and the users are looked up on each call and may be absent, which gives the
 * answer false.
 */
#include "game/flow/program/GameServices.h"

#include "game/content/characters/CharacterManager.h"
#include "game/content/characters/IntroAndTimeout.h"
#include "game/content/questions/UserList.h"
#include "game/flow/program/Stage.h"

MMGenericSoundChannel* GameWidgetServices::speechChannel() {
    return stage_->getSoundChannel();
}

bool GameWidgetServices::isAnyonePerforming() {
    const CharacterManager* cast = CharacterManager::current();
    return cast != nullptr && cast->isAnyonePerforming();
}

bool GameWidgetServices::isAnyoneLipSyncing() {
    const CharacterManager* cast = CharacterManager::current();
    return cast != nullptr && cast->isAnyoneLipSyncing();
}

void GameWidgetServices::noteUserActivity() {
    IntroAndTimeout::noteUserActivity();
}

bool GameWidgetServices::isSpeechWanted() {
    // A missing user list, nobody signed in and a speech setting of 0 all mean no speech.
    const UserList* users = UserList::current();
    const User* first = users != nullptr ? users->getFirstSignedInUser() : nullptr;
    return first != nullptr && first->speech != 0;
}
