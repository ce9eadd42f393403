// The Traditional scene on the headless stage, on the demo content the build made in the
// program folder, with the data folder a temporary one of the test's own. A run starts the
// stage (which makes the user list, the cast and the environment list), signs the user in
// and opens the scene; finishing it closes the scene and writes the users file, so a second
// run resumes from what the first one saved. Tests play by posting what the question
// display and the click catchers would post.
#pragma once

#include "game/content/environment/Environment.h"
#include "game/content/environment/EnvironmentList.h"
#include "game/content/players/Player.h"
#include "game/content/questions/Question.h"
#include "game/content/questions/User.h"
#include "game/content/questions/UserList.h"
#include "game/events/EMEventType.h"
#include "game/events/StageWorld.h"
#include "game/flow/modes/traditional/TraditionalScene.h"
#include "game/flow/modes/traditional/TraditionalSet.h"
#include "game/flow/modes/traditional/TraditionalStateTable.h"
#include "game/flow/testsupport/GameSceneFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace traditionaltest {

using Id = TraditionalState;

class TraditionalTest : public gametest::GameSceneTest<TraditionalScene, TraditionalSet, Id> {
  protected:
    // Starts the stage, signs the user in (speech off; the caller may change its record)
    // and returns it; the scene opens in the next cycle.
    User* startRun(const char* name = "Ann") {
        startStage();
        return signIn({name});
    }
    // Closes the scene (the Set saves into the user's record) and ends the stage thread,
    // which writes the users file.
    void finishRun() { finishStage(); }
    // The user's record as the users file holds it once the run is finished.
    static std::unique_ptr<User> saved(const char* name = "Ann") {
        StageWorld world(1); // a new user draws a screen name
        UserList users;
        const int16_t at = users.findUser(name);
        if (at < 0)
            return nullptr;
        User* user = users.getUserAt(at);
        auto copy = std::make_unique<User>(name);
        copy->mapPosition[0] = user->mapPosition[0];
        copy->savedScore = user->savedScore;
        copy->savedValue = user->savedValue;
        copy->destinationsReached = user->destinationsReached;
        return copy;
    }

    // Waits for a state with clickable answers (an answer state, or a consolation, which
    // hands the click on), then posts what the question display posts for a click on the
    // right or a wrong answer.
    bool answer(bool right) {
        const bool waiting = runUntil([&] {
            switch (stateId()) {
            case Id::ANSWER_FIRST:
            case Id::ANSWER_AGAIN:
            case Id::CONSOLE_FIRST:
            case Id::CONSOLE_AGAIN:
            case Id::BONUS_ANSWER_FIRST:
            case Id::BONUS_ANSWER_AGAIN:
            case Id::BONUS_CONSOLATION:
                return true;
            default:
                return false;
            }
        });
        const Question* question = waiting ? set().getCurrentPlayer()->getQuestion() : nullptr;
        if (question == nullptr)
            return false;
        const Id at = stateId();
        postAnswer(*question, right);
        return runUntil([&] { return stateId() != at; });
    }
    // Answers right at once and skips the explanation with a click.
    bool answerRightAndGoOn() {
        if (!answer(true) || !runUntilState(Id::EXPLANATION))
            return false;
        post(EVENT_CLICK);
        return runUntil([&] { return stateId() != Id::EXPLANATION; });
    }
    // Answers the next count questions right, each explanation skipped with a click.
    testing::AssertionResult playQuestions(int count) {
        for (int i = 0; i < count; ++i)
            if (!answerRightAndGoOn())
                return testing::AssertionFailure() << "question " << i << " of " << count;
        return testing::AssertionSuccess();
    }
    // The presented frame as name.png in the folder ZV_JOURNEY_FRAMES names, when it is set.
    void keepFrame(const char* name) const { writeFrame("ZV_JOURNEY_FRAMES", name); }
    int16_t score() const { return set().getPodium(0)->getScore(); }
};

} // namespace traditionaltest
