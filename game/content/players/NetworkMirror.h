// Where a keyboard player in a network game mirrors what it does to the other machine: the
// game's network session, whose senders of the same names implement it. A send that fails is
// the session's to report; the player carries on. Not deleted through this interface.
#pragma once

#include "game/content/questions/Question.h"
#include "game/content/questions/QuestionList.h"

#include <cstdint>

class NetworkMirror {
  public:
    virtual bool sendQuestion(const Question& question) = 0;
    virtual bool sendQuestionList(const QuestionList& list) = 0;
    virtual bool sendAnsweredRight(uint16_t answer) = 0;
    virtual bool sendAnsweredWrong(uint16_t answer) = 0;
    virtual bool sendCategory(uint16_t entry) = 0;
    virtual bool sendTimeLeft(uint32_t milliseconds) = 0;
    virtual bool sendQuit() = 0;
    virtual bool sendTimeUp() = 0;
    virtual bool sendPlayAgain() = 0;
    virtual bool sendNewQuestion() = 0;

  protected:
    ~NetworkMirror() = default;
};
