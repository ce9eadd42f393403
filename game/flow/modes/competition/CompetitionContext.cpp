#include "game/flow/modes/competition/CompetitionContext.h"

#include "framework/mm/stage/MMMolecule.h"
#include "game/events/Timer.h"
#include "game/flow/modes/competition/CompetitionEndStates.h"
#include "game/flow/modes/competition/CompetitionSet.h"
#include "game/flow/modes/competition/CompetitionStates.h"
#include "game/flow/play/AfterAnswerStates.h"
#include "game/flow/play/BaseGameScene.h"
#include "game/flow/play/CoreGameStates.h"
#include "game/flow/play/DialogGameStates.h"
#include "game/flow/program/EditionScripts.h"

#include <memory>

namespace {

// The script reference of the mode record's field, or -1.
int32_t modeField(const BaseGameContext& context, uint16_t field) {
    return context.modeScript() >= 0
               ? fieldScriptRef(static_cast<uint32_t>(context.modeScript()), field, 0)
               : -1;
}

} // namespace

CompetitionContext::CompetitionContext(BaseGameScene* scene) : BaseGameContext(scene) {
    using Id = CompetitionSet::StateId;
    auto* vending =
        new CompetitionVendingStateSet(&getLevels(), scene, modeField(*this, SetFields::VENDING));
    setOwnedSet(std::unique_ptr<EMStateSet>(vending));
    const auto layout = [this](uint16_t field) {
        return static_cast<uint32_t>(modeField(*this, field));
    };
    registerState(new StartUpState(scene, Id::INTRO), Id::START_UP);
    registerState(new CompetitionIntroState(scene), Id::INTRO);
    registerState(new LowerScreenState(scene), Id::LOWER_SCREEN);
    registerState(new CompetitionGenerateQuestionSetAndPauseState(scene), Id::GENERATE_SET);
    registerState(new CompetitionItsYourPickState(scene), Id::ITS_YOUR_PICK);
    registerState(new CompetitionPickQuestionState(scene), Id::PICK);
    registerState(new CompetitionGoodPickState(scene), Id::GOOD_PICK);
    registerState(new CompetitionItsYourTurnState(scene), Id::ITS_YOUR_TURN);
    registerState(new CompetitionGenerateQuestionAndPauseState(scene), Id::GENERATE);
    registerState(new AnswerQuestionFirstTryState(scene), Id::ANSWER_FIRST);
    registerState(new AnswerQuestionSubsequentTryState(scene), Id::ANSWER_AGAIN);
    registerState(new PauseAfterSelectionState(scene), Id::PAUSE);
    registerState(new RevealState(scene), Id::REVEAL);
    registerState(new ExplanationState(scene), Id::EXPLANATION);
    registerState(new ConsolationFirstTryState(scene), Id::CONSOLE_FIRST);
    registerState(new ConsolationSubsequentTryState(scene), Id::CONSOLE_AGAIN);
    registerState(new CompetitionEndGameCommentaryState(scene), Id::COMMENTARY);
    registerState(new HighScoreState(scene), Id::HIGH_SCORE);
    registerState(new CompetitionSinglePlayerGetsTheRewardState(scene), Id::SINGLE_WINNER);
    registerState(new CompetitionTiedPlayersGetTheRewardState(scene), Id::TIED_WINNERS);
    EMState* driveUp = new CompetitionVanDriveUpState(scene, vending);
    EMState* driveOff = new CompetitionVanDriveOffState(scene, vending);
    EMState* vending1 = new CompetitionVendingState1(scene, vending);
    EMState* vending2 = new CompetitionVendingState2(scene, vending);
    registerState(driveUp, Id::VAN_DRIVE_UP);
    registerState(driveOff, Id::VAN_DRIVE_OFF);
    registerState(vending1, Id::VENDING_1);
    registerState(vending2, Id::VENDING_2);
    registerState(new GameOverState(scene), Id::GAME_OVER);
    registerState(new PlayAgainDialogState(scene, layout(SetFields::PLAY_AGAIN_LAYOUT)),
                  Id::PLAY_AGAIN_DIALOG);
    registerState(new FalseClickDialogState(scene, layout(SetFields::FALSE_CLICK_LAYOUT)),
                  Id::FALSE_CLICK_DIALOG);
    registerState(
        new LostNetworkPlayerDialogState(scene, layout(SetFields::LOST_NETWORK_PLAYER_LAYOUT)),
        Id::LOST_PLAYER_DIALOG);
    registerState(new ConfirmEndMultiPlayerDialogState(
                      scene, layout(SetFields::CONFIRM_END_MULTI_PLAYER_LAYOUT)),
                  Id::END_MULTI_PLAYER_DIALOG);
    registerState(new ConfirmQuitDialogState(scene, layout(SetFields::CONFIRM_QUIT_LAYOUT)),
                  Id::CONFIRM_QUIT_DIALOG);
    registerState(new AwardCabinetDialogState(scene, layout(SetFields::AWARD_CABINET_LAYOUT)),
                  Id::AWARD_CABINET_DIALOG);
    for (EMState* member : {driveUp, driveOff, vending1, vending2})
        vending->addState(member);
}
