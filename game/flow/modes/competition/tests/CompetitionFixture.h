// The Competition scene on the headless stage, on the demo content the build made in the
// program folder, with the data folder a temporary one of the test's own. A run starts the
// stage, signs the users in for a Competition game in the given arrangement and opens the
// scene. Tests play by posting what the question display and the click catchers post.
#pragma once

#include "game/content/players/Player.h"
#include "game/content/questions/GameMode.h"
#include "game/content/questions/Question.h"
#include "game/content/questions/User.h"
#include "game/content/questions/UserList.h"
#include "game/events/EMEventType.h"
#include "game/flow/modes/competition/CompetitionScene.h"
#include "game/flow/modes/competition/CompetitionSet.h"
#include "game/flow/modes/competition/CompetitionStateTable.h"
#include "game/flow/play/CharacterPerformanceStates.h"
#include "game/flow/testsupport/GameSceneFixture.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace competitiontest {

using Id = CompetitionState;

class CompetitionTest : public gametest::GameSceneTest<CompetitionScene, CompetitionSet, Id> {
  protected:
    // Starts the stage and signs the users in for Competition in the arrangement (with
    // arrangement 4, opponents computer players beside the first user); the scene opens
    // in the next cycle.
    void start(std::initializer_list<const char*> names, int32_t arrangement,
               int16_t opponents = 1) {
        startStage();
        signIn(names);
        for (const char* name : names) {
            User* user = UserList::current()->getUserAt(UserList::current()->findUser(name));
            user->speech = 0;
            user->gameMode = GAME_MODE_COMPETITION;
            user->competitionArrangement = arrangement;
            user->playerCount = static_cast<int16_t>(opponents + 1);
        }
    }

    int32_t performanceOf(Id id) {
        return static_cast<SimpleCharacterPerformanceState*>(context().getState(id))
            ->getPerformanceId();
    }
    // From the pick call: the line picked by clicking; then the picked question's call,
    // and the answer clicked while the host still speaks; then the explanation skipped.
    bool pickAndAnswer(int32_t line, bool right) {
        if (!runUntilState(Id::ITS_YOUR_PICK))
            return false;
        post(EVENT_ITEM_PICKED, line);
        if (!runUntilState(Id::ITS_YOUR_TURN))
            return false;
        const Question* question = set().getCurrentPlayer()->getQuestion();
        if (question == nullptr)
            return false;
        postAnswer(*question, right);
        return skipExplanation(right);
    }
    // After a right answer the explanation is clicked away; after a wrong one the
    // consolation and the reveal are, and a later try is answered right (it scores nothing).
    bool skipExplanation(bool right) {
        if (!right) {
            const bool revealed = runUntil([&] {
                const Id id = stateId();
                if (id == Id::ANSWER_AGAIN || id == Id::CONSOLE_AGAIN || id == Id::CONSOLE_FIRST ||
                    id == Id::REVEAL) {
                    const Question* question = set().getCurrentPlayer()->getQuestion();
                    if (id == Id::ANSWER_AGAIN)
                        post(EVENT_RIGHT_ANSWER_CLICKED, question->rightAnswer);
                    else
                        post(EVENT_CLICK);
                    harness->cycles(1, STEP);
                }
                return stateId() == Id::EXPLANATION;
            });
            if (!revealed)
                return false;
        }
        if (!runUntilState(Id::EXPLANATION))
            return false;
        post(EVENT_CLICK);
        return runUntil([&] { return stateId() != Id::EXPLANATION; });
    }
    // The presented frame as name.png in the folder ZV_COMPETITION_FRAMES names, when set.
    void keepFrame(const char* name) const { writeFrame("ZV_COMPETITION_FRAMES", name); }
    // The awards the user holds for the Competition's scenery, levels 0 to 2.
    static int32_t awardsOf(const User& user) {
        int32_t count = 0;
        for (int32_t level = 0; level < 3; ++level)
            count += user.hasAward(user.mapPosition[GAME_MODE_COMPETITION].destination, level);
        return count;
    }
};

} // namespace competitiontest
