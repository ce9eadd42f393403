/*
 * Sets up what a Challenge game needs on the stage, from the players to the time display, and
 * hands the states the answer time, the text of the display and the character in crisis. showTime
 * and setTimeText share one buffer, timeText_, which is filled even when there is no time display.
 * arrangement() and crisisCharacter() read the first user afresh at each call, so a change to that
 * user takes effect at once.
 */
#include "game/flow/modes/challenge/ChallengeSet.h"
#include "game/flow/modes/challenge/ChallengeStateTable.h"

#include "game/content/questions/User.h"
#include "game/content/widgets/ButtonMolecule.h"
#include "game/content/widgets/TextBoxMolecule.h"
#include "game/content/widgets/TextBoxVisual.h"
#include "game/events/EMContext.h"
#include "game/events/EMEvent.h"
#include "game/flow/play/BaseGameScene.h"
#include "game/flow/program/ScreenLayout.h"

#include <algorithm>
#include <cstdio>

ChallengeSet::ChallengeSet(BaseGameScene* scene) : Set(scene) {
    // arrangement() differs from the stored value only when that is out of range, so a stored 7 is
    // written back as THIS_MACHINE and a valid one is left alone.
    if (User* user = firstUser(); user != nullptr && arrangement() != user->getPlayArrangement())
        user->setPlayArrangement(User::THIS_MACHINE);
    makePlayersFor(arrangement());
    makePodiums();
    makeProjectionScreen(SetFields::CHALLENGE_PROJECTION_SCREEN);
    if (const int32_t display = recordScript(SetFields::TIME_DISPLAY); display >= 0)
        timeDisplay_.reset(ScreenLayout::createTextBox(scene, static_cast<uint32_t>(display), 0));
    if (timeDisplay_)
        timeDisplay_->changeState(0);
    answerTimeLimit_ = recordNumber(SetFields::ANSWER_TIME);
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
    // A negative time counts as 0; 1499 ms gives 1 and 1500 ms gives 2.
    const int32_t seconds = (std::max(event.a, 0) + 500) / 1000;
    std::snprintf(timeText_, sizeof timeText_, "%d", seconds);
    if (timeDisplay_)
        timeDisplay_->getVisual()->setText(timeText_);
}

// The turn does not pass here: it ends through EVENT_TIME_UP in the question states.
EMState* ChallengeSet::nextTurn() {
    return getContext()->getState(ChallengeState::GENERATE);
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
