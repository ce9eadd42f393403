// The network set-up states on the headless stage over the demo content: the screen by the
// play arrangement with its status, Cancel back to the choice, the failure screen with its
// computer button, late network events dropped, and the way to the game scene.
#include "game/flow/testsupport/SetupFixture.h"

#include "framework/mm/stage/MMTopEnclosure.h"
#include "game/content/players/ComputerOpponentChoice.h"
#include "game/content/text/PictureFont.h"
#include "game/content/text/PictureFontList.h"
#include "game/content/widgets/ButtonMolecule.h"
#include "game/content/widgets/TextBoxMolecule.h"
#include "game/content/widgets/TextBoxVisual.h"
#include "game/events/EMEventType.h"
#include "game/flow/setup/NetworkSetupStates.h"
#include "game/network/NetworkWrangler.h"

#include <algorithm>
#include <string>
#include <vector>

namespace setuptest {
namespace {

// Drives the network set-up states by posted events and checks three things: the state on top, the
// status text and the computer button. The fixture starts on the local network in challenge mode,
// and tests override the arrangement where they need the Internet. Its helpers read the layout
// owned by the state set that the network states share, so they work on whichever network state is
// open. Each test opens a state, feeds it events and follows it to a failure, a cancel or the game
// scene.
class NetworkSetupTest : public SetupTest {
  protected:
    void SetUp() override {
        SetupTest::SetUp();
        user().gameMode = GAME_MODE_CHALLENGE;
        user().setPlayArrangement(User::LOCAL_NETWORK);
    }
    NetworkStateSet& set() {
        // The set is fetched through the match-making state whichever state is on top; the cast
        // holds because that id belongs to a BaseNetworkState.
        return *static_cast<BaseNetworkState*>(state(NETWORK_MATCHMAKING))->getSet();
    }
    // Gives an empty string when there is no layout, text box or text, so a test looking for a
    // phrase fails its expectation instead of following a null pointer.
    std::string status() {
        TextBoxMolecule* box = nullptr;
        if (set().getLayout() == nullptr || !set().getLayout()->getFirstTextBox(box))
            return "";
        const char* text = box->getVisual()->getText();
        return text != nullptr ? text : "";
    }
    // Returns -1 for a missing layout or button, which keeps "not there" apart from the button's
    // own states: 0 while matching goes on, 1 once the failure screen offers it.
    int32_t computerButtonState() {
        ButtonMolecule* button = nullptr;
        if (set().getLayout() == nullptr ||
            !set().getLayout()->findButton(NetworkStateSet::EVENT_PLAY_COMPUTER, button))
            return -1;
        return button->getState();
    }
    // Posts the events together and lets the game thread handle them.
    void sendTogether(std::initializer_list<EMEvent> events) {
        // All events are in the queue before the first cycle runs, so a later one is already
        // waiting when an earlier one changes the state.
        for (const EMEvent& e : events)
            context().getQueue().post(e);
        cycles(3);
    }
};

TEST_F(NetworkSetupTest, CancelDuringMatchMakingGoesBackToTheChoiceWithoutASession) {
    openDialog(NETWORK_MATCHMAKING);
    EXPECT_EQ(top(), state(NETWORK_MATCHMAKING));
    EXPECT_NE(status().find("local network"), std::string::npos) << status();
    EXPECT_EQ(computerButtonState(), 0);
    // Step 2 only changes the status text; the state stays on top.
    send(EVENT_MATCHMAKING, 2);
    EXPECT_NE(status().find("Still looking"), std::string::npos) << status();
    send(EVENT_MATCHMAKING, 9); // not a step: ignored
    EXPECT_EQ(top(), state(NETWORK_MATCHMAKING));
    send(EVENT_KEY_CANCEL);
    // Cancel has to leave no session behind as well as return to the choice of players.
    EXPECT_EQ(stage->getNetworkSession(), nullptr);
    EXPECT_EQ(top(), state(CONNECTIVITY_DIALOG));
}

// The test's network.ini names no match-making service.
TEST_F(NetworkSetupTest, InternetPlayWithoutAServiceFailsAtOnceAndCancelsToTheSignIn) {
    // Replaces the local network chosen in SetUp before the dialog opens.
    user().setPlayArrangement(User::INTERNET);
    openDialog(NETWORK_MATCHMAKING);
    // No event is posted here: the failure has to come from opening the state and running a few
    // cycles.
    cycles(3);
    EXPECT_EQ(top(), state(NETWORK_SETUP_FAILED));
    EXPECT_NE(status().find("on the Internet"), std::string::npos) << status();
    send(EVENT_CANCEL);
    // Cancel returns to the dialog that led here, so Internet play goes back to the sign-in, while
    // local play goes back to the connectivity choice.
    EXPECT_EQ(top(), state(INTERNET_SIGN_IN_DIALOG));
}

TEST_F(NetworkSetupTest, AFailureOffersTheComputerWhichTakesOneOpponent) {
    openDialog(NETWORK_MATCHMAKING);
    // A late "found" queued behind the failure is dropped when the network closes.
    sendTogether({{EVENT_MATCHMAKING, 5, 0, 0}, {EVENT_MATCHMAKING, 6, 0, 0}});
    cycles(3);
    // Step 5 is the failure and step 6 the late "found". If step 6 were still acted on, the
    // failure screen would not be left on top.
    EXPECT_EQ(top(), state(NETWORK_SETUP_FAILED));
    EXPECT_NE(status().find("No game could be started"), std::string::npos) << status();
    EXPECT_EQ(computerButtonState(), 1);
    send(NetworkStateSet::EVENT_PLAY_COMPUTER);
    EXPECT_EQ(top(), state(COMPUTER_OPPONENT_DIALOG));
    // The button rewrites the user's arrangement, which SetUp had put on the local network,
    // besides opening the opponents dialog with a count of one.
    EXPECT_EQ(user().getPlayArrangement(), User::COMPUTER_OPPONENTS);
    EXPECT_EQ(ComputerOpponentChoice::get().getCount(), 1);
}

TEST_F(NetworkSetupTest, EachWayIntoTheFailureScreen) {
    // Each row names the state to open and the event that must make it fail. Only the event's type
    // and first value are sent on, and the rows leave the others at 0.
    const struct {
        const char* what;
        int32_t from;
        EMEvent event;
    } cases[] = {
        {"no partner found", NETWORK_MATCHMAKING, {EVENT_MATCHMAKING, 5, 0, 0}},
        {"connection failed", NETWORK_MAKE_CONNECTIONS, {EVENT_CONNECT_FAILED, 0, 0, 0}},
        {"peer left while records are swapped",
         NETWORK_GET_ALL_PREFS,
         {EVENT_PEER_LEFT_SETUP, 0, 0, 0}},
        {"connection lost while records are swapped",
         NETWORK_GET_ALL_PREFS,
         {EVENT_CONNECT_FAILED, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openDialog(c.from);
        send(c.event.type, c.event.a);
        EXPECT_EQ(top(), state(NETWORK_SETUP_FAILED));
        // Cancelling closes the failure screen, so the next row starts from the choice again and
        // without a session left from this one.
        send(EVENT_CANCEL);
        EXPECT_EQ(top(), state(CONNECTIVITY_DIALOG));
        EXPECT_EQ(stage->getNetworkSession(), nullptr);
    }
}

TEST_F(NetworkSetupTest, AllRecordsInLeadToTheModesSceneASecondLater) {
    openDialog(NETWORK_GET_ALL_PREFS);
    EXPECT_NE(status().find("Getting the other player ready"), std::string::npos) << status();
    send(EVENT_ALL_RECORDS);
    EXPECT_NE(status().find("Both players are ready"), std::string::npos) << status();
    // A cycle is 20 ms, so 30 of them fall short of the one-second wait and the set-up scene must
    // still be shown. The 40 that follow bring the total to 1400 ms, past the wait.
    cycles(30); // 600 ms
    EXPECT_EQ(top(), state(NETWORK_GET_ALL_PREFS));
    EXPECT_STREQ(sceneShown(), "SetupScene");
    cycles(40);
    // The scene follows the game mode that SetUp gave the user.
    EXPECT_STREQ(sceneShown(), "ChallengeScene");
}

// The screen's title is drawn whole on one line: the columns of the frame that show it span
// the width of all its text, within its box.
TEST_F(NetworkSetupTest, TheTitleIsDrawnWhole) {
    for (int32_t arrangement : {User::LOCAL_NETWORK, User::INTERNET}) {
        SCOPED_TRACE(arrangement);
        user().setPlayArrangement(arrangement);
        openDialog(NETWORK_MATCHMAKING);
        const PictureFont* titleFont = PictureFontList::current()->find("TitleText");
        TextBoxVisual* title = nullptr;
        // The title is recognised by its font among the shown text boxes, since the enclosure
        // holds the visuals of everything on the screen.
        for (MMVisual* visual : scene->getTopEnclosure()->getVisuals())
            if (auto* box = dynamic_cast<TextBoxVisual*>(visual);
                box != nullptr && box->isShown() && box->getFont() == titleFont)
                title = box;
        ASSERT_NE(title, nullptr);
        const MMRect box = title->getRectangle();
        const int32_t width = titleFont->measureText(title->getText(), -1).x;
        // A text wider than its box could not stand on one line.
        EXPECT_LE(width, box.width()) << title->getText();
        // The columns where the frame with the title differs from the frame without it.
        const auto frameOfBox = [&] {
            // The cycle lets a change of the title's state reach the frame before its pixels are
            // read.
            cycles(1);
            return harness->pixels(box);
        };
        const std::vector<uint32_t> shown = frameOfBox();
        // Hiding the title and comparing the two frames leaves just the pixels the title itself
        // drew, whatever lies behind it.
        title->setState(0);
        const std::vector<uint32_t> hidden = frameOfBox();
        title->setState(1);
        // The bounds start crossed, so a title that draws nothing fails: with a box from 100 to
        // 300 the span comes to 99 - 300 + 1 = -200.
        int32_t first = box.right, last = box.left - 1;
        for (size_t i = 0; i < shown.size(); ++i) {
            if (shown[i] == hidden[i])
                continue;
            // The pixels run row by row, so the remainder gives the column: in a box 200 wide
            // starting at 100, pixel 450 is column 50 of its row, x = 150.
            const int32_t x = box.left + int32_t(i % size_t(box.width()));
            first = std::min(first, x);
            last = std::max(last, x);
        }
        // Four columns of slack are allowed between measured and drawn width: a text measured at
        // 180 must span at least 176.
        EXPECT_GE(last - first + 1, width - 4) << title->getText();
        send(EVENT_CANCEL);
    }
}

} // namespace
} // namespace setuptest
