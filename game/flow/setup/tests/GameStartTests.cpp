// The game-start dialogs on the demo content: the mode splashes, the connectivity dialog,
// the keyboard sign-in, the Internet screen name, the computer opponents and the download
// note; the "network.ini" flags.
#include "game/flow/testsupport/SetupFixture.h"

#include "game/content/players/ComputerOpponentChoice.h"
#include "game/content/widgets/ButtonMolecule.h"
#include "game/content/widgets/OneLineTextEditMolecule.h"
#include "game/content/widgets/RadioButtonGroup.h"
#include "game/content/widgets/TextBoxMolecule.h"
#include "game/events/EMEventType.h"
#include "game/flow/setup/GameStartDialogs.h"
#include "game/network/NetworkWrangler.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

using namespace setuptest;

namespace {

// Where the keyboard sign-in labels the names of players 2, 3 and 4.
const MMRect PLAYER_LABELS[] = {{40, 96, 140, 122}, {40, 140, 140, 166}, {40, 184, 140, 210}};

// Reaches the controls of the set-up dialogs by state id. The group, field and button lookups give
// null when the layout has no such control. Each test opens its dialog first, through openDialog,
// choose or the events that lead to it, and only then looks into its layout.
class GameStartTest : public SetupTest {
  protected:
    ScreenLayout* layoutOf(int32_t id) {
        // The cast is unchecked, so the id must name a state whose class derives from
        // BaseSetupDialogState.
        return static_cast<BaseSetupDialogState*>(state(id))->getLayout();
    }
    RadioButtonGroup* group(int32_t dialog, uint16_t code) {
        RadioButtonGroup* found = nullptr;
        return layoutOf(dialog)->findRadioGroup(code, found) ? found : nullptr;
    }
    OneLineTextEditMolecule* field(int32_t id) {
        OneLineTextEditMolecule* found = nullptr;
        return layoutOf(KEYBOARD_SIGN_IN_DIALOG)->findEditField(id, found) ? found : nullptr;
    }
    // The button is found by event and value together: the character number is the value it
    // carries with EVENT_OPPONENT_TOGGLE.
    ButtonMolecule* opponent(int32_t character) {
        ButtonMolecule* found = nullptr;
        return layoutOf(COMPUTER_OPPONENT_DIALOG)
                       ->findButtonWithValue(EVENT_OPPONENT_TOGGLE, uint32_t(character), found)
                   ? found
                   : nullptr;
    }
    // Play arrangement and player count chosen in the connectivity dialog, then OK.
    void choose(int32_t players, int32_t arrangement) {
        openDialog(CONNECTIVITY_DIALOG);
        // The arrangement is chosen before the player count because it decides which counts are
        // enabled. selectValue takes the value a button stands for, while select, used in the
        // tests below, takes its position in the group.
        group(CONNECTIVITY_DIALOG, ConnectivityDialogState::ARRANGEMENT_GROUP)
            ->selectValue(arrangement);
        group(CONNECTIVITY_DIALOG, ConnectivityDialogState::PLAYER_COUNT_GROUP)
            ->selectValue(players);
        send(EVENT_OK);
    }
};

TEST_F(GameStartTest, EachSplashPlaysItsModeOrOpensTheConnectivityDialog) {
    send(EVENT_KEY_ACCEPT); // Traditional
    send(EVENT_PLAY);
    EXPECT_STREQ(sceneShown(), "TraditionalScene");
}

TEST_F(GameStartTest, CompetitionPlayChoosesOneComputerOpponentOfTheSix) {
    // Set before the accept event, which opens the splash of the mode the user has at that moment.
    user().gameMode = GAME_MODE_COMPETITION;
    send(EVENT_KEY_ACCEPT);
    send(EVENT_OPTIONS);
    EXPECT_EQ(top(), state(CONNECTIVITY_DIALOG));
    send(EVENT_KEY_CANCEL); // back to the splash, on the same level
    EXPECT_EQ(top(), state(COMPETITION_SPLASH_DIALOG));
    EXPECT_EQ(levelOf(COMPETITION_SPLASH_DIALOG), 1);
    send(EVENT_PLAY);
    // Play on the splash bypasses the connectivity dialog, so it has to fill in the whole choice
    // itself: one opponent wanted and one chosen, and a player count of 2, the user and that
    // opponent.
    const ComputerOpponentChoice& choice = ComputerOpponentChoice::get();
    EXPECT_EQ(choice.getCount(), 1);
    EXPECT_EQ(choice.countChosen(), 1);
    EXPECT_EQ(user().getPlayArrangement(), User::COMPUTER_OPPONENTS);
    EXPECT_EQ(user().playerCount, 2);
    EXPECT_STREQ(sceneShown(), "CompetitionScene");
}

TEST_F(GameStartTest, TheConnectivityDialogOffersNetworkPlayForTwoPlayers) {
    // The arrangement and the count are stored before the dialog opens because it takes its first
    // selection from the user: Internet comes up as position 2.
    user().gameMode = GAME_MODE_CHALLENGE;
    user().setPlayArrangement(User::INTERNET);
    user().playerCount = 2;
    users().setInternetAllowed(true);
    openDialog(CONNECTIVITY_DIALOG);
    RadioButtonGroup* ways = group(CONNECTIVITY_DIALOG, ConnectivityDialogState::ARRANGEMENT_GROUP);
    EXPECT_TRUE(ways->getVisual(1)->isEnabled()); // local network
    EXPECT_TRUE(ways->getVisual(2)->isEnabled()); // Internet
    EXPECT_EQ(ways->getSelected(), 2);
    TextBoxMolecule* note = nullptr;
    ASSERT_TRUE(
        layoutOf(CONNECTIVITY_DIALOG)->findTextBox(ConnectivityDialogState::NETWORK_NOTE, note));
    // State 0 means hidden: with both network ways on offer there is nothing to note.
    EXPECT_EQ(note->getState(), 0);
    // A network arrangement takes two players at most.
    RadioButtonGroup* counts =
        group(CONNECTIVITY_DIALOG, ConnectivityDialogState::PLAYER_COUNT_GROUP);
    // Positions count from 0, so 2 and 3 stand for three and four players. The update is called
    // directly after the selection, and it must also leave the selected count at one or two
    // players.
    ways->select(1);
    static_cast<ConnectivityDialogState*>(top())->updatePlayerCountButtons();
    EXPECT_FALSE(counts->getVisual(2)->isEnabled());
    EXPECT_FALSE(counts->getVisual(3)->isEnabled());
    EXPECT_LT(counts->getSelected(), 2);
    send(EVENT_OK);
    EXPECT_EQ(top(), state(NETWORK_MATCHMAKING));
    send(EVENT_CANCEL);
    EXPECT_EQ(top(), state(CONNECTIVITY_DIALOG));
}

// The players chosen for a network game, less this machine's, are the peers the connection
// manager makes the session for; a network game has one at least.
TEST_F(GameStartTest, TheConnectivityDialogGivesTheConnectionManagerItsPeers) {
    user().gameMode = GAME_MODE_COMPETITION;
    users().setInternetAllowed(true);
    NetworkWrangler& wrangler = *stage->getNetworkWrangler();
    // The peers are the players less one, but at least one: 2 players give 2 - 1 = 1, and 1 player
    // gives 0, raised to 1. The user's own player count keeps the number chosen, even when that is
    // 1.
    for (auto [players, arrangement] : {std::pair{2, User::LOCAL_NETWORK}, {1, User::INTERNET}}) {
        // A value neither case can produce, so that a count left from before cannot pass for the
        // dialog's own.
        wrangler.setPeerCount(3);
        choose(players, arrangement);
        EXPECT_EQ(wrangler.getPeerCount(), 1) << players;
        EXPECT_EQ(user().playerCount, players);
        send(EVENT_CANCEL); // back from the match-making or the screen names
    }
}

// A network.ini that turns both ways off leads to the download note instead.
TEST_F(GameStartTest, NetworkPlayTurnedOffShowsTheDownloadNote) {
    TempFolder folder;
    folder.write("network.ini", "Internet=0\r\nLAN=0\r\n");
    // Copied into a string because the setenv below may invalidate what getenv returned. The
    // fixture must have set the variable, as a string cannot be made from null. The checks up to
    // the restoring setenv are all EXPECT, since a failed ASSERT would return and leave the
    // variable pointing into the removed folder.
    const std::string ini = std::getenv("ZENTRIVO_NETWORK_INI");
    setenv("ZENTRIVO_NETWORK_INI", folder.file("network.ini").c_str(), 1);
    user().gameMode = GAME_MODE_CHALLENGE;
    user().setPlayArrangement(User::LOCAL_NETWORK);
    user().playerCount = 2;
    openDialog(CONNECTIVITY_DIALOG);
    send(EVENT_OK);
    EXPECT_EQ(top(), state(DOWNLOAD_PATCH_DIALOG));
    users().setInternetAllowed(false);
    send(EVENT_KEY_ACCEPT); // Return opens no browser without the Internet permission
    EXPECT_TRUE(browser.opened.empty());
    EXPECT_EQ(top(), state(CONNECTIVITY_DIALOG));
    // Local network is selected again so that OK leads to the download note a second time, now
    // with the permission given.
    group(CONNECTIVITY_DIALOG, ConnectivityDialogState::ARRANGEMENT_GROUP)->select(1);
    send(EVENT_OK);
    users().setInternetAllowed(true);
    send(EVENT_DOWNLOAD);
    // The whole list is compared, so the page must have been opened exactly once in the test.
    EXPECT_EQ(browser.opened, std::vector<std::string>{"https://zentrivo.example/update"});
    setenv("ZENTRIVO_NETWORK_INI", ini.c_str(), 1);
}

TEST_F(GameStartTest, ThreePlayersOnThisMachineSignInTheDefaultNameTwice) {
    user().gameMode = GAME_MODE_CHALLENGE;
    choose(3, User::THIS_MACHINE);
    ASSERT_EQ(top(), state(KEYBOARD_SIGN_IN_DIALOG));
    // The host is already signed in and needs no field, so three players use fields 5 and 6 for
    // players 2 and 3.
    EXPECT_EQ(field(5)->getState(), 1);
    EXPECT_EQ(field(6)->getState(), 1);
    EXPECT_EQ(field(7)->getState(), 0);
    EXPECT_TRUE(field(5)->isActive());
    send(EVENT_KEY_NEXT_FIELD);
    EXPECT_TRUE(field(6)->isActive());
    send(EVENT_KEY_NEXT_FIELD); // field 7 is hidden
    EXPECT_TRUE(field(5)->isActive());
    send(EVENT_OK);
    ASSERT_EQ(users().signedInCount(), 3);
    // Index 0 is the host. Both fields are left as they came up, so the same name is signed in
    // twice: the first keeps it, and the second gets a different name that still begins with it.
    EXPECT_STREQ(users().getSignedInUser(1)->getName(), users().defaultPlayerName());
    EXPECT_STRNE(users().getSignedInUser(2)->getName(), users().defaultPlayerName());
    EXPECT_EQ(std::strncmp(users().getSignedInUser(2)->getName(), users().defaultPlayerName(),
                           std::strlen(users().defaultPlayerName())),
              0);
    EXPECT_STREQ(sceneShown(), "ChallengeScene");
}

TEST_F(GameStartTest, OnePlayerOnThisMachineGoesStraightToTheGameAlone) {
    user().gameMode = GAME_MODE_COMPETITION;
    choose(1, User::THIS_MACHINE);
    // The keyboard sign-in is still entered for one player, but with its first field hidden;
    // Return then starts the game with the host alone.
    EXPECT_EQ(field(5)->getState(), 0);
    send(EVENT_KEY_ACCEPT);
    EXPECT_EQ(users().signedInCount(), 1);
    EXPECT_STREQ(sceneShown(), "CompetitionScene");
}

TEST_F(GameStartTest, TheKeyboardSignInShowsOnlyThePlacesInUse) {
    // The count includes the host, so 2 leaves one field in use. It is set before the dialog
    // opens, which reads it to decide what to show.
    GameStartChoice::get().keyboardPlayers = 2;
    openDialog(KEYBOARD_SIGN_IN_DIALOG);
    EXPECT_EQ(field(5)->getState(), 1);
    // A single colour in the rectangle means bare background, and more than one means that the
    // label is drawn.
    EXPECT_GT(coloursIn(PLAYER_LABELS[0]), 1u);
    // The index runs over the labels: 1 and 2 are players 3 and 4, with fields 6 and 7.
    for (int32_t player : {1, 2}) {
        EXPECT_EQ(field(5 + player)->getState(), 0) << player;
        EXPECT_EQ(coloursIn(PLAYER_LABELS[player]), 1u)
            << "player " << player + 2 << "'s label stands without its field";
    }
}

TEST_F(GameStartTest, TheKeyboardSignInNeverTakesMorePlayersThanThereArePlaces) {
    // Nine players would need eight fields besides the host, but the dialog has three, so the
    // number is held to those.
    GameStartChoice::get().keyboardPlayers = 9;
    openDialog(KEYBOARD_SIGN_IN_DIALOG);
    for (int32_t id : {5, 6, 7})
        EXPECT_EQ(field(id)->getState(), 1) << id;
    // The focus starts in field 5, so the third step wraps round to it.
    for (int32_t next : {6, 7, 5}) {
        send(EVENT_KEY_NEXT_FIELD);
        EXPECT_TRUE(field(next)->isActive()) << next;
    }
    field(5)->setText("Bo");
    // The spaces around the name are trimmed before it is signed in. Field 7 is left untouched and
    // still yields a player, which brings the count to the maximum.
    field(6)->setText("  Cy  ");
    send(EVENT_OK);
    ASSERT_EQ(users().signedInCount(), UserList::kMaxSignedIn);
    EXPECT_STREQ(users().getSignedInUser(1)->getName(), "Bo");
    EXPECT_STREQ(users().getSignedInUser(2)->getName(), "Cy");
    for (int32_t i = 1; i < UserList::kMaxSignedIn; ++i)
        EXPECT_EQ(users().getSignedInUser(i)->getCurrentPack(), packs->getDefaultPackId());
}

TEST_F(GameStartTest, ComputerOpponentsInChallengeNeverOfferTheHostAndTheLastChoiceStarts) {
    user().gameMode = GAME_MODE_CHALLENGE;
    choose(3, User::COMPUTER_OPPONENTS);
    ASSERT_EQ(top(), state(COMPUTER_OPPONENT_DIALOG));
    auto* dialog = static_cast<ComputerOpponentDialogState*>(top());
    // Three players less the user leave two opponents to choose.
    EXPECT_EQ(dialog->getToChoose(), 2);
    EXPECT_EQ(opponent(2)->getState(), 0);
    // Character 2 is this mode's host and its button is hidden; the other values lie outside the
    // six characters, 0 to 5. None of them may change the number left to choose.
    for (int32_t outside : {2, 6, -1, 27})
        send(EVENT_OPPONENT_TOGGLE, outside);
    EXPECT_EQ(dialog->getToChoose(), 2);
    send(EVENT_OPPONENT_TOGGLE, 4);
    send(EVENT_OPPONENT_TOGGLE, 4); // unchosen again
    EXPECT_EQ(dialog->getToChoose(), 2);
    send(EVENT_OPPONENT_TOGGLE, 0);
    TextBoxMolecule* count = nullptr;
    ASSERT_TRUE(layoutOf(COMPUTER_OPPONENT_DIALOG)->getFirstTextBox(count));
    EXPECT_STREQ(count->getVisual()->getText(), "Choose 1 opponent.");
    // The second opponent brings the number left to 0, which starts the game without an OK.
    send(EVENT_OPPONENT_TOGGLE, 5);
    EXPECT_TRUE(ComputerOpponentChoice::get().isChosen(0));
    EXPECT_TRUE(ComputerOpponentChoice::get().isChosen(5));
    EXPECT_STREQ(sceneShown(), "ChallengeScene");
}

TEST_F(GameStartTest, OnePlayerAgainstTheComputerStillChoosesOneOpponent) {
    user().gameMode = GAME_MODE_COMPETITION;
    choose(1, User::COMPUTER_OPPONENTS);
    ASSERT_EQ(top(), state(COMPUTER_OPPONENT_DIALOG));
    // One player less the user would leave 0 to choose; the dialog asks for at least one.
    EXPECT_EQ(static_cast<ComputerOpponentDialogState*>(top())->getToChoose(), 1);
    // Character 2 is refused in Challenge, where it is the host, but can be chosen in Competition.
    send(EVENT_OPPONENT_TOGGLE, 2);
    EXPECT_EQ(ComputerOpponentChoice::get().countChosen(), 1);
    EXPECT_STREQ(sceneShown(), "CompetitionScene");
}

TEST_F(GameStartTest, TheScreenNameIsOneOfTheNamesOffered) {
    user().screenNameIndex = 3;
    openDialog(INTERNET_SIGN_IN_DIALOG);
    // The sixteen names have indexes 0 to 15. A row outside them leaves the stored index alone,
    // and 15 is the last one accepted.
    for (int32_t outside : {16, -1, 70000})
        send(EVENT_USER_ROW, outside);
    EXPECT_EQ(user().screenNameIndex, 3);
    send(EVENT_USER_ROW, 15);
    EXPECT_EQ(user().screenNameIndex, 15);
    send(EVENT_KEY_CANCEL);
    EXPECT_EQ(top(), state(CONNECTIVITY_DIALOG));
}

TEST(NetworkFlags, ReadFromTheByteAfterEachEqualsSign) {
    // The names before the equals signs do not matter: the first value read is the Internet flag
    // and the second the local network flag. The digits 1, 7 and 9 turn a flag on; 0, a letter or
    // a space turns it off, so "A= 1" gives false although a 1 follows. A flag whose value is
    // never reached stays on, as both do for the empty text.
    const struct {
        const char* text;
        bool internet, local;
    } cases[] = {
        {"Internet=1\r\nLAN=0\r\n", true, false},
        {"Internet=0\r\n", false, true}, // reading ends after the line breaks
        {"A=1\r\n=B=0", true, false},    // the byte after the break is passed over
        {"A=7\nB=x", true, false},
        {"A= 1\nB=9", false, true},
        {"", true, true},
        {"A=", true, true},
    };
    for (const auto& c : cases) {
        const NetworkFlags flags = parseNetworkFlags(c.text);
        EXPECT_EQ(flags.internet, c.internet) << c.text;
        EXPECT_EQ(flags.localNetwork, c.local) << c.text;
    }
}

} // namespace
