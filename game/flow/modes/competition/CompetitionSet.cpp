/*
 * Keeps the turn order, the round count and the choice of the host's lines for the mode. The
 * picker is not stored but worked out from the current player on demand, so the two cannot drift
 * apart. The chosen line, the pick flag and the category pictures live here because the states of
 * a turn share them. nextTurn moves to the next player, counts the rounds and finds the state to
 * open.
 */
#include "game/flow/modes/competition/CompetitionSet.h"
#include "game/flow/modes/competition/CompetitionStateTable.h"

#include "game/content/characters/DemandedPerformances.h"
#include "game/content/players/Player.h"
#include "game/content/questions/User.h"
#include "game/content/widgets/ButtonMolecule.h"
#include "game/events/EMContext.h"
#include "game/flow/play/BaseGameScene.h"
#include "game/flow/program/ScreenLayout.h"

#include <utility>

CompetitionSet::CompetitionSet(BaseGameScene* scene) : Set(scene) {
    roundsPerGame_ = recordNumber(SetFields::COMPETITION_ROUNDS_PER_GAME);
    makeProjectionScreen(SetFields::COMPETITION_PROJECTION_SCREEN);
    makePlayersFor(arrangement());
    makePodiums();
    ButtonMolecule* map = nullptr;
    if (getLayout() != nullptr && getLayout()->findButton(MAP_BUTTON, map))
        map->changeState(0);
}

int32_t CompetitionSet::arrangement() {
    User* user = firstUser();
    if (user == nullptr)
        return User::THIS_MACHINE;
    const int32_t stored = user->getPlayArrangement();
    if (stored >= User::THIS_MACHINE && stored <= User::COMPUTER_OPPONENTS)
        return stored;
    // Storing the default means that later calls, which read the user again, find a value in
    // range.
    user->setPlayArrangement(User::THIS_MACHINE);
    return User::THIS_MACHINE;
}

int16_t CompetitionSet::pickerIndex(int32_t current, int32_t count) {
    if (count <= 1 || current < 0 || current >= count)
        return static_cast<int16_t>(count == 1 ? 0 : current);
    // Adding count - 1 steps back one place without a negative remainder: of four players, 0 gives
    // 3 and 2 gives 1.
    return static_cast<int16_t>((current + count - 1) % count);
}

int32_t CompetitionSet::pickLine(AnnouncementKind kind, int32_t seat, int32_t playerCount) {
    if (kind == AnnouncementKind::HOST_OPPONENT)
        return Performance::HOST_PICKS;
    if (kind == AnnouncementKind::OWN_TURN)
        return Performance::YOU_PICK;
    switch (seat) {
    case 1:
        // Seat 1 is the last of two, so its pick goes to the first player; with more players the
        // plain line fits.
        return playerCount == 2 ? Performance::PICK_SECOND_FOR_FIRST : Performance::PICK_SECOND;
    case 2:
        return playerCount == 3 ? Performance::PICK_THIRD_FOR_FIRST : Performance::PICK_THIRD;
    case 3:
        return Performance::PICK_FOURTH;
    default:
        return Performance::PICK_FIRST;
    }
}

int32_t CompetitionSet::turnLine(AnnouncementKind kind, int32_t seat) {
    if (kind == AnnouncementKind::HOST_OPPONENT)
        return Performance::HOST_ANSWERS;
    if (kind == AnnouncementKind::OWN_TURN)
        return Performance::YOU_ANSWER;
    // The calls must be numbered consecutively by seat: seat 2 gives ANSWER_CALL + 2, and a seat
    // out of range gets the call of seat 0.
    return Performance::ANSWER_CALL + (seat >= 0 && seat < MAX_PLAYERS ? seat : 0);
}

int32_t CompetitionSet::winnerLine(AnnouncementKind kind, int32_t seat) {
    if (kind == AnnouncementKind::HOST_OPPONENT)
        return Performance::HOST_WINS;
    if (kind == AnnouncementKind::OWN_TURN)
        return Performance::YOU_WIN;
    return Performance::WINNER_CALL + (seat >= 0 && seat < MAX_PLAYERS ? seat : 0);
}

void CompetitionSet::reset() {
    roundsPlayed_ = 0;
    Set::reset();
}

EMState* CompetitionSet::nextTurn() {
    return getContext()->getState(nextTurnId());
}

// Each call moves the turn on, so it must run once per turn. Starting from player 0 with three
// players and two rounds, the third call ends round one and the sixth returns COMMENTARY.
CompetitionState CompetitionSet::nextTurnId() {
    advancePlayer();
    if (getCurrentPlayerIndex() == 0)
        ++roundsPlayed_;
    return roundsPlayed_ < roundsPerGame_ ? CompetitionState::GENERATE_SET
                                          : CompetitionState::COMMENTARY;
}

int32_t CompetitionSet::awardCabinetPlayer() const {
    if (arrangement() != User::THIS_MACHINE)
        return Set::awardCabinetPlayer();
    // The pick state clears notPicking_ on entry and sets it on exit, so during the host's call
    // for the pick this is still the current player.
    return notPicking_ ? getCurrentPlayerIndex() : getPickerIndex();
}

bool CompetitionSet::isOfferedLine(int32_t line) const {
    const Player* player = getCurrentPlayer();
    const QuestionList* list = player != nullptr ? player->getQuestionList() : nullptr;
    return list != nullptr && line >= 0 && line < list->count();
}

void CompetitionSet::setCategoryPictures(std::vector<MMPictureReference> pictures) {
    categoryPictures_ = std::move(pictures);
}
