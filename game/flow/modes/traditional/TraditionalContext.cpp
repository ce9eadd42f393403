/*
 * Fills the context with the Traditional mode's states while it is being constructed. The
 * constructor makes each play state for the same scene and hands it to registerState with its id,
 * then calls registerDialogs for the dialogs that depend on the mode script. Apart from the
 * start-up state, which is told to go on to INTRO, no state gets its successor here, so the order
 * of these calls is not the order of play.
 */
#include "game/flow/modes/traditional/TraditionalContext.h"

#include "framework/mm/stage/MMMolecule.h"
#include "game/events/Timer.h"
#include "game/flow/modes/traditional/JourneyStates.h"
#include "game/flow/modes/traditional/TraditionalSet.h"
#include "game/flow/modes/traditional/TraditionalStates.h"
#include "game/flow/play/BaseGameScene.h"
#include "game/flow/play/CoreGameStates.h"
#include "game/flow/play/DialogGameStates.h"

TraditionalContext::TraditionalContext(BaseGameScene* scene) : BaseGameContext(scene) {
    using Id = TraditionalSet::StateId;
    registerState(new StartUpState(scene, Id::INTRO), Id::START_UP);
    registerState(new TraditionalIntroState(scene), Id::INTRO);
    registerState(new LowerScreenState(scene), Id::LOWER_SCREEN);
    registerState(new GenerateQuestionAndPauseState(scene), Id::GENERATE);
    // The first try needs the mode's own class because its right answers feed the count that
    // decides on a bonus round. The subsequent try below can be the general class, as a right
    // answer there does not count towards a perfect round.
    registerState(new TraditionalAnswerNormalQuestionFirstTryState(scene), Id::ANSWER_FIRST);
    registerState(new AnswerQuestionSubsequentTryState(scene), Id::ANSWER_AGAIN);
    registerState(new PauseAfterSelectionState(scene), Id::PAUSE);
    registerState(new RevealState(scene), Id::REVEAL);
    registerState(new ExplanationState(scene), Id::EXPLANATION);
    registerState(new ConsolationFirstTryState(scene), Id::CONSOLE_FIRST);
    registerState(new ConsolationSubsequentTryState(scene), Id::CONSOLE_AGAIN);
    registerState(new TraditionalBonusRoundIntroState(scene), Id::BONUS_INTRO);
    registerState(new TraditionalGenerateBonusQuestionAndPauseState(scene), Id::BONUS_GENERATE);
    registerState(new TraditionalAnswerBonusQuestionFirstTryState(scene), Id::BONUS_ANSWER_FIRST);
    registerState(new TraditionalAnswerBonusQuestionSubsequentTryState(scene),
                  Id::BONUS_ANSWER_AGAIN);
    registerState(new TraditionalBonusConsolationState(scene), Id::BONUS_CONSOLATION);
    registerState(new TraditionalTessalyBonusRoundCommentState(scene), Id::BONUS_COMMENT);
    registerState(new WarpSpeedState(scene), Id::WARP_SPEED);
    registerState(new WarpRecoveryState(scene), Id::WARP_RECOVERY);
    registerState(new TraditionalMapProgressState(scene), Id::MAP_PROGRESS);
    registerState(new TraditionalTransitionToNextRoundState(scene), Id::NEXT_ROUND);
    registerState(new HighScoreState(scene), Id::HIGH_SCORE);
    registerState(new TraditionalDestinationAnimationState(scene), Id::DESTINATION);
    registerState(new GameOverState(scene), Id::GAME_OVER);
    registerState(new TraditionalMapDialogState(scene), Id::MAP_DIALOG);
    registerDialogs(scene);
}

// The in-game dialogs whose layouts the mode script names.
void TraditionalContext::registerDialogs(BaseGameScene* scene) {
    using Id = TraditionalSet::StateId;
    // A negative reference means that the script names no layout, while 0 is a valid one. The
    // check has to come before the cast: -1 as uint32_t would be 4294967295.
    if (const int32_t layout = modeScriptReference(SetFields::AWARD_CABINET_LAYOUT); layout >= 0)
        registerState(new AwardCabinetDialogState(scene, uint32_t(layout)), Id::AWARD_CABINET);
    // The three checks are independent, so a script without this layout loses only this dialog and
    // its id stays unregistered.
    if (const int32_t layout = modeScriptReference(SetFields::TRADITIONAL_CONFIRM_QUIT_LAYOUT);
        layout >= 0)
        registerState(new ConfirmQuitDialogState(scene, uint32_t(layout)), Id::CONFIRM_QUIT);
    if (const int32_t layout = modeScriptReference(SetFields::ENCYCLOPEDIA_LAYOUT); layout >= 0)
        registerState(new AtlasineDialogState(scene, uint32_t(layout)), Id::ENCYCLOPEDIA);
}
