// Everything of one game that outlives the game states: the game screen's layout and
// question display, the podiums with the scores, the players and whose turn it is, and which
// state plays each common step of the game in this mode. The game scene makes its mode's Set
// when it opens, before the context, and deletes it after the context. The core states ask
// the Set for a step's state id and look it up in the context; no id (the mode has no such
// state) opens nothing. Stage thread only; owns its layout, question display, podiums
// and players.
#pragma once

#include "game/content/players/PlayerSet.h"
#include "game/flow/play/Podium.h"
#include "game/flow/play/SoundList.h"
#include "game/flow/play/StateTable.h"
#include "game/flow/play/SwitchablePicture.h"
#include "game/records/RecordFields.h"

#include <array>
#include <cstdint>
#include <memory>

class BaseGameScene;
class ButtonMolecule;
class EMContext;
class EMState;
class MMScriptHandle;
class Player;
class ProjectionScreen;
class QuestionDisplayMolecule;
class ScreenLayout;
class TextPopUpMolecule;
class User;
struct EMEvent;

class Set : public PlayerSet {
  public:
    static constexpr uint16_t KIND = 28;
    static constexpr int16_t MAX_PLAYERS = 4;
    static constexpr int32_t WEB_ADDRESS_SIZE = 256;
    // The event codes of the game screen's buttons, by which they are found.
    enum ButtonCode : uint16_t {
        MENU_BUTTON = 2, // leaves for the set-up scene, its value
        ENCYCLOPEDIA_BUTTON = 36,
        PLAY_AGAIN_BUTTON = 37,
        NEW_QUESTION_BUTTON = 40,
        AWARD_CABINET_BUTTON = 41,
        SKIP_AREA_BUTTON = 43,
        MAP_BUTTON = 45
    };

    // Builds the screen's layout and question display (hidden) from the edition's Set record
    // and loads the characters' base animations. The mode's constructor then makes the
    // players and the podiums.
    explicit Set(BaseGameScene* scene);
    // Tells the players to quit when they leave, ends a network game's session and connection,
    // then deletes the players and the podiums.
    virtual ~Set();

    // Every score back to 0 and player 0 to play.
    virtual void reset();
    // The answer time left (a, ms); only a mode with an answer timer shows it.
    virtual void showTime(const EMEvent& event);
    virtual void setSendQuitOnExit(bool send) { sendQuitOnExit_ = send; }
    virtual void tellPlayersPlayAgain();
    // Ends the current turn as the mode's rules say; the state that continues the game.
    virtual EMState* nextTurn() = 0;

    // The id of the state that plays the step in this mode, as the mode's state table says;
    // none when the mode has none.
    StateId stateFor(GameStep step) const;
    // The context's state table, lent while its states live (null before and after).
    void useStates(const StateTable* states) { states_ = states; }

    BaseGameScene* getOwnerScene() const { return scene_; }
    // The owner scene's open context, or null.
    EMContext* getContext() const;
    // The edition's Set record, or -1 when script 6 has no row for the edition.
    static int32_t findRecord();
    int32_t getRecord() const { return record_; }

    ScreenLayout* getLayout() const { return layout_.get(); }
    QuestionDisplayMolecule* getQuestionDisplay() const { return questionDisplay_.get(); }
    const char* getWebAddress() const { return webAddress_; }
    ButtonMolecule* getEncyclopediaButton() const { return findButton(ENCYCLOPEDIA_BUTTON); }
    ButtonMolecule* getPlayAgainButton() const { return findButton(PLAY_AGAIN_BUTTON); }
    // Shown with the play-again button when a game is over: back to the set-up.
    ButtonMolecule* getMenuButton() const;
    ButtonMolecule* getNewQuestionButton() const { return findButton(NEW_QUESTION_BUTTON); }
    // Stays hidden; its hot rectangle is where a click skips a character's performance.
    ButtonMolecule* getSkipAreaButton() const { return findButton(SKIP_AREA_BUTTON); }
    // The mode's background music; null when memory ran out.
    SoundList* getMusicList() const { return musicList_.get(); }
    SwitchablePicture* getSwitchablePicture() const { return switchablePicture_.get(); }
    // The first signed-in user's track of the game mode moved by the step (0 restarts it,
    // 1 is the next) plays and becomes the user's track.
    void playMusic(int32_t step);
    void stopMusic();
    // The switchable picture's molecule shown (state 1) or hidden (0).
    void showSwitchablePicture(bool shown);

    int16_t getPlayerCount() const { return playerCount_; }
    int16_t getCurrentPlayerIndex() const { return currentPlayer_; }
    int16_t getLocalPlayer() const { return localPlayer_; }
    // Null outside 0 to the player count - 1.
    Player* getPlayer(int32_t index) const;
    Player* getCurrentPlayer() const { return getPlayer(currentPlayer_); }
    Podium* getPodium(int32_t index) const;
    Podium* getCurrentPodium() const { return getPodium(currentPlayer_); }
    // Whose awards the award cabinet shows: on one machine the current player, else the
    // local one.
    virtual int32_t awardCabinetPlayer() const;

    // The screen position of player (or the player at screen position) index: every machine
    // of a network game shows its own player at position 0.
    int32_t seatOf(int32_t index) const;
    // The current player's turn ends; the next one, after the last the first, plays.
    void advancePlayer();
    // The player's podium shows its highlighted look, the one highlighted before its normal.
    void highlightPodium(int32_t index);
    int16_t getHighlightedPodium() const { return highlightedPodium_; }
    // No podium highlighted; the next highlight lights its podium whichever it is.
    void showPodiumsNormal();
    void resetPodiums();
    // The players with the best score, in player order.
    void findWinners();
    int16_t getWinnerCount() const { return winnerCount_; }
    // -1 outside the winners.
    int32_t getWinner(int32_t i) const;
    // Gives every player its score to keep as its user's best of the mode (true when one
    // did), then shows the first user's best and every user's best on the high-score panel.
    bool recordScores();
    // The first user's best score of the mode in the layout's first text box.
    void showBestScore();
    TextPopUpMolecule* getHighScorePanel() const;
    // The projection screen is lowered and EVENT_SCREEN_LOWERED follows; without a screen,
    // at once.
    void lowerProjectionScreen();
    ProjectionScreen* getProjectionScreen() const { return projectionScreen_.get(); }
    // Hides the question and the new-question button and shows every podium normal.
    void clearForGameOver();
    void tellPlayersQuit();
    bool getSendQuitOnExit() const { return sendQuitOnExit_; }
    // A network game made without its whole session: the user plays alone, and the game is
    // to hear that the partner is lost once it runs.
    bool isPartnerMissing() const { return partnerMissing_; }

    // What the computer players read of the question display.
    bool isQuestionDisplayReading() const override;
    int16_t getQuestionDisplayCount() const override;

    // The first signed-in user, or null.
    static User* firstUser();
    // The first signed-in user's number of players for a game against the computer or the
    // network, kept within 1 to 4 whatever the users file said.
    static int16_t playerCountOfFirstUser();

    Set(const Set&) = delete;
    Set& operator=(const Set&) = delete;

  protected:
    // The Set record's field as a 16-bit number; 0 without the field.
    uint16_t recordNumber(uint16_t field) const;
    // The script the Set record's field (its n-th occurrence) names, or -1.
    int32_t recordScript(uint16_t field, int32_t n = 0) const;
    // The projection screen the Set record's field names, if it names one.
    void makeProjectionScreen(uint16_t field);
    // One keyboard player per signed-in user (at most four), in sign-in order.
    void makeKeyboardPlayers();
    // The players of the stage's network session, in its player order: the first signed-in
    // user at the keyboard (mirrored to the session) in the session's own place, a network
    // player for each peer record; on the Internet a screen name an earlier player has already
    // is made unique. Without a whole session, the user alone, and the game hears that the
    // peer is lost.
    void makeNetworkPlayers();
    // The first signed-in user at the keyboard against computer players, up to four in all.
    void makeComputerPlayers();
    // The players of a Challenge or Competition by the play arrangement: the network
    // session's for 2 and 3, computer opponents for 4, else one per signed-in user.
    void makePlayersFor(int32_t arrangement);
    // One podium per player, player seatOf(i) at screen position i, from the Set record's
    // i-th podium row.
    void makePodiums();

  private:
    // Opens the Set record in the handle; the row of the field's first occurrence, or -1 when
    // the edition has no Set record or the record lacks the field.
    int32_t openField(MMScriptHandle& record, uint16_t field) const;
    // The layout's push or toggle button with the event code, or null.
    ButtonMolecule* findButton(uint16_t code) const;
    void makeLonePlayer(User& user);
    // The picture id of the Set record's field 9, or -1.
    int32_t remotePlayerPicture() const;
    // The network game's connection closed, a quit flushed.
    void closeConnection();
    void setPlayer(int32_t index, std::unique_ptr<Player> player);

    BaseGameScene* scene_;
    const StateTable* states_ = nullptr;
    std::unique_ptr<ScreenLayout> layout_;
    std::unique_ptr<QuestionDisplayMolecule> questionDisplay_;
    std::unique_ptr<SwitchablePicture> switchablePicture_;
    std::unique_ptr<SoundList> musicList_;
    int32_t record_ = -1;
    int16_t winnerCount_ = 0;
    std::array<int16_t, MAX_PLAYERS> winners_ = {};
    char webAddress_[WEB_ADDRESS_SIZE] = {};
    std::array<std::unique_ptr<Podium>, MAX_PLAYERS> podiums_;
    std::array<std::unique_ptr<Player>, MAX_PLAYERS> players_;
    std::unique_ptr<ProjectionScreen> projectionScreen_;
    int16_t currentPlayer_ = 0;
    int16_t playerCount_ = 0;
    int16_t localPlayer_ = -1;
    int16_t highlightedPodium_ = -1;
    bool sendQuitOnExit_ = true;
    bool networkGame_ = false;
    bool partnerMissing_ = false;
};
