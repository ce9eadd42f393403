/*
 * Runs the dialogs that are pushed over a game state. On entry the base class notes what was
 * active below, builds the layout on top and quiets the scene; on exit it uses those notes to
 * restore things and queues two events for the state below. Each dialog answers its own buttons by
 * closing itself or changing the scene, and passes other events to the base. The award cabinet
 * extends both enter and exit, and keeps its list rows and the pictures they print in the same
 * order.
 */
#include "game/flow/play/DialogGameStates.h"

#include "framework/mm/pictures/MMPictureReference.h"
#include "framework/mm/stage/MMTopEnclosure.h"
#include "framework/mm/stage/MMVisual.h"
#include "game/content/characters/Character.h"
#include "game/content/characters/CharacterManager.h"
#include "game/content/environment/Environment.h"
#include "game/content/environment/EnvironmentList.h"
#include "game/content/players/Player.h"
#include "game/content/widgets/QuestionDisplayMolecule.h"
#include "game/content/widgets/ScrollingListMolecule.h"
#include "game/content/widgets/TextBoxMolecule.h"
#include "game/events/EMEventQueue.h"
#include "game/events/EMEventType.h"
#include "game/flow/play/BaseGameScene.h"
#include "game/flow/play/Set.h"
#include "game/flow/program/ScreenLayout.h"
#include "game/flow/program/Stage.h"

#include <algorithm>
#include <new>

DialogGameState::DialogGameState(BaseGameScene* scene, uint32_t layoutScriptId)
    : BaseGameState(scene), layoutScriptId_(layoutScriptId) {}

DialogGameState::~DialogGameState() = default;

int32_t DialogGameState::layerAboveTheScreen() const {
    MMTopEnclosure* top = getGameScene()->getTopEnclosure();
    // Takes the last visual as the highest, so it relies on the enclosure keeping its visuals in
    // layer order: a last visual on 999 gives 1000. With no visuals the result is INT32_MIN.
    return top != nullptr && !top->getVisuals().isEmpty() ? top->getVisuals().back()->getLayer() + 1
                                                          : INT32_MIN;
}

QuestionDisplayMolecule* DialogGameState::questionDisplay() const {
    const Set* set = getSet();
    return set != nullptr ? set->getQuestionDisplay() : nullptr;
}

void DialogGameState::enter() {
    QuestionDisplayMolecule* display = questionDisplay();
    // Must be read before the layout is built, because the dialog's click catcher takes the focus
    // from the display.
    displayHadFocus_ = display != nullptr && display->isActive();
    // The layer is computed before the constructor runs, so the dialog's own visuals do not count
    // towards it.
    layout_.reset(new (std::nothrow)
                      ScreenLayout(getGameScene(), layoutScriptId_, layerAboveTheScreen()));
    Environment* environment = Environment::getCurrent();
    // Remembered so that exit does not start an animation that was not running when the dialog
    // opened.
    ambientWasRunning_ = environment != nullptr && environment->isAmbientRunning();
    if (ambientWasRunning_)
        environment->stopAmbientAnimation();
    if (CharacterManager* cast = CharacterManager::current()) {
        cast->stopAllPerformances();
        cast->setIdleEnabled(false);
    }
    stopMusic();
}

void DialogGameState::exit() {
    // The dialog's molecules go before the display is activated, so the display takes the focus
    // after the click catcher has gone.
    if (layout_) {
        layout_->destroyMolecules();
        layout_.reset();
    }
    if (QuestionDisplayMolecule* display = questionDisplay(); displayHadFocus_ && display)
        display->activate();
    CharacterManager* cast = CharacterManager::current();
    // Entering stopped all performances, so one still running here began while the dialog was
    // open. It must not run on into the game.
    if (Character* host = cast != nullptr ? cast->getHost() : nullptr)
        host->stopPerformance();
    // The scenery may have changed while the dialog was open: only a current one resumes.
    if (Environment* environment = Environment::getCurrent(); ambientWasRunning_ && environment)
        environment->startAmbientAnimation();
    // Unlike the ambient animation, idle animations are switched on whatever their setting was
    // before the dialog.
    if (cast != nullptr)
        cast->setIdleEnabled(true);
    // Step 0 plays the user's current track without moving to another.
    playMusic(0);
    // Queued in this order, the cut before the close. CoreGameState ignores EVENT_DIALOG_CLOSED,
    // so a state that needs it must handle it itself.
    EMEventQueue::postToCurrent({EVENT_PERFORMANCE_CUT, 0, 0, 0});
    EMEventQueue::postToCurrent({EVENT_DIALOG_CLOSED, 0, 0, 0});
}

void ConfirmQuitDialogState::handleEvent(const EMEvent& event) {
    switch (event.type) {
    case EVENT_YES:
    case EVENT_KEY_ACCEPT:
        // The flag must be set before the scene change, since it governs what is sent when the
        // game is left.
        getSet()->setSendQuitOnExit(true);
        goToScene(Stage::CREDITS_SCENE);
        return;
    case EVENT_NO:
    case EVENT_KEY_CANCEL:
        closeState();
        return;
    default:
        DialogGameState::handleEvent(event);
    }
}

AtlasineDialogState::AtlasineDialogState(BaseGameScene* scene, uint32_t layoutScriptId)
    : DialogGameState(scene, layoutScriptId) {
    // The browser is looked up once, when the dialog is constructed, and not at each OK.
    opener_.findBrowser();
}

void AtlasineDialogState::handleEvent(const EMEvent& event) {
    switch (event.type) {
    case EVENT_OK:
    case EVENT_KEY_ACCEPT:
        opener_.openUrl(getSet()->getWebAddress());
        closeState();
        return;
    case EVENT_CANCEL:
    case EVENT_KEY_CANCEL:
        closeState();
        return;
    default:
        DialogGameState::handleEvent(event);
    }
}

void PlayAgainDialogState::handleEvent(const EMEvent& event) {
    Set* set = getSet();
    if (event.type == EVENT_YES) {
        set->tellPlayersPlayAgain();
        // The agreement takes the same path as a peer's: local player 1 posts a = 1, and
        // GameOverState sets bit 1 of its mask. Closing does not restart the game by itself; that
        // waits until the mask is complete.
        EMEventQueue::postToCurrent({EVENT_PLAY_AGAIN, set->getLocalPlayer(), 0, 0});
        closeState();
    } else if (event.type == EVENT_NO) {
        set->setSendQuitOnExit(true);
        goToScene(Stage::SETUP_SCENE);
    } else {
        DialogGameState::handleEvent(event);
    }
}

void LostNetworkPlayerDialogState::handleEvent(const EMEvent& event) {
    // The send-quit flag is not touched here, because CoreGameState cleared it when it pushed this
    // dialog.
    if (event.type == EVENT_OK)
        goToScene(Stage::SETUP_SCENE);
    else
        DialogGameState::handleEvent(event);
}

void ConfirmEndMultiPlayerDialogState::handleEvent(const EMEvent& event) {
    if (event.type == EVENT_CANCEL)
        closeState();
    else if (event.type == EVENT_OK)
        goToScene(Stage::SETUP_SCENE);
    else
        DialogGameState::handleEvent(event);
}

void FalseClickDialogState::handleEvent(const EMEvent& event) {
    if (event.type == EVENT_OK)
        closeState();
    else
        DialogGameState::handleEvent(event);
}

// The base class must enter first, since it builds the layout searched here. Without a player or
// environments the dialog stays open with no rows, and OK still closes it.
void AwardCabinetDialogState::enter() {
    DialogGameState::enter();
    pictures_.clear();
    // Cleared so that a layout without the list leaves null and not the pointer of an earlier
    // opening.
    list_ = nullptr;
    Set* set = getSet();
    const Player* player = set->getPlayer(set->awardCabinetPlayer());
    const EnvironmentList* environments = EnvironmentList::current();
    if (player == nullptr || environments == nullptr)
        return;
    if (ScreenLayout* layout = getDialogLayout()) {
        TextBoxMolecule* name = nullptr;
        if (layout->getFirstTextBox(name))
            name->getVisual()->setText(player->getName());
        layout->findScrollingList(AWARD_LIST, list_);
    }
    const int32_t count = environments->getCount();
    // Keeps the picture indexes below within the environments: with 10 of them, 12 reached becomes
    // 10 and -1 becomes 0.
    const int32_t reached = std::clamp<int32_t>(player->getDestinationsReached(), 0, count);
    // Both references are refilled for each row. That works for the printed one because addRow
    // stores only its id.
    MMPictureReference shown, printed;
    for (int32_t i = 0; i < reached; ++i) {
        environments->getAwardListPicture(shown, i);
        environments->getArrivalPicture(printed, i);
        addRow(shown, printed);
    }
    // Prizes follow the arrivals, by environment and then by level 0 to 2. With two destinations
    // reached and prizes (0, 2) and (1, 0), the arrivals are rows 0 and 1 and the prizes rows 2
    // and 3.
    for (int32_t e = 0; e < count; ++e)
        for (int32_t level = 0; level < 3; ++level)
            if (player->hasAward(e, level)) {
                environments->getPrizePicture(shown, e, level);
                environments->getPrizeCabinetPicture(printed, e, level);
                addRow(shown, printed);
            }
}

// The row is added before the id is pushed, so the size is the index the id is about to get: with
// two ids stored the row's value is 2. Swapping the steps would make each row print the next one's
// picture. Without a list the ids are still collected.
void AwardCabinetDialogState::addRow(const MMPictureReference& shown,
                                     const MMPictureReference& printed) {
    // The row's value is its place in the list, the place of the picture it prints.
    if (list_ != nullptr)
        list_->addPictureRow(shown, shown, static_cast<int32_t>(pictures_.size()),
                             MMPictureReference(), MMRect());
    pictures_.push_back(printed.getId());
}

// The base class destroys the layout's molecules, the list among them, so the pointer must be
// cleared and not used afterwards.
void AwardCabinetDialogState::exit() {
    DialogGameState::exit();
    pictures_.clear();
    list_ = nullptr;
}

void AwardCabinetDialogState::handleEvent(const EMEvent& event) {
    // The event's a is the row value given in addRow. A value outside the stored pictures prints
    // nothing, and the dialog stays open either way.
    if (event.type == EVENT_AWARD_SELECTED) {
        // The chosen row prints, whichever row shows first.
        if (event.a >= 0 && event.a < static_cast<int32_t>(pictures_.size()))
            print(MMPictureReference(pictures_[size_t(event.a)]));
    } else if (event.type == EVENT_OK) {
        closeState();
    } else {
        DialogGameState::handleEvent(event);
    }
}

// Virtual, so a derived dialog can send the chosen picture elsewhere without changing how rows are
// selected.
void AwardCabinetDialogState::print(const MMPictureReference& picture) {
    getGameScene()->printPicture(picture);
}
