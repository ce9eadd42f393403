/*
 * Runs the states around a mode's question cycle. Start-up prepares buttons, scenery and cast and
 * then ends itself with a queued event; the introduction and best-score states choose what is
 * performed, and the screen-lowering state waits for the screen. The game-over state collects the
 * players' agreement and, once it is complete, resets the Set and reopens the cycle just after
 * start-up. They share the Set, the first user and the current cast and scenery, and check the
 * last three for null before use.
 */
#include "game/flow/play/CoreGameStates.h"

#include "game/content/characters/Character.h"
#include "game/content/characters/CharacterManager.h"
#include "game/content/environment/Environment.h"
#include "game/content/environment/EnvironmentList.h"
#include "game/content/players/Player.h"
#include "game/content/questions/GameMode.h"
#include "game/content/questions/User.h"
#include "game/content/widgets/ButtonMolecule.h"
#include "game/events/EMEventQueue.h"
#include "game/events/EMEventType.h"
#include "game/events/Timer.h"
#include "game/flow/play/BaseGameScene.h"
#include "game/flow/play/Set.h"

#include <array>

namespace {

// Accepts a null button, so callers need no check. State 0 counts as not shown: the focus code
// below passes over buttons in it.
void changeButton(ButtonMolecule* button, int32_t state) {
    if (button != nullptr)
        button->changeState(state);
}

// The game-over buttons in the order the keyboard focus moves through them.
std::array<ButtonMolecule*, 2> gameOverButtons(const Set& set) {
    // Index 0 is the menu button and index 1 the play-again button; focused_ holds one of these,
    // or -1.
    return {set.getMenuButton(), set.getPlayAgainButton()};
}

// The scenery of the user's map position in the mode.
void enterEnvironment(BaseGameScene* scene, const User* user, int32_t mode) {
    EnvironmentList* environments = EnvironmentList::current();
    if (environments == nullptr || user == nullptr)
        return;
    // The mode indexes the positions unchecked, so it must be a valid game mode.
    const User::MapPosition& position = user->mapPosition[mode];
    environments->enterEnvironment(scene, position.destination, position.step);
}

} // namespace

StartUpState::StartUpState(BaseGameScene* scene) : AnimationState(scene, true) {}

void StartUpState::enter() {
    Set* set = getSet();
    // The grabber posts nothing and stays until exit, so clicks on the stage are swallowed during
    // the set-up.
    blockInput();
    changeButton(set->getPlayAgainButton(), 0);
    changeButton(set->getMenuButton(), 0);
    changeButton(set->getNewQuestionButton(), 0);
    // Must come before the current environment is read below, so that the map progress animation
    // is made by the scenery just entered.
    enterEnvironment(getGameScene(), firstUser(), gameMode());
    set->recordScores();
    if (CharacterManager* cast = CharacterManager::current()) {
        cast->startBaseAnimations();
        cast->setIdlePerformance(IDLE_PERFORMANCE);
        cast->setIdleEnabled(true);
    }
    Environment* environment = Environment::getCurrent();
    if (mode().journey && environment != nullptr)
        environment->createMapProgressAnimation(getGameScene());
    else if (!mode().journey)
        changeButton(set->getEncyclopediaButton(), 0);
    // No animation is awaited here. The queued event comes back to AnimationState::handleEvent,
    // which opens the next state.
    EMEventQueue::postToCurrent(EMEvent{EVENT_ANIMATION_DONE, 0, 0, 0});
}

ModeIntroState::ModeIntroState(BaseGameScene* scene, int32_t gameMode, int32_t longIntro,
                               int32_t shortIntro)
    : SeriesCharacterPerformanceState(scene), gameMode_(gameMode), longIntro_(longIntro),
      shortIntro_(shortIntro) {}

void ModeIntroState::enter() {
    catchStageClicks();
    SeriesCharacterPerformanceState::enter();
}

void ModeIntroState::handleEvent(const EMEvent& event) {
    // Skipping counts as having seen the introduction, so the flag is set before the base class
    // acts on the click.
    if (event.type == EVENT_CLICK)
        if (User* user = firstUser())
            user->setFlag(gameMode_);
    SeriesCharacterPerformanceState::handleEvent(event);
}

void ModeIntroState::choosePerformance() {
    User* user = firstUser();
    // The flag is read before it is set: the first time it is clear and the long introduction is
    // chosen, the next time the short one. With nobody signed in nothing is remembered, and the
    // long one is chosen each time.
    performanceId_ = user != nullptr && user->testFlag(gameMode_) ? shortIntro_ : longIntro_;
    if (user != nullptr)
        user->setFlag(gameMode_);
}

LowerScreenState::LowerScreenState(BaseGameScene* scene) : AnimationState(scene, false) {}

void LowerScreenState::enter() {
    getSet()->lowerProjectionScreen();
    playMusic(0);
    if (CharacterManager* cast = CharacterManager::current())
        cast->setIdleEnabled(true);
}

void LowerScreenState::handleEvent(const EMEvent& event) {
    // The picture and the ambient animation wait for this event so that they start only once the
    // screen is down. EVENT_ANIMATION_DONE still goes to the base class, which opens the next
    // state without these steps.
    if (event.type == EVENT_SCREEN_LOWERED) {
        openQuery(nextStateId_);
        if (!mode().journey)
            getSet()->showSwitchablePicture(true);
        if (Environment* environment = Environment::getCurrent())
            environment->startAmbientAnimation();
    } else
        AnimationState::handleEvent(event);
}

void LowerScreenState::exit() {
    // Done on exit rather than on the lowered event, so the button is prepared whichever event
    // ends the state.
    if (ButtonMolecule* newQuestion = getSet()->getNewQuestionButton();
        newQuestion != nullptr && mode().newQuestionButton) {
        newQuestion->changeState(1);
        newQuestion->setEnabled(false);
    }
    AnimationState::exit();
}

void HighScoreState::enter() {
    catchSkipAreaClicks();
    // The winners are settled before the base class enters and the performance can begin.
    getSet()->findWinners();
    SimpleCharacterPerformanceState::enter();
}

bool HighScoreState::shouldPerform() {
    // More than a question: the call also records the scores, and its result decides whether the
    // host speaks. Leaving it out would lose the recording too.
    return getSet()->recordScores();
}

void GameOverState::enter() {
    Set* set = getSet();
    set->clearForGameOver();
    User* user = firstUser();
    EnvironmentList* environments = EnvironmentList::current();
    if (mode().movingScenery && user != nullptr && environments != nullptr) {
        // The position moves first, then the old scenery leaves, then enterEnvironment reads the
        // advanced position. In another order the old scenery would be entered again.
        user->advanceMapPosition(gameMode(), environments->getCount());
        if (Environment* environment = Environment::getCurrent())
            environment->leave();
        enterEnvironment(getGameScene(), user, gameMode());
    }
    if (isNetworkPlay())
        pushQuery(set->stateFor(GameStep::PLAY_AGAIN_DIALOG));
    else {
        changeButton(set->getPlayAgainButton(), 1);
        changeButton(set->getMenuButton(), 1);
    }
    // The same state can be entered again after a restart, so agreement and focus from the last
    // game must not carry over.
    agreed_ = 0;
    focus(-1);
    for (int32_t i = 0; i < set->getPlayerCount(); ++i)
        set->getPlayer(i)->stopWaitingForPeers();
    if (Character* character = CharacterManager::currentHost())
        character->perform(FAREWELL_PERFORMANCE);
}

void GameOverState::handleEvent(const EMEvent& event) {
    const int32_t count = getSet()->getPlayerCount();
    if (event.type == EVENT_PLAY_AGAIN_HERE) {
        restartGame();
    } else if (event.type == EVENT_PLAY_AGAIN) {
        // The range check keeps the shift valid. Setting a bit twice changes nothing, which is why
        // a repeated agreement counts once.
        if (event.a >= 0 && event.a < count)
            agreed_ |= 1u << event.a;
        // With three players the full mask is (1 << 3) - 1 = 7: players 0 and 2 give 5, and player
        // 1 completes it. Without the count check an empty game would match at once, as 0 equals
        // 0. The shift needs fewer than 32 players.
        if (count > 0 && agreed_ == (1u << count) - 1)
            restartGame();
    } else if (event.type == EVENT_KEY_NEXT_FIELD) {
        focusNextButton();
    } else if (event.type == EVENT_KEY_ACCEPT && focused_ >= 0) {
        clickFocusedButton();
    } else {
        CoreGameState::handleEvent(event);
    }
}

void GameOverState::focusNextButton() {
    const auto buttons = gameOverButtons(*getSet());
    // From -1 the first step tries index 0; from 1 it wraps to (1 + 1) % 2 = 0. The last step
    // returns to the focused button itself, so a lone shown button keeps the focus. If none is
    // shown, the focus stays as it was.
    for (int32_t step = 1; step <= int32_t(buttons.size()); ++step) {
        const int32_t next = (focused_ + step) % int32_t(buttons.size());
        if (buttons[size_t(next)] != nullptr && buttons[size_t(next)]->getState() != 0)
            return focus(next);
    }
}

// Index -1 matches no button and so clears both selections.
void GameOverState::focus(int32_t index) {
    const auto buttons = gameOverButtons(*getSet());
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] != nullptr)
            buttons[i]->setSelected(int32_t(i) == index);
    focused_ = index;
}

void GameOverState::clickFocusedButton() {
    // The caller has checked that focused_ is not negative. The state is tested again because the
    // button may have been hidden since it got the focus.
    ButtonMolecule* button = gameOverButtons(*getSet())[size_t(focused_)];
    if (button != nullptr && button->getState() != 0)
        button->getMouse()->click();
}

void GameOverState::restartGame() {
    Set* set = getSet();
    // The focus goes first, so no hidden button stays selected. The Set is reset before the state
    // after start-up opens, and start-up's own work is not repeated.
    focus(-1);
    set->reset();
    changeButton(set->getPlayAgainButton(), 0);
    changeButton(set->getMenuButton(), 0);
    openQuery(set->stateFor(GameStep::AFTER_START_UP));
}
