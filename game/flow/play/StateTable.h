// A game mode's states in one table: a row a state, with its id, the common steps of the game
// it plays, how it is made and the state that follows it. The rows stand in id order, row i
// holding id i, so the table is the mode's registry of states indexed by id. The game context
// makes the states from the rows when the scene opens and owns the table; the Set looks up in
// it which state plays a step. Stage thread only.
#pragma once

#include "game/events/StateId.h"
#include "game/flow/play/BaseGameContext.h"
#include "game/flow/play/CoreGameState.h"
#include "game/flow/play/PerformanceStep.h"

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

class BaseGameScene;
class EMState;

// The steps of a game that the common states open without knowing the mode's states.
enum class GameStep : uint8_t {
    CONFIRM_QUIT_DIALOG,
    LOST_NETWORK_PLAYER_DIALOG,
    PLAY_AGAIN_DIALOG,
    AWARD_CABINET_DIALOG,
    ENCYCLOPEDIA_DIALOG,
    CONFIRM_END_MULTI_PLAYER_DIALOG,
    FALSE_CLICK_DIALOG,
    MAP_DIALOG,     // the map button's (EVENT_MAP)
    AFTER_START_UP, // where a new game starts when the players play again
    GENERATE_QUESTION,
    ANSWER_FIRST_TRY,
    ANSWER_SUBSEQUENT_TRY,
    PAUSE_AFTER_SELECTION,
    REVEAL,
    EXPLANATION,
    CONSOLATION_FIRST_TRY,
    CONSOLATION_SUBSEQUENT_TRY,
    TIME_UP, // where the game goes when the answer time is up (EVENT_TIME_UP)
};

class StateTable {
  public:
    // Makes a row's state, which follows with the next state given; null leaves the state out.
    using Make =
        std::function<EMState*(BaseGameScene* scene, const BaseGameContext& context, StateId next)>;
    struct Row {
        StateId id;
        std::vector<GameStep> steps; // the common steps the state plays; none for most
        Make make;
        StateId next = {}; // the state that follows; none where the state chooses (or has none)
    };

    explicit StateTable(std::vector<Row> rows) : rows_(std::move(rows)) {}

    // The id of the state that plays the step; none when the mode has none.
    StateId stateFor(GameStep step) const;
    const std::vector<Row>& rows() const { return rows_; }

  private:
    std::vector<Row> rows_;
};

// The maker of a state built from the scene and the arguments; a game state learns its next.
template <class State, class... Arguments> StateTable::Make made(Arguments... arguments) {
    return [=](BaseGameScene* scene, const BaseGameContext&, StateId next) -> EMState* {
        auto* state = new State(scene, arguments...);
        if constexpr (std::is_base_of_v<CoreGameState, State>)
            state->setNextStateId(next);
        return state;
    };
}

// The maker of a state that only plays a performance, as the information says.
StateTable::Make performance(const PerformanceInfo& info);

// The maker of an in-game dialog on the layout that the mode record's field names (or on
// none, when it names none).
template <class Dialog> StateTable::Make dialog(uint16_t layoutField) {
    return [=](BaseGameScene* scene, const BaseGameContext& context, StateId) -> EMState* {
        return new Dialog(scene, static_cast<uint32_t>(context.modeScriptReference(layoutField)));
    };
}

// The same, leaving the dialog out when the mode record names no layout for it: the event
// that would open it then does nothing. Challenge and Traditional make their dialogs so;
// Competition makes its own always, so that one without a layout still opens, freezes the
// game and answers its keys (the quit confirmation's Return and Escape among them).
template <class Dialog> StateTable::Make namedDialog(uint16_t layoutField) {
    return [=](BaseGameScene* scene, const BaseGameContext& context, StateId) -> EMState* {
        const int32_t layout = context.modeScriptReference(layoutField);
        return layout >= 0 ? new Dialog(scene, static_cast<uint32_t>(layout)) : nullptr;
    };
}
