// The sign-in scene in the whole game on the headless display, reached from the intro by
// clicks or keys: a new player signs in by a typed name and watches the introduction, a returning
// one picks the name from the list and goes straight to the set-up, a user is deleted after Yes,
// and Escape with Yes leaves through the credits; accented letters typed reach the users file;
// the users file keeps what happened.
#include "game/content/widgets/ButtonMolecule.h"
#include "game/content/widgets/OneLineTextEditMolecule.h"
#include "game/content/widgets/TextBoxVisual.h"
#include "game/events/StageWorld.h"
#include "game/flow/program/ScreenLayout.h"
#include "game/flow/setup/SignInScene.h"
#include "game/flow/setup/SignInStates.h"
#include "game/flow/testsupport/WholeGameRun.h"

using namespace gamerun;

namespace {

// The list's rows are 30 high from (30, 130); the delete button lies at (440, 310); a
// dialog's panel covers (290, 220), which shows the screen's backdrop without one.
constexpr int32_t ROW_X = 140, FIRST_ROW_Y = 145, ROW_HEIGHT = 30;
constexpr int32_t DIALOG_X = 290, DIALOG_Y = 220;
constexpr uint32_t DIALOG = 0xFFF8E0;

class SignInTest : public GameRunTest {
  protected:
    void SetUp() override {
        GameRunTest::SetUp();
        copyContent(programFolder);
        installScene<SignInScene>(Stage::SIGN_IN_SCENE);
    }
    // A users file of the names, as earlier runs left it.
    void writeUsers(const std::vector<const char*>& users) {
        std::unique_ptr<MMScriptLoader> scripts(
            MMOpenScriptFile(UUPath((programFolder + "/").c_str()), names[0].c_str()));
        GameWide::editionIndex = 2;
        StageWorld world(1); // a new user draws a screen name
        UserList list;
        for (const char* name : users)
            list.getUserAt(list.insertSorted(std::make_unique<User>(name)))->newUser = 0;
    }
    void clickRow(HWND window, int32_t row) {
        click(window, ROW_X, FIRST_ROW_Y + row * ROW_HEIGHT);
    }
    // Return signs the typed name in as a new player, whose introduction a click skips to the
    // set-up; Escape there leaves through the credits.
    void signInTheNewPlayerAndQuit(HWND window) {
        press(window, KEY_RETURN);
        if (!waitForColour(window, WELCOME, "the new player's introduction"))
            return;
        click(window, 320, 240);
        if (!waitForColour(window, LATER, "the set-up scene"))
            return;
        press(window, KEY_ESCAPE);
        quitThroughTheCredits(window);
    }
    // Escape, then Yes in the confirm-quit dialog, then the credits end the game.
    void quit(HWND window) {
        press(window, KEY_ESCAPE);
        if (!waitForColour(window, DIALOG, "the confirm-quit dialog", DIALOG_X, DIALOG_Y))
            return;
        press(window, KEY_RETURN);
        quitThroughTheCredits(window);
    }
};

TEST_F(SignInTest, ANewPlayerTypesANameWatchesTheIntroductionAndReachesTheSetUp) {
    const int result = runGame([&](HWND window) {
        // Clicks skip the intro's splash and introduction as keys do.
        if (!waitForColour(window, SPLASH_SKY, "the splash"))
            return;
        click(window, 320, 240);
        if (!waitForColour(window, INTRODUCTION, "the introduction"))
            return;
        click(window, 320, 240);
        if (!waitForColour(window, SIGN_IN, "the sign-in screen"))
            return;
        settle(); // the name field takes the focus as the state begins
        InjectText(window, "  Robin  ");
        settle();
        signInTheNewPlayerAndQuit(window);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(savedUsers(), (std::vector<std::string>{"Robin"}));
}

TEST_F(SignInTest, TheIntroductionOfANewPlayerRunsToItsEndAndGoesOnToTheSetUp) {
    const int result = runGame([&](HWND window) {
        if (!skipIntro(window) || !waitForColour(window, SIGN_IN, "the sign-in screen"))
            return;
        press(window, KEY_RETURN); // the default player's name, a new user
        if (!waitForColour(window, WELCOME, "the new player's introduction"))
            return;
        if (!waitForColour(window, LATER, "the set-up scene"))
            return;
        press(window, KEY_ESCAPE);
        quitThroughTheCredits(window);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(savedUsers(), (std::vector<std::string>{"Player"}));
}

TEST_F(SignInTest, AReturningPlayerChosenInTheListGoesStraightToTheSetUp) {
    writeUsers({"Robin", "Sam"});
    const int result = runGame([&](HWND window) {
        if (!skipIntro(window) || !waitForColour(window, SIGN_IN, "the sign-in screen"))
            return;
        clickRow(window, 1);
        press(window, KEY_RETURN);
        if (!waitForColour(window, LATER, "the set-up scene", 5, 5, WELCOME))
            return;
        press(window, KEY_ESCAPE);
        quitThroughTheCredits(window);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(savedUsers(), (std::vector<std::string>{"Robin", "Sam"}));
}

TEST_F(SignInTest, AUserIsDeletedOnlyAfterYesAndEscapeWithYesLeavesThroughTheCredits) {
    writeUsers({"Ada", "Robin", "Sam"});
    const int result = runGame([&](HWND window) {
        if (!skipIntro(window) || !waitForColour(window, SIGN_IN, "the sign-in screen"))
            return;
        clickRow(window, 2);
        click(window, 520, 330); // delete: the dialog asks
        if (!waitForColour(window, DIALOG, "the delete-user dialog", DIALOG_X, DIALOG_Y))
            return;
        press(window, KEY_ESCAPE); // No
        if (!waitForColour(window, SIGN_IN, "the sign-in screen again", DIALOG_X, DIALOG_Y))
            return;
        click(window, 520, 330);
        if (!waitForColour(window, DIALOG, "the delete-user dialog again", DIALOG_X, DIALOG_Y))
            return;
        press(window, KEY_RETURN); // Yes
        if (!waitForColour(window, SIGN_IN, "the sign-in screen after", DIALOG_X, DIALOG_Y))
            return;
        press(window, KEY_ESCAPE);
        if (!waitForColour(window, DIALOG, "the confirm-quit dialog", DIALOG_X, DIALOG_Y))
            return;
        press(window, KEY_ESCAPE); // No: the sign-in goes on
        if (!waitForColour(window, SIGN_IN, "the sign-in screen at the end", DIALOG_X, DIALOG_Y))
            return;
        quit(window);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(savedUsers(), (std::vector<std::string>{"Ada", "Robin"}));
}

// Typed as UTF-8, as SDL gives it: every letter of the code page goes into the name, which
// the users file keeps in it; a letter that the code page lacks is refused where it was typed
// (the caret stays, the field's frame blinks off and a line under the field says it cannot be
// used, in the frame, the line for a few seconds), and the letters after it go on into the
// name.
TEST_F(SignInTest, AccentedLettersReachTheUsersFileAndOneTheCodePageLacksIsRefusedVisibly) {
    constexpr int32_t FRAME_X = 317, FRAME_Y = 146; // the field's focus frame, left edge
    constexpr uint32_t FRAME = 0xFFD23C;
    // The name field, read on the stage thread once the sign-in screen shows.
    const auto field = [] {
        OneLineTextEditMolecule* found = nullptr;
        return currentScene()->getLayout()->findEditField(0, found) ? found : nullptr;
    };
    const auto caret = [&] {
        const OneLineTextEditMolecule* edit = field();
        return edit != nullptr ? edit->getCaretPosition() : int16_t(-1);
    };
    // The refusal line's bounds while it shows, else empty.
    const auto refusalLine = [&] {
        const TextBoxVisual* line = field() != nullptr ? field()->getRefusalLine() : nullptr;
        return line != nullptr && line->isShown() ? line->getBoundsRect() : MMRect();
    };
    int16_t caretBefore = -1, caretAfter = -1;
    bool framedBefore = false, blinkedOff = false, framedAfter = false;
    std::string lineText;
    bool lineDrawn = false, lineGone = false;
    const int result = runGame([&](HWND window) {
        if (!skipIntro(window) || !waitForColour(window, SIGN_IN, "the sign-in screen"))
            return;
        settle();
        InjectText(window, "\xC3\x89lo"); // E-acute, l, o
        settle();
        caretBefore = read<int16_t>(caret, -1);
        framedBefore = near(stagePixel(window, FRAME_X, FRAME_Y), FRAME);
        InjectText(window, "\xC5\x81"); // L-stroke
        if (!waitFor([&] { return field() != nullptr && !field()->getFocusFrame()->isShown(); },
                     "the frame's blink"))
            return;
        blinkedOff = !near(stagePixel(window, FRAME_X, FRAME_Y), FRAME);
        caretAfter = read<int16_t>(caret, -1);
        // Past the blink's end, however far into it the frame was seen off.
        for (int32_t waited = 0; waited <= RefusalBlink::PHASES * RefusalBlink::PHASE_MS;
             waited += 10)
            step(10);
        framedAfter = near(stagePixel(window, FRAME_X, FRAME_Y), FRAME);
        const MMRect line = read<MMRect>(refusalLine, MMRect());
        lineText = read<std::string>(
            [&] {
                const char* text = field()->getRefusalLine()->getText();
                return std::string(text != nullptr ? text : "");
            },
            "");
        lineDrawn = !line.isEmpty() && inkIn(stageFrame(window), line).pixels > 0;
        for (int32_t waited = 0; waited <= OneLineTextEditMolecule::REFUSAL_LINE_MS; waited += 10)
            step(10);
        lineGone = read<MMRect>(refusalLine, line).isEmpty() &&
                   inkIn(stageFrame(window), line).pixels == 0;
        InjectText(window, "die \xC3\x9Cnal"); // d, i, e, space, U-umlaut, n, a, l
        settle();
        signInTheNewPlayerAndQuit(window);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(caretBefore, 3);
    EXPECT_EQ(caretAfter, 3);
    EXPECT_TRUE(framedBefore);
    EXPECT_TRUE(blinkedOff);
    EXPECT_TRUE(framedAfter);
    EXPECT_EQ(lineText, "That cannot be used in a name");
    EXPECT_TRUE(lineDrawn);
    EXPECT_TRUE(lineGone);
    EXPECT_EQ(savedUsers(), (std::vector<std::string>{"\xC9lodie \xDCnal"}));
}

// A name longer than the field scrolls it: what is drawn at the field's left edge starts
// with a whole letter, nothing of the letter before it showing between the edge and it.
TEST_F(SignInTest, ALongNameTypedScrollsTheFieldByWholeLetters) {
    const char* const NAME = "Bartholomew-Feathers Wilhelmina";
    struct Scroll {
        MMRect area;
        int32_t firstLetter = 0; // where the first letter wholly inside the area starts
        bool scrolled = false;
    };
    const auto scroll = [] {
        OneLineTextEditMolecule* edit = nullptr;
        Scroll seen;
        if (!currentScene()->getLayout()->findEditField(0, edit))
            return seen;
        const OneLineTextEditVisual* visual = edit->getTextVisual();
        const char* text = edit->getText();
        seen.area = visual->getTextArea();
        const int32_t origin = visual->getTextOrigin().x;
        seen.scrolled = origin < seen.area.left;
        int16_t first = 0;
        while (text[first] != 0 &&
               origin + visual->getFont()->measureText(text, first).x < seen.area.left)
            ++first;
        seen.firstLetter = origin + visual->getFont()->measureText(text, first).x;
        return seen;
    };
    Scroll seen;
    Ink beforeTheLetter, inTheField;
    const int result = runGame([&](HWND window) {
        if (!skipIntro(window) || !waitForColour(window, SIGN_IN, "the sign-in screen"))
            return;
        settle();
        InjectText(window, NAME);
        if (!waitFor(
                [&] {
                    OneLineTextEditMolecule* edit = nullptr;
                    return currentScene()->getLayout()->findEditField(0, edit) &&
                           std::string(edit->getText()) == NAME;
                },
                "the whole name in the field"))
            return;
        settle(); // drawn
        seen = read<Scroll>(scroll, Scroll());
        const StageFrame frame = stageFrame(window);
        const MMRect& area = seen.area;
        beforeTheLetter = inkIn(frame, MMRect(area.left, area.top, seen.firstLetter, area.bottom));
        inTheField = inkIn(frame, area);
        signInTheNewPlayerAndQuit(window);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_TRUE(seen.scrolled);
    EXPECT_GT(seen.firstLetter, seen.area.left + 1); // the letter before it cut by the edge
    EXPECT_GT(inTheField.pixels, 100);
    EXPECT_EQ(beforeTheLetter.pixels, 0);
    EXPECT_EQ(savedUsers(), (std::vector<std::string>{NAME}));
}

TEST(SignInQuestion, TheNameReplacesTheOneMarkerAsPlainText) {
    struct Case {
        const char* format;
        const char* name;
        const char* shown;
    } cases[] = {{"Delete %s?", "Sam", "Delete Sam?"},
                 {"Delete %s?", "%s%n%x", "Delete %s%n%x?"},
                 {"%d%% of %s, %n", "Sam", "%d%% of Sam, %n"},
                 {"Delete %s and %s?", "Sam", "Delete Sam and %s?"},
                 {"Delete this player?", "Sam", "Delete this player?"},
                 {"%s", "", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(fillUserName(c.format, c.name), c.shown) << c.format;
}

} // namespace
