// The rules of the Competition: every turn the current player is offered five questions
// and the player before them (the picker) picks the one they answer; each player answers
// one question per round, and after the rounds of the game the best score wins a prize.
// Also the lines the host calls the picker, the player and the winner with. Stage thread
// only; owns the category pictures of the offered questions.
#pragma once

#include "framework/mm/pictures/MMPictureReference.h"
#include "game/flow/modes/competition/CompetitionStateTable.h"
#include "game/flow/play/CoreGameState.h"
#include "game/flow/play/Set.h"

#include <cstdint>
#include <vector>

class CompetitionSet : public Set {
  public:
    // The pictures of the sign under the podiums: what the lit player is doing.
    enum Sign : int32_t { ANSWERING_SIGN = 0, PICKING_SIGN = 1, WINNER_SIGN = 2 };

    // The players by the first user's play arrangement, the podiums, the projection screen
    // and the rounds of a game.
    explicit CompetitionSet(BaseGameScene* scene);

    // The first user's play arrangement for the mode; one outside 1 to 4 (a damaged users
    // file) plays as 1 and is stored so.
    static int32_t arrangement();
    // The picker of the current player: the one before it, the player itself when alone.
    static int16_t pickerIndex(int32_t current, int32_t count);
    // The host's lines by announcement kind and seat.
    static int32_t pickLine(AnnouncementKind kind, int32_t seat, int32_t playerCount);
    static int32_t turnLine(AnnouncementKind kind, int32_t seat);
    static int32_t winnerLine(AnnouncementKind kind, int32_t seat);

    void reset() override;
    void showTime(const EMEvent&) override {}
    // The next player; a round ends when the turn comes back to player 0, the game when
    // the rounds of a game are over.
    EMState* nextTurn() override;
    CompetitionState nextTurnId();

    // While a pick is under way the picker's awards, else the current player's.
    int32_t awardCabinetPlayer() const override;

    int16_t getPickerIndex() const {
        return pickerIndex(getCurrentPlayerIndex(), getPlayerCount());
    }
    Player* getPicker() const { return getPlayer(getPickerIndex()); }
    // Whether the line is one of the current player's offered questions.
    bool isOfferedLine(int32_t line) const;

    void setNotPicking(bool notPicking) { notPicking_ = notPicking; }
    bool isNotPicking() const { return notPicking_; }
    void setChosenQuestion(int32_t line) { chosenQuestion_ = line; }
    int32_t getChosenQuestion() const { return chosenQuestion_; }
    void setCategoryPictures(std::vector<MMPictureReference> pictures);
    const std::vector<MMPictureReference>& getCategoryPictures() const { return categoryPictures_; }
    int32_t getRoundsPlayed() const { return roundsPlayed_; }
    int32_t getRoundsPerGame() const { return roundsPerGame_; }

  private:
    int32_t roundsPlayed_ = 0;
    int32_t roundsPerGame_ = 0;
    int32_t chosenQuestion_ = 0;
    bool notPicking_ = true;
    std::vector<MMPictureReference> categoryPictures_;
};
