#include "game/flow/modes/challenge/ChallengeSet.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "game/content/questions/User.h"
#include "game/content/widgets/ButtonMolecule.h"
#include "game/content/widgets/ProjectionScreen.h"
#include "game/content/widgets/TextBoxMolecule.h"
#include "game/content/widgets/TextBoxVisual.h"
#include "game/events/EMContext.h"
#include "game/events/EMEvent.h"
#include "game/flow/play/BaseGameScene.h"
#include "game/flow/program/EditionScripts.h"
#include "game/flow/program/ScreenLayout.h"

#include <algorithm>
#include <cstdio>
#include <new>

ChallengeSet::ChallengeSet(BaseGameScene* scene) : Set(scene) {
    if (User* user = firstUser(); user != nullptr && arrangement() != user->getPlayArrangement())
        user->setPlayArrangement(User::THIS_MACHINE);
    makePlayersFor(arrangement());
    makePodiums();
    const int32_t record = getRecord();
    const int32_t screen =
        record >= 0 ? fieldScriptRef(uint32_t(record), SetFields::CHALLENGE_PROJECTION_SCREEN, 0)
                    : -1;
    if (screen >= 0)
        setProjectionScreen(std::unique_ptr<ProjectionScreen>(
            new (std::nothrow) ProjectionScreen(scene, static_cast<uint32_t>(screen))));
    const int32_t display =
        record >= 0 ? fieldScriptRef(uint32_t(record), SetFields::TIME_DISPLAY, 0) : -1;
    if (display >= 0)
        timeDisplay_.reset(ScreenLayout::createTextBox(scene, static_cast<uint32_t>(display), 0));
    if (timeDisplay_)
        timeDisplay_->changeState(0);
    answerTimeLimit_ = readField(SetFields::ANSWER_TIME);
    for (uint16_t code : {AWARD_CABINET_BUTTON, MAP_BUTTON}) {
        ButtonMolecule* button = nullptr;
        if (getLayout() != nullptr && getLayout()->findButton(code, button))
            button->changeState(0);
    }
}

ChallengeSet::~ChallengeSet() {
    if (timeDisplay_) {
        timeDisplay_->deactivate();
        timeDisplay_.reset();
    }
}

void ChallengeSet::showTime(const EMEvent& event) {
    const int32_t seconds = (std::max(event.a, 0) + 500) / 1000;
    std::snprintf(timeText_, sizeof timeText_, "%d", seconds);
    if (timeDisplay_)
        timeDisplay_->getVisual()->setText(timeText_);
}

EMState* ChallengeSet::nextTurn() {
    return getContext()->getState(GENERATE);
}

int32_t ChallengeSet::arrangement() {
    const User* user = firstUser();
    const int32_t stored = user != nullptr ? user->getPlayArrangement() : User::THIS_MACHINE;
    return stored >= 0 && stored <= User::COMPUTER_OPPONENTS ? stored : User::THIS_MACHINE;
}

int16_t ChallengeSet::crisisCharacter() {
    const User* user = firstUser();
    const int16_t crisis = user != nullptr ? user->crisisIndex : 0;
    return static_cast<int16_t>(crisis < HOST ? crisis : crisis + 1);
}

void ChallengeSet::setTimeText(const char* text) {
    std::snprintf(timeText_, sizeof timeText_, "%s", text);
    if (timeDisplay_)
        timeDisplay_->getVisual()->setText(timeText_);
}

void ChallengeSet::showTimeDisplay(bool shown) {
    if (timeDisplay_)
        timeDisplay_->getVisual()->setState(shown ? 1 : 0);
}

uint16_t ChallengeSet::readField(uint16_t field) const {
    if (getRecord() < 0)
        return 0;
    MMScriptHandle record;
    record.openWithKind(static_cast<uint32_t>(getRecord()), KIND);
    return record.hasData() && record.findField(field, 0, 0) >= 0 ? record.getFieldU16(field, 0, 0)
                                                                  : 0;
}
