// The first tries of a game, player by player, as the answer states judge them: counted on
// the stage thread as the pause after a first answer begins, by the state that pause is to
// open (the explanation after a right answer, the consolation after a wrong one). A whole
// game's test compares the podiums with them.
#pragma once

#include "game/content/players/Player.h"
#include "game/events/EMContext.h"
#include "game/flow/play/Podium.h"
#include "game/flow/play/QuestionStates.h"
#include "game/flow/play/Set.h"
#include "game/flow/testsupport/GameSceneFixture.h"

#include <map>
#include <vector>

struct FirstTryTally {
    std::map<int16_t, int32_t> right, wrong;

    ~FirstTryTally() {
        if (watching() == this)
            watching() = nullptr;
    }
    // The stage builds the mode's scene watched, its every state entry counted here.
    template <typename GameScene> void watch(Stage::SceneIndex index) {
        watching() = this;
        Stage::setSceneMaker(index, [](Stage* stage) -> MMScene* {
            auto* scene = new gametest::WatchedScene<GameScene>(stage);
            scene->entered = [scene] {
                if (watching() != nullptr)
                    watching()->stateEntered(*scene->getSet());
            };
            return scene;
        });
    }

    // Called at every state entry of the Set's game.
    void stateEntered(const Set& set) {
        EMContext* context = set.getContext();
        EMState* current = context != nullptr ? context->getLevels().getCurrent(0) : nullptr;
        EMState* pause = context != nullptr
                             ? context->getState(set.stateFor(GameStep::PAUSE_AFTER_SELECTION))
                             : nullptr;
        if (current == pause && current != nullptr && previous_ != current &&
            previous_ == context->getState(set.stateFor(GameStep::ANSWER_FIRST_TRY))) {
            const StateId next = static_cast<PauseAfterSelectionState*>(pause)->getNextStateId();
            ++(next == set.stateFor(GameStep::EXPLANATION) ? right
                                                           : wrong)[set.getCurrentPlayerIndex()];
        }
        previous_ = current;
    }
    // The score the podium's points give the player's first tries.
    int32_t score(const Set& set, int16_t player) const {
        const Podium* podium = set.getPodium(player);
        return at(right, player) * podium->getPoints(PodiumPointsFields::RIGHT_FIRST_TRY) +
               at(wrong, player) * podium->getPoints(PodiumPointsFields::WRONG_FIRST_TRY);
    }
    // Each player's podium score, what the first tries earned and whether it is human.
    void readPodiums(const Set& set, std::vector<int32_t>& scores, std::vector<int32_t>& earned,
                     std::vector<bool>& human) const {
        for (int16_t i = 0; i < set.getPlayerCount(); ++i) {
            scores.push_back(set.getPodium(i)->getScore());
            earned.push_back(score(set, i));
            human.push_back(set.getPlayer(i)->isHuman());
        }
    }
    static int32_t at(const std::map<int16_t, int32_t>& counts, int16_t player) {
        const auto found = counts.find(player);
        return found != counts.end() ? found->second : 0;
    }

  private:
    static FirstTryTally*& watching() {
        static FirstTryTally* tally = nullptr;
        return tally;
    }

    EMState* previous_ = nullptr;
};
