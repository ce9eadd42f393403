// One participant of a game: the person at this keyboard (KeyboardPlayer), a computer
// opponent (AIPlayer) or a person on the other machine of a network game. The game mode's Set
// builds the players and its states drive them through this interface; a player never
// changes the game state itself but answers by posting events to the current queue (a player
// posts nothing while no scene is open), whichever way its answer came. Stage thread only;
// owns its current question and its question list.
#pragma once

#include "framework/mm/pictures/MMPictureReference.h"
#include "game/content/questions/Question.h"
#include "game/content/questions/QuestionList.h"

#include <cstdint>
#include <memory>

class Player {
  public:
    // Frees the question list and the current question.
    virtual ~Player();

    // Makes the next question current and posts EVENT_QUESTION_READY when it is ready.
    virtual void requestQuestion() = 0;
    virtual void requestBonusQuestion() = 0;
    // Makes a list of five questions and posts EVENT_QUESTION_LIST_READY when it is ready.
    virtual void requestQuestionList() = 0;
    virtual MMPictureReference getCategoryPicture(int32_t category) = 0;
    // This player picks which offered question of the other player's list that one answers;
    // the pick arrives as EVENT_CATEGORY_CHOSEN.
    virtual void chooseCategory(Player* forPlayer) = 0;
    // What the person at this keyboard did: a line, an answer, the new-question button. The
    // game calls them only while a human at this machine has the turn.
    virtual void categoryChosen(int32_t entry);
    // The question is on screen.
    virtual void questionPresented() = 0;
    virtual void answeredRight(int32_t answer);
    virtual void answeredWrong(int32_t answer);
    virtual void requestNewQuestion();
    // The answer to the current question, in the statistics of the player's pack.
    virtual void recordAnswer(bool right) = 0;
    virtual void markQuestionAsked(int32_t questionNumber) = 0;
    // The player's turn is over.
    virtual void endTurn() {}
    // The answer timer: EVENT_TIMER_TICK every whole second left and EVENT_TIME_UP at the end.
    virtual void startAnswerTimer() {}
    virtual void stopAnswerTimer() {}
    virtual void setAnswerTimeout(int32_t) {}
    // True when the score is the player's new best of the mode, which it then keeps.
    virtual bool recordScore(int32_t score, int32_t gameMode) = 0;
    virtual bool isHuman() const = 0;
    virtual const char* getName() const = 0;
    // Posts EVENT_TIMER_TICK with the milliseconds left.
    virtual void timerTick(uint32_t milliseconds);
    // Posts EVENT_TIME_UP.
    virtual void timeUp();
    virtual void sendQuit() {}
    virtual void playAgain() {}
    virtual void stopWaitingForPeers() {}
    virtual bool hasAward(int32_t award, int32_t level) const = 0;
    virtual void grantAward(int32_t award, int32_t level) = 0;
    virtual int16_t getDestinationsReached() const = 0;

    // Still owned by the player; null while there is none.
    Question* getQuestion() const { return question_.get(); }
    QuestionList* getQuestionList() const { return list_.get(); }
    // Entry index of the list becomes the current question, the list goes with its other
    // questions, and EVENT_QUESTION_READY is posted. False, and nothing changes, for an entry the
    // list lacks.
    bool chooseQuestionFromList(int32_t index);

    int32_t getPlayerIndex() const { return playerIndex_; }
    // When set, a wrong answer is followed by the reveal of the right one, not another try.
    bool isSingleTry() const { return singleTry_ != 0; }
    // Changes whenever the current question is replaced, so a question can be told from the
    // next one even when it takes the same memory.
    uint32_t getQuestionSerial() const { return questionSerial_; }

    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

  protected:
    Player(int32_t playerIndex, uint8_t singleTry);

    void setQuestion(std::unique_ptr<Question> question);
    void setQuestionList(std::unique_ptr<QuestionList> list);
    // Posts {type, a, 0, 0} to the current queue, when there is one.
    static void post(int32_t type, int32_t a = 0);

  private:
    std::unique_ptr<Question> question_;
    std::unique_ptr<QuestionList> list_;
    int32_t playerIndex_;
    uint8_t singleTry_;
    uint32_t questionSerial_ = 0;
};
