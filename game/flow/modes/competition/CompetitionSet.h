// The rules of the Competition: every turn the current player is offered five questions
// and the player before them (the picker) picks the one they answer; each player answers
// one question per round, and after the rounds of the game the best score wins a prize.
// Also the lines the host calls the picker, the player and the winner with. Stage thread
// only; owns the category pictures of the offered questions.
#pragma once

#include "framework/mm/pictures/MMPictureReference.h"
#include "game/flow/play/Set.h"

#include <cstdint>
#include <vector>

class CompetitionSet : public Set {
  public:
    // The ids of the Competition context's states.
    enum StateId : int32_t {
        START_UP = 0,
        INTRO = 1,
        LOWER_SCREEN = 2,
        GENERATE_SET = 3,
        ITS_YOUR_PICK = 4,
        PICK = 5,
        GOOD_PICK = 6,
        ITS_YOUR_TURN = 7,
        GENERATE = 8,
        ANSWER_FIRST = 9,
        ANSWER_AGAIN = 10,
        PAUSE = 11,
        REVEAL = 12,
        EXPLANATION = 13,
        CONSOLE_FIRST = 14,
        CONSOLE_AGAIN = 15,
        COMMENTARY = 16,
        HIGH_SCORE = 17,
        SINGLE_WINNER = 18,
        TIED_WINNERS = 19,
        VAN_DRIVE_UP = 20,
        VAN_DRIVE_OFF = 21,
        VENDING_1 = 22,
        VENDING_2 = 23,
        GAME_OVER = 24,
        PLAY_AGAIN_DIALOG = 25,
        FALSE_CLICK_DIALOG = 26,
        LOST_PLAYER_DIALOG = 27,
        END_MULTI_PLAYER_DIALOG = 28,
        CONFIRM_QUIT_DIALOG = 29,
        AWARD_CABINET_DIALOG = 31,
        LAST_STATE = AWARD_CABINET_DIALOG
    };

    // The players by the first user's play arrangement, the podiums, the projection screen
    // and the rounds of a game.
    explicit CompetitionSet(BaseGameScene* scene);

    // The first user's play arrangement for the mode; one outside 1 to 4 (a damaged users
    // file) plays as 1 and is stored so.
    static int32_t arrangement();
    // The picker of the current player: the one before it, the player itself when alone.
    static int16_t pickerIndex(int32_t current, int32_t count);
    // The host's lines by announcement kind (0 against the host, 1 this machine's own
    // player, 2 by seat) and seat.
    static int32_t pickLine(int32_t kind, int32_t seat, int32_t playerCount);
    static int32_t turnLine(int32_t kind, int32_t seat);
    static int32_t winnerLine(int32_t kind, int32_t seat);

    void reset() override;
    void showTime(const EMEvent&) override {}
    // The next player; a round ends when the turn comes back to player 0, the game when
    // the rounds of a game are over.
    EMState* nextTurn() override;
    int32_t nextTurnId();

    int32_t confirmQuitDialogState() const override { return CONFIRM_QUIT_DIALOG; }
    int32_t lostNetworkPlayerDialogState() const override { return LOST_PLAYER_DIALOG; }
    int32_t playAgainDialogState() const override { return PLAY_AGAIN_DIALOG; }
    int32_t awardCabinetDialogState() const override { return AWARD_CABINET_DIALOG; }
    int32_t encyclopediaDialogState() const override { return -1; }
    int32_t confirmEndMultiPlayerDialogState() const override { return END_MULTI_PLAYER_DIALOG; }
    int32_t falseClickDialogState() const override { return FALSE_CLICK_DIALOG; }
    int32_t introState() const override { return INTRO; }
    int32_t lowerScreenState() const override { return LOWER_SCREEN; }
    int32_t turnStartState() const override { return GENERATE_SET; }
    int32_t consolationFirstTryState() const override { return CONSOLE_FIRST; }
    int32_t consolationSubsequentTryState() const override { return CONSOLE_AGAIN; }
    int32_t generateQuestionState() const override { return GENERATE; }
    int32_t itsYourTurnState() const override { return ITS_YOUR_TURN; }
    int32_t answerFirstTryState() const override { return ANSWER_FIRST; }
    int32_t answerSubsequentTryState() const override { return ANSWER_AGAIN; }
    int32_t pauseAfterSelectionState() const override { return PAUSE; }
    int32_t revealState() const override { return REVEAL; }
    int32_t explanationState() const override { return EXPLANATION; }
    int32_t highScoreState() const override { return -1; }
    int32_t endOfGameState() const override;
    int32_t gameOverState() const override { return GAME_OVER; }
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
