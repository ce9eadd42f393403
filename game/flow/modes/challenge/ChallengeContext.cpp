/*
 * Fills the context with the Challenge's states, each registered under its ChallengeSet::StateId.
 * The constructor registers the fixed states without condition, then leaves the dialogs to
 * registerDialogs(), which adds only those for which the mode script gives a layout. The set of
 * registered ids can therefore differ from one script to another.
 */
#include "game/flow/modes/challenge/ChallengeContext.h"

#include "framework/mm/stage/MMVisualMolecule.h"
#include "game/events/Timer.h"
#include "game/flow/modes/challenge/ChallengeSet.h"
#include "game/flow/modes/challenge/ChallengeStates.h"
#include "game/flow/modes/challenge/CrisisStates.h"
#include "game/flow/play/AfterAnswerStates.h"
#include "game/flow/play/BaseGameScene.h"
#include "game/flow/play/CoreGameStates.h"
#include "game/flow/play/DialogGameStates.h"

ChallengeContext::ChallengeContext(BaseGameScene* scene) : BaseGameContext(scene) {
    using Id = ChallengeSet::StateId;
    // Unlike the states below, this one is also handed the id of another state, CRISIS_ANNOUNCE;
    // the id it is registered under is the second argument of registerState.
    registerState(new StartUpState(scene, Id::CRISIS_ANNOUNCE), Id::START_UP);
    registerState(new ChallengeCrisisAnnounceState(scene), Id::CRISIS_ANNOUNCE);
    registerState(new ChallengeLongIntroState(scene), Id::LONG_INTRO);
    registerState(new ChallengeLongCrisisConfirmState(scene), Id::LONG_CRISIS_CONFIRM);
    registerState(new ChallengeLongInstructionState(scene), Id::LONG_INSTRUCTION);
    registerState(new ChallengeShortIntroState(scene), Id::SHORT_INTRO);
    registerState(new LowerScreenState(scene), Id::LOWER_SCREEN);
    registerState(new ChallengeItsYourTurnState(scene), Id::ITS_YOUR_TURN);
    registerState(new ChallengeAIPlayerReadyState(scene), Id::AI_PLAYER_READY);
    registerState(new ChallengeTessalyRaisesArmState(scene), Id::RAISES_ARM);
    registerState(new ChallengeYouveGot60State(scene), Id::YOUVE_GOT_60);
    registerState(new ChallengeGoState(scene), Id::GO);
    registerState(new ChallengeGenerateQuestionAndPauseState(scene), Id::GENERATE);
    registerState(new ChallengeAnswerQuestionFirstTryState(scene), Id::ANSWER_FIRST);
    registerState(new ChallengeAnswerQuestionSubsequentTryState(scene), Id::ANSWER_AGAIN);
    registerState(new PauseAfterSelectionState(scene), Id::PAUSE);
    registerState(new RevealState(scene), Id::REVEAL);
    registerState(new ExplanationState(scene), Id::EXPLANATION);
    registerState(new ConsolationFirstTryState(scene), Id::CONSOLE_FIRST);
    registerState(new ConsolationSubsequentTryState(scene), Id::CONSOLE_AGAIN);
    registerState(new ChallengeTurnTransitionState(scene), Id::TURN_TRANSITION);
    registerState(new ChallengeStopwatchDownState(scene), Id::STOPWATCH_DOWN);
    registerState(new HighScoreState(scene), Id::HIGH_SCORE);
    registerState(new ChallengeEndGameThankYouState(scene), Id::THANK_YOU);
    registerState(new FirstCrisisResolutionAnimationState(scene), Id::FIRST_RESOLUTION);
    registerState(new SecondCrisisResolutionAnimationState(scene), Id::SECOND_RESOLUTION);
    registerState(new GameOverState(scene), Id::GAME_OVER);
    // The script is read through the base class, which is fully built by the time this body runs.
    registerDialogs(scene);
}

// A dialog without a layout gets no state here, so its id stays without one from this class.
void ChallengeContext::registerDialogs(BaseGameScene* scene) {
    using Id = ChallengeSet::StateId;
    // Takes a factory, not a finished state, so nothing is allocated for a dialog that is left
    // out. The parameter is auto because each lambda has its own type and returns a different
    // dialog class.
    auto add = [&](uint16_t field, int32_t id, auto make) {
        // The sign is tested before the conversion: -1 as uint32_t would be 4294967295 and pass
        // for a layout. 0 is accepted as a valid reference.
        if (const int32_t layout = modeScriptReference(field); layout >= 0)
            registerState(make(uint32_t(layout)), id);
    };
    // The lambdas capture by reference, which holds because add() calls them at once and keeps
    // none.
    add(SetFields::PLAY_AGAIN_LAYOUT, Id::PLAY_AGAIN_DIALOG,
        [&](uint32_t layout) { return new PlayAgainDialogState(scene, layout); });
    add(SetFields::FALSE_CLICK_LAYOUT, Id::FALSE_CLICK_DIALOG,
        [&](uint32_t layout) { return new FalseClickDialogState(scene, layout); });
    add(SetFields::LOST_NETWORK_PLAYER_LAYOUT, Id::LOST_NETWORK_PLAYER_DIALOG,
        [&](uint32_t layout) { return new LostNetworkPlayerDialogState(scene, layout); });
    add(SetFields::CONFIRM_END_MULTI_PLAYER_LAYOUT, Id::CONFIRM_END_MULTI_PLAYER_DIALOG,
        [&](uint32_t layout) { return new ConfirmEndMultiPlayerDialogState(scene, layout); });
    add(SetFields::CONFIRM_QUIT_LAYOUT, Id::CONFIRM_QUIT_DIALOG,
        [&](uint32_t layout) { return new ConfirmQuitDialogState(scene, layout); });
}
