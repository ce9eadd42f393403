/*
 * Holds what a running game needs on its screen: players, podiums, question display, music and
 * pictures, with null tests around the pieces that may be missing. The constructor builds the
 * screen from the edition's set record; one of the player-making methods then fills the seats and
 * sets the count and the local player, after which makePodiums can run, since it reads all three.
 * During play currentPlayer_ and highlightedPodium_ are separate indexes, moved by different
 * calls. At the end the podiums' scores feed findWinners and recordScores. The destructor takes
 * things down in a fixed order, with the farewell to the network ahead of the players.
 */
#include "game/flow/play/Set.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/stage/MMVisualMolecule.h"
#include "framework/uu/UUStrings.h"
#include "game/content/characters/CharacterManager.h"
#include "game/content/environment/Environment.h"
#include "game/content/environment/EnvironmentList.h"
#include "game/content/players/AIPlayer.h"
#include "game/content/players/KeyboardPlayer.h"
#include "game/content/questions/ModeInfo.h"
#include "game/content/questions/User.h"
#include "game/content/questions/UserList.h"
#include "game/content/questions/UserNames.h"
#include "game/content/widgets/ButtonMolecule.h"
#include "game/content/widgets/ProjectionScreen.h"
#include "game/content/widgets/QuestionDisplayMolecule.h"
#include "game/content/widgets/TextBoxMolecule.h"
#include "game/content/widgets/TextPopUpMolecule.h"
#include "game/events/EMEventType.h"
#include "game/flow/play/BaseGameScene.h"
#include "game/flow/program/EditionScripts.h"
#include "game/flow/program/ScreenLayout.h"
#include "game/flow/program/Stage.h"
#include "game/network/NetworkPlayer.h"
#include "game/network/NetworkPlayerName.h"
#include "game/network/NetworkSession.h"
#include "game/network/NetworkWrangler.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

// The names in player order, each that an earlier player already has made unique ("Sunny
// Otter" -> "Sunny Otter #1"): every machine of a network game has the same names in the same
// order, so they all show the same distinct names. For the screen names of the Internet, a
// short list that two players may well both draw or choose.
std::vector<std::string> distinctNames(std::vector<std::string> names) {
    const UserList* users = UserList::current();
    const char* fallback = users != nullptr ? users->defaultPlayerName() : "Player";
    // Only earlier names are compared, so the first holder keeps its name: of A, B, A the third
    // changes. A later name that equals a made-up one is changed in its turn.
    for (size_t i = 1; i < names.size(); ++i) {
        const auto taken = [&names, i](const char* name) {
            return std::find(names.begin(), names.begin() + std::ptrdiff_t(i), name) !=
                   names.begin() + std::ptrdiff_t(i);
        };
        if (taken(names[i].c_str()))
            names[i] = makeUniqueUserName(names[i].c_str(), fallback, taken).data();
    }
    return names;
}

} // namespace

// record_ is found before the body runs, because recordScript and openField depend on it.
Set::Set(BaseGameScene* scene) : scene_(scene), record_(findRecord()) {
    layout_.reset(new (std::nothrow) ScreenLayout(
        scene, static_cast<uint32_t>(recordScript(SetFields::SCREEN_LAYOUT))));
    questionDisplay_.reset(new (std::nothrow) QuestionDisplayMolecule(
        scene, static_cast<uint32_t>(recordScript(SetFields::QUESTION_DISPLAY)), 0));
    // The display stays in state 0 until a question is shown, when GenerateQuestionAndPauseState
    // switches it to 1.
    if (questionDisplay_)
        questionDisplay_->changeState(0);
    MMScriptHandle record;
    // The text is copied, because the record handle lives only as long as the constructor.
    if (const int32_t row = openField(record, SetFields::WEB_ADDRESS); row >= 0)
        UUCopyString(record.getText(row, 2), webAddress_, WEB_ADDRESS_SIZE);
    const User* user = firstUser();
    // Without a sound manager there is no list, and playMusic and stopMusic do nothing.
    if (MMSoundManager* sounds = scene->getGameStage()->getSoundManager())
        musicList_.reset(new (std::nothrow) SoundList(
            *sounds, static_cast<uint32_t>(recordScript(SetFields::MUSIC_LIST)),
            modeInfo(gameModeOf(user)).musicRows));
    switchablePicture_.reset(new (std::nothrow) SwitchablePicture(
        scene, static_cast<uint32_t>(recordScript(SetFields::SWITCHABLE_PICTURE))));
    showSwitchablePicture(false);
    if (ButtonMolecule* skipArea = getSkipAreaButton())
        skipArea->changeState(0);
    if (CharacterManager* cast = CharacterManager::current())
        cast->loadBaseAnimations(scene);
}

Set::~Set() {
    Environment* environment = Environment::getCurrent();
    if (EnvironmentList::current() != nullptr && environment != nullptr) {
        environment->destroyMapProgressAnimation();
        environment->leave();
    }
    // The farewell needs the players and the session, so it goes out before either is removed.
    if (sendQuitOnExit_)
        tellPlayersQuit();
    scene_->getGameStage()->deleteNetworkSession();
    // networkGame_ is set even when the game fell back to a lone player, so that connection is
    // closed too.
    if (networkGame_)
        closeConnection();
    if (questionDisplay_) {
        questionDisplay_->deactivate();
        questionDisplay_.reset();
    }
    if (CharacterManager* cast = CharacterManager::current()) {
        cast->unloadBaseAnimations();
        cast->setIdleEnabled(false);
    }
    // Taken down by hand, last index first, players before podiums and the layout last, rather
    // than left to the order of the members.
    for (int32_t i = MAX_PLAYERS - 1; i >= 0; --i)
        players_[size_t(i)].reset();
    for (int32_t i = MAX_PLAYERS - 1; i >= 0; --i)
        podiums_[size_t(i)].reset();
    musicList_.reset();
    switchablePicture_.reset();
    projectionScreen_.reset();
    layout_.reset();
}

void Set::reset() {
    resetPodiums();
    currentPlayer_ = 0;
}

void Set::showTime(const EMEvent&) {}

void Set::tellPlayersPlayAgain() {
    for (int32_t i = 0; i < playerCount_; ++i)
        players_[size_t(i)]->playAgain();
}

EMContext* Set::getContext() const {
    return scene_->getContext();
}

int32_t Set::findRecord() {
    return editionScript(GameScripts::SET_TABLE);
}

StateId Set::stateFor(GameStep step) const {
    return states_ != nullptr ? states_->stateFor(step) : StateId();
}

// The handle is the caller's, because the returned row is read through it afterwards; -1 covers a
// missing record, empty data and a missing field alike.
int32_t Set::openField(MMScriptHandle& record, uint16_t field) const {
    if (record_ < 0)
        return -1;
    record.openWithKind(static_cast<uint32_t>(record_), KIND);
    return record.hasData() ? record.findField(field, 0, 0) : -1;
}

uint16_t Set::recordNumber(uint16_t field) const {
    MMScriptHandle record;
    const int32_t row = openField(record, field);
    return row >= 0 ? record.getU16(row, 2) : 0;
}

// n picks the row where a field has several, as the podium field does with one for each seat.
int32_t Set::recordScript(uint16_t field, int32_t n) const {
    return record_ >= 0 ? fieldScriptRef(static_cast<uint32_t>(record_), field, n) : -1;
}

void Set::makeProjectionScreen(uint16_t field) {
    const int32_t screen = recordScript(field);
    if (screen >= 0)
        projectionScreen_.reset(new (std::nothrow)
                                    ProjectionScreen(scene_, static_cast<uint32_t>(screen)));
}

// Bounded by playerCount_, not by the array: while players are being made the count is 0 and this
// returns null.
Player* Set::getPlayer(int32_t index) const {
    return index >= 0 && index < playerCount_ ? players_[size_t(index)].get() : nullptr;
}

Podium* Set::getPodium(int32_t index) const {
    return index >= 0 && index < playerCount_ ? podiums_[size_t(index)].get() : nullptr;
}

// Counts round from the local player: with 3 players and local player 1, indexes 0, 1, 2 give 1,
// 2, 0. A negative localPlayer_ counts as 0, and with no players the index comes back unchanged,
// which avoids a modulo by 0.
int32_t Set::seatOf(int32_t index) const {
    if (playerCount_ <= 0)
        return index;
    return (index + std::max<int32_t>(localPlayer_, 0)) % playerCount_;
}

// On one shared machine the cabinet follows the turn; otherwise it stays with the player at this
// machine.
int32_t Set::awardCabinetPlayer() const {
    const User* user = firstUser();
    return user != nullptr && user->getPlayArrangement() == User::THIS_MACHINE ? currentPlayer_
                                                                               : localPlayer_;
}

void Set::playMusic(int32_t step) {
    if (User* user = firstUser(); user != nullptr && musicList_)
        musicList_->playStep(*user, user->gameMode, step);
}

void Set::stopMusic() {
    if (musicList_)
        musicList_->stop();
}

void Set::showSwitchablePicture(bool shown) {
    if (MMVisualMolecule* molecule =
            switchablePicture_ ? switchablePicture_->getMolecule() : nullptr)
        molecule->changeState(shown ? 1 : 0);
}

void Set::advancePlayer() {
    // The turn ends for the old player before the index moves; after the last player it wraps to
    // 0.
    if (Player* player = getCurrentPlayer())
        player->endTurn();
    if (++currentPlayer_ >= playerCount_)
        currentPlayer_ = 0;
}

void Set::highlightPodium(int32_t index) {
    // Highlighting the same podium again would only rebuild its layout, so nothing is done.
    if (index == highlightedPodium_)
        return;
    if (Podium* old = getPodium(highlightedPodium_))
        old->showNormal();
    highlightedPodium_ = static_cast<int16_t>(index);
    // An index with no podium, such as -1, leaves none highlighted and gives the screen a null
    // caption.
    Podium* now = getPodium(index);
    if (now != nullptr)
        now->showHighlighted();
    if (projectionScreen_) {
        projectionScreen_->selectPictureSet(static_cast<int16_t>(seatOf(index)));
        // The screen names the player as the podium does.
        projectionScreen_->setCaption(now != nullptr ? now->getName() : nullptr);
    }
}

void Set::showPodiumsNormal() {
    for (int32_t i = 0; i < playerCount_; ++i)
        if (Podium* podium = getPodium(i))
            podium->showNormal();
    // Without this the next highlightPodium for the same player would return early and leave the
    // podium normal.
    highlightedPodium_ = -1;
}

void Set::resetPodiums() {
    for (int32_t i = 0; i < playerCount_; ++i)
        if (Podium* podium = getPodium(i))
            podium->reset();
}

void Set::findWinners() {
    winnerCount_ = 0;
    int16_t best = 0;
    for (int32_t i = 0; i < playerCount_; ++i) {
        const Podium* podium = getPodium(i);
        const int16_t score = podium != nullptr ? podium->getScore() : 0;
        // The count of 0 makes the first player the best so far whatever the score, so negative
        // scores work: -5, -2, -2 first lists player 0, then drops it for player 1 and adds player
        // 2 as a tie.
        if (winnerCount_ == 0 || score > best) {
            best = score;
            winnerCount_ = 0;
        }
        if (score == best)
            winners_[size_t(winnerCount_++)] = static_cast<int16_t>(i);
    }
}

int32_t Set::getWinner(int32_t i) const {
    return i >= 0 && i < winnerCount_ ? winners_[size_t(i)] : -1;
}

bool Set::recordScores() {
    const User* user = firstUser();
    const int32_t mode = user != nullptr ? user->gameMode : 0;
    bool newBest = false;
    for (int32_t i = 0; i < playerCount_; ++i) {
        const Podium* podium = getPodium(i);
        // |= calls recordScore for each player; a short-circuiting || would skip the rest after
        // the first new best.
        newBest |=
            players_[size_t(i)]->recordScore(podium != nullptr ? podium->getScore() : 0, mode);
    }
    // Shown after the recording, so that the bests just set are included.
    showBestScore();
    const UserList* users = UserList::current();
    if (TextPopUpMolecule* panel = getHighScorePanel(); panel != nullptr && users != nullptr) {
        std::vector<HighScore> scores;
        for (int16_t i = 0; i < users->userCount(); ++i) {
            const User* each = users->getUserAt(i);
            scores.push_back(HighScore{each->getName(), each->bestScore[mode]});
        }
        panel->showHighScores(scores);
    }
    return newBest;
}

void Set::lowerProjectionScreen() {
    const EMEvent lowered{EVENT_SCREEN_LOWERED, 0, 0, 0};
    // With a screen the event is handed to lower; without one it is posted at once, so a state
    // waiting for it still goes on.
    if (projectionScreen_) {
        // Named for the current player; a podium highlighted later names its own (Traditional
        // highlights none).
        const Podium* current = getPodium(currentPlayer_);
        projectionScreen_->setCaption(current != nullptr ? current->getName() : nullptr);
        projectionScreen_->lower(lowered);
    } else if (EMContext* context = getContext())
        context->getQueue().post(lowered);
}

// Scores and players are left alone, so the winners can still be found afterwards.
void Set::clearForGameOver() {
    if (questionDisplay_)
        questionDisplay_->changeState(0);
    if (ButtonMolecule* newQuestion = getNewQuestionButton())
        newQuestion->changeState(0);
    showSwitchablePicture(false);
    showPodiumsNormal();
    if (projectionScreen_)
        projectionScreen_->reset();
}

void Set::tellPlayersQuit() {
    for (int32_t i = 0; i < playerCount_; ++i)
        players_[size_t(i)]->sendQuit();
}

bool Set::isQuestionDisplayReading() const {
    return questionDisplay_ && questionDisplay_->isReading();
}

int16_t Set::getQuestionDisplayCount() const {
    return questionDisplay_ ? questionDisplay_->getCount() : 0;
}

User* Set::firstUser() {
    const UserList* users = UserList::current();
    return users != nullptr ? users->getFirstSignedInUser() : nullptr;
}

int16_t Set::playerCountOfFirstUser() {
    const User* user = firstUser();
    // A stored count of 0 becomes 1, and a missing user also gives 1, so the result lies between 1
    // and MAX_PLAYERS.
    return user != nullptr ? std::clamp<int16_t>(user->playerCount, 1, MAX_PLAYERS) : 1;
}

void Set::makeKeyboardPlayers() {
    UserList* users = UserList::current();
    // More users than MAX_PLAYERS may be signed in; the extra ones get no seat.
    const int32_t count =
        users != nullptr ? std::min<int32_t>(users->signedInCount(), MAX_PLAYERS) : 0;
    Stage* stage = scene_->getGameStage();
    playerCount_ = 0;
    for (int32_t i = 0; i < count; ++i) {
        User* user = users->getSignedInUser(i);
        KeyboardPlayer::Identity identity{};
        UUCopyString(user->getName(), identity.name, sizeof identity.name);
        identity.playerIndex = i;
        setPlayer(i, std::make_unique<KeyboardPlayer>(stage, user, identity, user->singleTry));
    }
    playerCount_ = static_cast<int16_t>(count);
    localPlayer_ = 0;
    currentPlayer_ = 0;
}

void Set::makePlayersFor(int32_t arrangement) {
    switch (arrangement) {
    case User::LOCAL_NETWORK:
    case User::INTERNET:
        return makeNetworkPlayers();
    case User::COMPUTER_OPPONENTS:
        return makeComputerPlayers();
    // Any other arrangement, one shared machine included, gets a keyboard player for each
    // signed-in user that has a seat.
    default:
        return makeKeyboardPlayers();
    }
}

void Set::makeComputerPlayers() {
    User* user = firstUser();
    Stage* stage = scene_->getGameStage();
    playerCount_ = 0;
    if (user == nullptr)
        return;
    const int16_t count = playerCountOfFirstUser();
    AIPlayer::releaseAllCharacters();
    KeyboardPlayer::Identity identity{};
    UUCopyString(user->getName(), identity.name, sizeof identity.name);
    identity.playerIndex = 0;
    setPlayer(0, std::make_unique<KeyboardPlayer>(stage, user, identity, user->singleTry));
    // Seat 0 is the user's, so a count of 3 adds AIPlayers at 1 and 2.
    for (int32_t i = 1; i < count; ++i)
        setPlayer(i, std::make_unique<AIPlayer>(stage, i, 0, *this));
    playerCount_ = count;
    localPlayer_ = 0;
    currentPlayer_ = 0;
}

void Set::makeNetworkPlayers() {
    User* user = firstUser();
    Stage* stage = scene_->getGameStage();
    NetworkSession* session = stage->getNetworkSession();
    playerCount_ = 0;
    if (user == nullptr)
        return;
    // Set ahead of the fallbacks to a lone player, because the destructor relies on it to close
    // the connection.
    networkGame_ = true;
    if (session == nullptr)
        return makeLonePlayer(*user);
    const int32_t count = session->getPlayerCount();
    const int32_t own = session->getOwnIndex();
    std::vector<std::string> names;
    for (int32_t i = 0; i < count; ++i) {
        // Checked in a first pass, before any player is made, so a missing peer record cannot
        // leave a half-filled game; the second pass may then dereference each record.
        if (i != own && session->getPeerRecord(i) == nullptr)
            return makeLonePlayer(*user);
        names.push_back(i == own ? NetworkPlayerName(*user) : session->getPeerRecord(i)->name);
    }
    if (user->getPlayArrangement() == User::INTERNET)
        names = distinctNames(std::move(names));
    for (int32_t i = 0; i < count; ++i) {
        if (i == own) {
            KeyboardPlayer::Identity identity{};
            UUCopyString(names[size_t(i)].c_str(), identity.name, sizeof identity.name);
            identity.session = session;
            identity.playerIndex = i;
            setPlayer(i, std::make_unique<KeyboardPlayer>(stage, user, identity, user->singleTry));
            continue;
        }
        const NetworkPlayerRecord& record = *session->getPeerRecord(i);
        auto peer =
            std::make_unique<NetworkPlayer>(session, i, names[size_t(i)].c_str(), record.singleTry,
                                            record.packId, remotePlayerPicture());
        // The session gets a plain pointer while players_ takes ownership; the order matters,
        // since peer is null after the move.
        session->setPlayer(i, peer.get());
        setPlayer(i, std::move(peer));
    }
    playerCount_ = static_cast<int16_t>(count);
    localPlayer_ = static_cast<int16_t>(own);
    currentPlayer_ = 0;
    // Begins last, when the peers are registered and the counts are set.
    session->beginGame();
}

// Called before any peer is made, so seat 0 is the whole game; partnerMissing_ marks that others
// were expected.
void Set::makeLonePlayer(User& user) {
    KeyboardPlayer::Identity identity{};
    UUCopyString(user.getName(), identity.name, sizeof identity.name);
    setPlayer(0, std::make_unique<KeyboardPlayer>(scene_->getGameStage(), &user, identity,
                                                  user.singleTry));
    playerCount_ = 1;
    localPlayer_ = 0;
    currentPlayer_ = 0;
    partnerMissing_ = true;
}

int32_t Set::remotePlayerPicture() const {
    MMScriptHandle record;
    const int32_t row = openField(record, SetFields::REMOTE_PLAYER_PICTURE);
    return row >= 0 ? record.getI32(row, 2) : -1;
}

void Set::closeConnection() {
    if (NetworkWrangler* wrangler = scene_->getGameStage()->getNetworkWrangler())
        wrangler->close();
}

void Set::makePodiums() {
    for (int32_t i = 0; i < playerCount_; ++i) {
        // Podium record i goes to seatOf(i), so the local player gets the first record: with 3
        // players and local player 1, records 0, 1, 2 go to players 1, 2, 0.
        const int32_t p = seatOf(i);
        const int32_t record = recordScript(SetFields::PODIUM, i);
        // Deletes the old podium first; the next reset alone would construct the new one while the
        // old still stood.
        podiums_[size_t(p)].reset();
        podiums_[size_t(p)].reset(new (std::nothrow) Podium(scene_, static_cast<uint32_t>(record),
                                                            players_[size_t(p)]->getName(), this));
    }
}

ButtonMolecule* Set::findButton(uint16_t code) const {
    ButtonMolecule* button = nullptr;
    if (layout_)
        layout_->findButton(code, button);
    return button;
}

ButtonMolecule* Set::getMenuButton() const {
    ButtonMolecule* button = nullptr;
    if (layout_)
        layout_->findButtonWithValue(MENU_BUTTON, Stage::SETUP_SCENE, button);
    return button;
}

TextPopUpMolecule* Set::getHighScorePanel() const {
    return layout_ ? layout_->getTextPopUp() : nullptr;
}

void Set::showBestScore() {
    const User* user = firstUser();
    TextBoxMolecule* box = nullptr;
    // The figure is the first signed-in user's best in that user's current game mode, and it goes
    // to the layout's first text box.
    if (user != nullptr && layout_ && layout_->getFirstTextBox(box))
        box->getVisual()->setText(std::to_string(user->bestScore[user->gameMode]).c_str());
}

void Set::setPlayer(int32_t index, std::unique_ptr<Player> player) {
    // The new player already exists at this point, built by the caller; the old one is destroyed
    // before it takes the slot.
    players_[size_t(index)].reset();
    players_[size_t(index)] = std::move(player);
}
