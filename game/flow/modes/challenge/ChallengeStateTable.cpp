// The Challenge's states: the crisis and the introductions, each player's timed turn of
// questions, the end with the thanks and the crisis resolved, and the in-game dialogs the
// mode record has layouts for.
#include "game/flow/modes/challenge/ChallengeStateTable.h"

#include "framework/mm/stage/MMVisualMolecule.h"
#include "game/content/characters/DemandedPerformances.h"
#include "game/events/Timer.h"
#include "game/flow/modes/challenge/ChallengeSet.h"
#include "game/flow/modes/challenge/ChallengeStates.h"
#include "game/flow/modes/challenge/CrisisStates.h"
#include "game/flow/play/AfterAnswerStates.h"
#include "game/flow/play/CoreGameStates.h"
#include "game/flow/play/DialogGameStates.h"

// Lays out the game as a chain of rows. START_UP leads to CRISIS_ANNOUNCE, which picks the long or
// the short introduction itself; both meet at LOWER_SCREEN. From there ITS_YOUR_TURN,
// AI_PLAYER_READY, RAISES_ARM, YOUVE_GOT_60 and GO follow one another into GENERATE, where the
// question states take over until the time is up. STOPWATCH_DOWN then goes either to
// TURN_TRANSITION, which loops back to ITS_YOUR_TURN, or to HIGH_SCORE, and the thanks and the two
// resolutions run on to GAME_OVER. With two players, STOPWATCH_DOWN is thus reached twice and
// TURN_TRANSITION once.
std::unique_ptr<StateTable> challengeStateTable() {
    using Id = ChallengeState;
    using S = GameStep;
    using F = SetFields;
    using P = PerformanceInfo;
    // A row gives the state's id, the game steps it answers for, its maker and, where it is fixed,
    // the state that follows. Rows stay in the order of ChallengeState, whose ids are numbered by
    // row, so a new state goes in at the same place in both. Steps let shared code find this
    // mode's states: the timed question states ask the set for TIME_UP and get STOPWATCH_DOWN.
    // CRISIS_ANNOUNCE and STOPWATCH_DOWN name no follower because they set nextStateId_ in
    // chooseNextState. In the introductions clickGoesTo is LOWER_SCREEN, so one click skips all
    // the introduction rows that remain, not just the current one.
    return std::make_unique<StateTable>(std::vector<StateTable::Row>{
        {Id::START_UP, {}, made<StartUpState>(), Id::CRISIS_ANNOUNCE},
        {Id::CRISIS_ANNOUNCE, {S::AFTER_START_UP}, made<ChallengeCrisisAnnounceState>()},
        {Id::LONG_INTRO,
         {},
         performance({.id = Performance::CHALLENGE_LONG_INTRO,
                      .series = true,
                      .clicks = P::STAGE_CLICKS,
                      .clickGoesTo = Id::LOWER_SCREEN}),
         Id::LONG_CRISIS_CONFIRM},
        {Id::LONG_CRISIS_CONFIRM,
         {},
         performance({.id = Performance::CRISIS_CONFIRMATION,
                      .by = ChallengePerformanceState::CRISIS_ITSELF,
                      .clicks = P::STAGE_CLICKS,
                      .clickGoesTo = Id::LOWER_SCREEN}),
         Id::LONG_INSTRUCTION},
        {Id::LONG_INSTRUCTION,
         {},
         performance({.id = Performance::INSTRUCTIONS_MANY,
                      .onePlayer = Performance::INSTRUCTIONS_ONE,
                      .series = true,
                      .clicks = P::STAGE_CLICKS,
                      .clickGoesTo = Id::LOWER_SCREEN}),
         Id::LOWER_SCREEN},
        {Id::SHORT_INTRO,
         {},
         performance({.id = Performance::CHALLENGE_SHORT_INTRO,
                      .clicks = P::STAGE_CLICKS,
                      .clickGoesTo = Id::LOWER_SCREEN}),
         Id::LOWER_SCREEN},
        {Id::LOWER_SCREEN, {}, made<LowerScreenState>(), Id::ITS_YOUR_TURN},
        {Id::ITS_YOUR_TURN, {}, made<ChallengeItsYourTurnState>(), Id::AI_PLAYER_READY},
        {Id::AI_PLAYER_READY, {}, made<ChallengeAIPlayerReadyState>(), Id::RAISES_ARM},
        {Id::RAISES_ARM, {}, made<ChallengeTessalyRaisesArmState>(), Id::YOUVE_GOT_60},
        {Id::YOUVE_GOT_60, {}, made<ChallengeYouveGot60State>(), Id::GO},
        {Id::GO, {}, made<ChallengeGoState>(), Id::GENERATE},
        {Id::GENERATE, {S::GENERATE_QUESTION}, made<ChallengeGenerateQuestionAndPauseState>()},
        {Id::ANSWER_FIRST, {S::ANSWER_FIRST_TRY}, made<ChallengeAnswerQuestionFirstTryState>()},
        {Id::ANSWER_AGAIN,
         {S::ANSWER_SUBSEQUENT_TRY},
         made<ChallengeAnswerQuestionSubsequentTryState>()},
        {Id::PAUSE, {S::PAUSE_AFTER_SELECTION}, made<PauseAfterSelectionState>()},
        {Id::REVEAL, {S::REVEAL}, made<RevealState>(), Id::EXPLANATION},
        {Id::EXPLANATION, {S::EXPLANATION}, made<ExplanationState>()},
        {Id::CONSOLE_FIRST, {S::CONSOLATION_FIRST_TRY}, made<ConsolationFirstTryState>()},
        {Id::CONSOLE_AGAIN, {S::CONSOLATION_SUBSEQUENT_TRY}, made<ConsolationSubsequentTryState>()},
        {Id::TURN_TRANSITION, {}, made<ChallengeTurnTransitionState>(), Id::ITS_YOUR_TURN},
        {Id::STOPWATCH_DOWN, {S::TIME_UP}, made<ChallengeStopwatchDownState>()},
        {Id::HIGH_SCORE, {}, made<HighScoreState>(), Id::THANK_YOU},
        {Id::THANK_YOU,
         {},
         performance({.id = Performance::CHALLENGE_THANKS_ALL,
                      .onePlayer = Performance::CHALLENGE_THANKS_ONE}),
         Id::FIRST_RESOLUTION},
        {Id::FIRST_RESOLUTION,
         {},
         made<FirstCrisisResolutionAnimationState>(),
         Id::SECOND_RESOLUTION},
        {Id::SECOND_RESOLUTION, {}, made<SecondCrisisResolutionAnimationState>(), Id::GAME_OVER},
        {Id::GAME_OVER, {}, made<GameOverState>()},
        {Id::PLAY_AGAIN_DIALOG,
         {S::PLAY_AGAIN_DIALOG},
         namedDialog<PlayAgainDialogState>(F::PLAY_AGAIN_LAYOUT)},
        {Id::FALSE_CLICK_DIALOG,
         {S::FALSE_CLICK_DIALOG},
         namedDialog<FalseClickDialogState>(F::FALSE_CLICK_LAYOUT)},
        {Id::LOST_NETWORK_PLAYER_DIALOG,
         {S::LOST_NETWORK_PLAYER_DIALOG},
         namedDialog<LostNetworkPlayerDialogState>(F::LOST_NETWORK_PLAYER_LAYOUT)},
        {Id::CONFIRM_END_MULTI_PLAYER_DIALOG,
         {S::CONFIRM_END_MULTI_PLAYER_DIALOG},
         namedDialog<ConfirmEndMultiPlayerDialogState>(F::CONFIRM_END_MULTI_PLAYER_LAYOUT)},
        {Id::CONFIRM_QUIT_DIALOG,
         {S::CONFIRM_QUIT_DIALOG},
         namedDialog<ConfirmQuitDialogState>(F::CONFIRM_QUIT_LAYOUT)},
    });
}
