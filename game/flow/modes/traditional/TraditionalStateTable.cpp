// The Traditional mode's states: the introduction, the rounds of questions, the bonus round
// after a perfect one, the journey on the map, and the in-game dialogs the mode record has
// layouts for. A round ends on the map while the game has rounds left, else on the high score
// (stateAfterRound).
#include "game/flow/modes/traditional/TraditionalStateTable.h"

#include "framework/mm/stage/MMMolecule.h"
#include "game/content/characters/DemandedPerformances.h"
#include "game/content/questions/GameMode.h"
#include "game/events/Timer.h"
#include "game/flow/modes/traditional/JourneyStates.h"
#include "game/flow/modes/traditional/TraditionalSet.h"
#include "game/flow/modes/traditional/TraditionalStates.h"
#include "game/flow/play/CoreGameStates.h"
#include "game/flow/play/DialogGameStates.h"

// Builds a new table on each call and gives it to the caller. A perfect round runs through it like
// this: GENERATE and the answer states repeat until nextTurnId returns BONUS_INTRO, whose row
// leads to BONUS_GENERATE and on to BONUS_ANSWER_FIRST. After the last bonus question comes
// BONUS_COMMENT, which picks WARP_SPEED, the map or the high score itself. A HIGH_SCORE row leads
// on to MAP_PROGRESS, so the map is also shown after the game's last round.
std::unique_ptr<StateTable> traditionalStateTable() {
    using Id = TraditionalState;
    using S = GameStep;
    using F = SetFields;
    // A row holds the state's id, the general game steps it serves, its maker and, where it is
    // fixed, the id that follows. Rows must stay in the order of TraditionalState, which numbers
    // them from 0: START_UP is 0, GENERATE 3 and MAP_DIALOG 27, so a new state goes at the same
    // place in both. A row without a last id leaves the choice to run time, as BONUS_COMMENT does
    // in chooseNextState. The bonus rows list no game step because the mode's own code names them
    // by id. Each game step appears in one row only.
    return std::make_unique<StateTable>(std::vector<StateTable::Row>{
        {Id::START_UP, {}, made<StartUpState>(), Id::INTRO},
        {Id::INTRO,
         {},
         made<ModeIntroState>(int32_t(GAME_MODE_TRADITIONAL), Performance::TRADITIONAL_LONG_INTRO,
                              Performance::TRADITIONAL_SHORT_INTRO),
         Id::LOWER_SCREEN},
        {Id::LOWER_SCREEN, {S::AFTER_START_UP}, made<LowerScreenState>(), Id::GENERATE},
        {Id::GENERATE, {S::GENERATE_QUESTION}, made<GenerateQuestionAndPauseState>()},
        {Id::ANSWER_FIRST,
         {S::ANSWER_FIRST_TRY},
         made<TraditionalAnswerNormalQuestionFirstTryState>()},
        {Id::ANSWER_AGAIN, {S::ANSWER_SUBSEQUENT_TRY}, made<AnswerQuestionSubsequentTryState>()},
        {Id::PAUSE, {S::PAUSE_AFTER_SELECTION}, made<PauseAfterSelectionState>()},
        {Id::REVEAL, {S::REVEAL}, made<RevealState>(), Id::EXPLANATION},
        {Id::EXPLANATION, {S::EXPLANATION}, made<ExplanationState>()},
        {Id::CONSOLE_FIRST, {S::CONSOLATION_FIRST_TRY}, made<ConsolationFirstTryState>()},
        {Id::CONSOLE_AGAIN, {S::CONSOLATION_SUBSEQUENT_TRY}, made<ConsolationSubsequentTryState>()},
        {Id::BONUS_INTRO, {}, made<TraditionalBonusRoundIntroState>(), Id::BONUS_GENERATE},
        {Id::BONUS_GENERATE,
         {},
         made<TraditionalGenerateBonusQuestionAndPauseState>(),
         Id::BONUS_ANSWER_FIRST},
        {Id::BONUS_ANSWER_FIRST, {}, made<TraditionalAnswerBonusQuestionFirstTryState>()},
        {Id::BONUS_ANSWER_AGAIN, {}, made<TraditionalAnswerBonusQuestionSubsequentTryState>()},
        {Id::BONUS_CONSOLATION, {}, made<TraditionalBonusConsolationState>()},
        {Id::BONUS_COMMENT, {}, made<TraditionalTessalyBonusRoundCommentState>()},
        {Id::WARP_SPEED, {}, made<WarpSpeedState>(), Id::WARP_RECOVERY},
        {Id::WARP_RECOVERY, {}, made<WarpRecoveryState>()},
        {Id::MAP_PROGRESS, {}, made<TraditionalMapProgressState>()},
        {Id::NEXT_ROUND, {}, made<TraditionalTransitionToNextRoundState>(), Id::GENERATE},
        {Id::HIGH_SCORE, {}, made<HighScoreState>(), Id::MAP_PROGRESS},
        {Id::DESTINATION, {}, made<TraditionalDestinationAnimationState>(), Id::GAME_OVER},
        {Id::GAME_OVER, {}, made<GameOverState>()},
        {Id::AWARD_CABINET_DIALOG,
         {S::AWARD_CABINET_DIALOG},
         namedDialog<AwardCabinetDialogState>(F::AWARD_CABINET_LAYOUT)},
        {Id::CONFIRM_QUIT_DIALOG,
         {S::CONFIRM_QUIT_DIALOG},
         namedDialog<ConfirmQuitDialogState>(F::TRADITIONAL_CONFIRM_QUIT_LAYOUT)},
        {Id::ENCYCLOPEDIA_DIALOG,
         {S::ENCYCLOPEDIA_DIALOG},
         namedDialog<AtlasineDialogState>(F::ENCYCLOPEDIA_LAYOUT)},
        {Id::MAP_DIALOG, {S::MAP_DIALOG}, made<TraditionalMapDialogState>()},
    });
}
