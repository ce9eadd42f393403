// The in-game dialogs, drawn by a screen layout above everything the game screen shows when
// they open, and pushed above the game state: confirm quit, the encyclopedia offer, play again, a
// lost network player, the end of a multi-player game, a false click and the award cabinet. While
// one is open the game below is frozen (performances, idle animations, the scenery's ambient
// animation and the music stop); when it closes they resume, and the state below hears
// EVENT_PERFORMANCE_CUT and EVENT_DIALOG_CLOSED, and a question display that had the keyboard focus
// takes it back from the dialog's click catcher, so typed answers count again. Events a dialog does
// not handle go the usual way: navigation keys are dropped, notifications reach the game state
// below. Registered by the mode's context for the whole game; stage thread only.
#pragma once

#include "framework/uu/WebPageOpener.h"
#include "game/flow/play/CoreGameState.h"

#include <memory>
#include <vector>

class MMPictureReference;
class QuestionDisplayMolecule;
class ScreenLayout;
class ScrollingListMolecule;

class DialogGameState : public BaseGameState {
  public:
    DialogGameState(BaseGameScene* scene, uint32_t layoutScriptId);
    ~DialogGameState() override;
    void enter() override;
    void exit() override;

    ScreenLayout* getDialogLayout() const { return layout_.get(); }

  private:
    // One above the highest layer of the scene's visuals, the states' click catchers among
    // them: the dialog lies above everything the game screen shows when it opens, and takes
    // the clicks.
    int32_t layerAboveTheScreen() const;
    QuestionDisplayMolecule* questionDisplay() const;

    uint32_t layoutScriptId_;
    std::unique_ptr<ScreenLayout> layout_;
    bool ambientWasRunning_ = false;
    bool displayHadFocus_ = false; // the Set's question display, when the dialog opened
};

// Yes or the accept key leaves through the credits, telling the players to quit; No or
// Escape closes.
class ConfirmQuitDialogState : public DialogGameState {
  public:
    using DialogGameState::DialogGameState;
    void handleEvent(const EMEvent& event) override;
};

// OK or the accept key opens the Set's web address in the browser and closes; Cancel or
// Escape closes.
class AtlasineDialogState : public DialogGameState {
  public:
    AtlasineDialogState(BaseGameScene* scene, uint32_t layoutScriptId);
    void handleEvent(const EMEvent& event) override;

  private:
    WebPageOpener opener_;
};

// Yes tells the peers this machine plays again, agrees for the local player (77) and
// closes; No leaves for the set-up, telling the players to quit.
class PlayAgainDialogState : public DialogGameState {
  public:
    using DialogGameState::DialogGameState;
    void handleEvent(const EMEvent& event) override;
};

// OK leaves for the set-up.
class LostNetworkPlayerDialogState : public DialogGameState {
  public:
    using DialogGameState::DialogGameState;
    void handleEvent(const EMEvent& event) override;
};

// OK leaves for the set-up; Cancel closes.
class ConfirmEndMultiPlayerDialogState : public DialogGameState {
  public:
    using DialogGameState::DialogGameState;
    void handleEvent(const EMEvent& event) override;
};

// OK closes.
class FalseClickDialogState : public DialogGameState {
  public:
    using DialogGameState::DialogGameState;
    void handleEvent(const EMEvent& event) override;
};

// The awards of the Set's award-cabinet player: first the arrival pictures of the
// destinations reached, then the prizes won, one row each; choosing a row (5, the row's
// value) prints its picture on the default printer and the dialog stays open; OK closes.
class AwardCabinetDialogState : public DialogGameState {
  public:
    // The list's id in the dialog layout, the code its rows post.
    static constexpr uint16_t AWARD_LIST = 5;

    using DialogGameState::DialogGameState;
    void enter() override;
    void exit() override;
    void handleEvent(const EMEvent& event) override;

    // The picture each row prints, in row order.
    const std::vector<int32_t>& getPictures() const { return pictures_; }
    // The dialog layout's list 5 while open, or null.
    ScrollingListMolecule* getAwardList() const { return list_; }

  protected:
    virtual void print(const MMPictureReference& picture);

  private:
    // A row of the list shows the picture; choosing it prints the other.
    void addRow(const MMPictureReference& shown, const MMPictureReference& printed);

    std::vector<int32_t> pictures_;
    ScrollingListMolecule* list_ = nullptr; // the dialog layout's
};
