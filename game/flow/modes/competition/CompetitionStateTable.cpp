// The Competition's states: the introduction, each turn's pick of one of five questions and
// its answer, the prize for the best score after the rounds, and the in-game dialogs. The
// tied winners' prize plays in place of the single winner's when several share the best
// score.
#include "game/flow/modes/competition/CompetitionStateTable.h"

#include "framework/mm/stage/MMMolecule.h"
#include "game/content/characters/DemandedPerformances.h"
#include "game/content/questions/GameMode.h"
#include "game/events/Timer.h"
#include "game/flow/modes/competition/CompetitionEndStates.h"
#include "game/flow/modes/competition/CompetitionSet.h"
#include "game/flow/modes/competition/CompetitionStates.h"
#include "game/flow/play/AfterAnswerStates.h"
#include "game/flow/play/CoreGameStates.h"
#include "game/flow/play/DialogGameStates.h"

// Describes the mode as data: a row ties a state id to the shared game steps it serves, the maker
// of its state and, where the way on is fixed, the id that follows. A turn runs GENERATE_SET,
// ITS_YOUR_PICK, PICK, PAUSE, GENERATE, ITS_YOUR_TURN and ANSWER_FIRST; CompetitionSet::nextTurnId
// later leads back to GENERATE_SET or on to COMMENTARY and HIGH_SCORE. The vending pointer goes to
// four makers so that their states work on one set; it passes no ownership, so the set must stay
// alive as long as those states use it.
std::unique_ptr<StateTable> competitionStateTable(CompetitionVendingStateSet* vending) {
    using Id = CompetitionState;
    using S = GameStep;
    using F = SetFields;
    // The rows must keep the order of CompetitionState, so a new state goes in the same place in
    // both: START_UP is row 0, VAN_DRIVE_UP row 20 and AWARD_CABINET_DIALOG row 30. A row without
    // a last id leaves the way on to be settled at run time. PAUSE is such a row because it serves
    // more than one purpose: PICK gives it its own next id, GENERATE, before opening it. Changing
    // the id that follows PICK therefore also changes where the pause after a pick leads. An empty
    // step list means that the row stands for no shared step.
    return std::make_unique<StateTable>(std::vector<StateTable::Row>{
        {Id::START_UP, {}, made<StartUpState>(), Id::INTRO},
        {Id::INTRO,
         {},
         made<ModeIntroState>(int32_t(GAME_MODE_COMPETITION), Performance::COMPETITION_FIRST_INTRO,
                              Performance::COMPETITION_LATER_INTRO),
         Id::LOWER_SCREEN},
        {Id::LOWER_SCREEN, {S::AFTER_START_UP}, made<LowerScreenState>(), Id::GENERATE_SET},
        {Id::GENERATE_SET,
         {},
         made<CompetitionGenerateQuestionSetAndPauseState>(),
         Id::ITS_YOUR_PICK},
        {Id::ITS_YOUR_PICK, {}, made<CompetitionItsYourPickState>(), Id::PICK},
        {Id::PICK, {}, made<CompetitionPickQuestionState>(), Id::GENERATE},
        {Id::GOOD_PICK, {}, made<CompetitionGoodPickState>(), Id::GENERATE},
        {Id::ITS_YOUR_TURN, {}, made<CompetitionItsYourTurnState>(), Id::ANSWER_FIRST},
        {Id::GENERATE,
         {S::GENERATE_QUESTION},
         made<CompetitionGenerateQuestionAndPauseState>(),
         Id::ITS_YOUR_TURN},
        {Id::ANSWER_FIRST, {S::ANSWER_FIRST_TRY}, made<AnswerQuestionFirstTryState>()},
        {Id::ANSWER_AGAIN, {S::ANSWER_SUBSEQUENT_TRY}, made<AnswerQuestionSubsequentTryState>()},
        {Id::PAUSE, {S::PAUSE_AFTER_SELECTION}, made<PauseAfterSelectionState>()},
        {Id::REVEAL, {S::REVEAL}, made<RevealState>(), Id::EXPLANATION},
        {Id::EXPLANATION, {S::EXPLANATION}, made<ExplanationState>()},
        {Id::CONSOLE_FIRST, {S::CONSOLATION_FIRST_TRY}, made<ConsolationFirstTryState>()},
        {Id::CONSOLE_AGAIN, {S::CONSOLATION_SUBSEQUENT_TRY}, made<ConsolationSubsequentTryState>()},
        {Id::COMMENTARY,
         {},
         performance({.id = Performance::COMPETITION_SUM_UP, .by = COMMENTATOR_PERFORMER}),
         Id::HIGH_SCORE},
        {Id::HIGH_SCORE, {}, made<CompetitionHighScoreState>()},
        {Id::SINGLE_WINNER,
         {},
         made<CompetitionSinglePlayerGetsTheRewardState>(),
         Id::VAN_DRIVE_UP},
        {Id::TIED_WINNERS, {}, made<CompetitionTiedPlayersGetTheRewardState>(), Id::VAN_DRIVE_UP},
        {Id::VAN_DRIVE_UP, {}, made<CompetitionVanDriveUpState>(vending)},
        {Id::VAN_DRIVE_OFF, {}, made<CompetitionVanDriveOffState>(vending), Id::GAME_OVER},
        {Id::VENDING_1, {}, made<CompetitionVendingState1>(vending), Id::VENDING_2},
        {Id::VENDING_2, {}, made<CompetitionVendingState2>(vending)},
        {Id::GAME_OVER, {}, made<GameOverState>()},
        {Id::PLAY_AGAIN_DIALOG,
         {S::PLAY_AGAIN_DIALOG},
         dialog<PlayAgainDialogState>(F::PLAY_AGAIN_LAYOUT)},
        {Id::FALSE_CLICK_DIALOG,
         {S::FALSE_CLICK_DIALOG},
         dialog<FalseClickDialogState>(F::FALSE_CLICK_LAYOUT)},
        {Id::LOST_NETWORK_PLAYER_DIALOG,
         {S::LOST_NETWORK_PLAYER_DIALOG},
         dialog<LostNetworkPlayerDialogState>(F::LOST_NETWORK_PLAYER_LAYOUT)},
        {Id::CONFIRM_END_MULTI_PLAYER_DIALOG,
         {S::CONFIRM_END_MULTI_PLAYER_DIALOG},
         dialog<ConfirmEndMultiPlayerDialogState>(F::CONFIRM_END_MULTI_PLAYER_LAYOUT)},
        {Id::CONFIRM_QUIT_DIALOG,
         {S::CONFIRM_QUIT_DIALOG},
         dialog<ConfirmQuitDialogState>(F::CONFIRM_QUIT_LAYOUT)},
        {Id::AWARD_CABINET_DIALOG,
         {S::AWARD_CABINET_DIALOG},
         dialog<AwardCabinetDialogState>(F::AWARD_CABINET_LAYOUT)},
    });
}
