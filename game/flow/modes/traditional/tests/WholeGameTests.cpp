// The whole game played through on the headless display from the demo content: the intro
// skipped, a new player signed in, the Traditional mode and a pack chosen in the set-up,
// the stop-game dialog opened and closed over the first question (by Escape, then by No), a
// round answered at the keyboard (the answer read from the question shown) and by a click,
// the map, the next round, and the game left through its confirm-quit dialog and the
// credits; the users file keeps the journey. Its frames land in frames/traditional/ of the
// build folder.
#include "framework/mm/sound/MMGenericSoundChannel.h"
#include "framework/mm/stage/MMVisualMolecule.h"
#include "game/content/characters/PauseNotifyAnimation.h"
#include "game/content/environment/Environment.h"
#include "game/content/questions/User.h"
#include "game/content/questions/UserList.h"
#include "game/content/widgets/ProjectionScreen.h"
#include "game/content/widgets/TextBoxVisual.h"
#include "game/flow/modes/traditional/TraditionalScene.h"
#include "game/flow/modes/traditional/TraditionalSet.h"
#include "game/flow/modes/traditional/TraditionalStateTable.h"
#include "game/flow/play/DialogGameStates.h"
#include "game/flow/setup/PreferencesDialogs.h"
#include "game/flow/testsupport/WholeGameRun.h"
#include "platform/kernel/testsupport/TestProgram.h"

#include <png.h>

#include <fstream>

using namespace gamerun;

namespace {

using Id = TraditionalState;

// The demo maps' marker and the red dot of the destination the way leads to.
constexpr uint32_t MARKER = 0x2A60D0, DESTINATION = 0xD04040;

// The demo's third pack (Grade 4; a new user starts on Grade 3).
constexpr int16_t THIRD_PACK = 2;

class WholeGameTest : public WholeGameRun {
  protected:
    explicit WholeGameTest(const char* frames = "traditional") : WholeGameRun(frames) {}
    void SetUp() override {
        WholeGameRun::SetUp();
        installScene<TraditionalScene>(Stage::TRADITIONAL_SCENE);
    }

    // The Set of the Traditional scene showing; stage thread.
    static TraditionalSet* set() {
        auto* scene = dynamic_cast<TraditionalScene*>(currentScene());
        return scene != nullptr ? static_cast<TraditionalSet*>(scene->getSet()) : nullptr;
    }
    static QuestionDisplayMolecule* display() {
        return set() != nullptr ? set()->getQuestionDisplay() : nullptr;
    }

    // Waits for the question's answers to take clicks, then types the number of the right
    // answer or of a wrong one; the answer typed, or -1.
    int16_t answer(HWND window, bool right) {
        if (!waitFor(
                [] {
                    return currentState<Id>() == Id::ANSWER_FIRST ||
                           currentState<Id>() == Id::ANSWER_AGAIN;
                },
                "a question to answer"))
            return -1;
        const int32_t at = stateId();
        const int16_t chosen = typeAnswer(window, &display, right);
        return chosen >= 0 && waitFor([at] { return currentStateId() != at; }, "the answer taken")
                   ? chosen
                   : -1;
    }
    // Whether the presented frame shows the question's text over the scenery: drawn above
    // the environment's views and the projection screen.
    bool showsQuestion(HWND window) {
        const MMRect area = read<MMRect>(
            [] {
                return display() != nullptr ? display()->getQuestionBox()->getBoundsRect()
                                            : MMRect();
            },
            MMRect());
        return inkIn(stageFrame(window), area).pixels > 0;
    }

    // The map's marker and its destination, the red dot at the way's end, in the frame
    // ({-1, -1} for one not found), and whether the caption strip at its top has text.
    struct MapMarks {
        UUPoint marker{-1, -1}, destination{-1, -1};
        bool captioned = false;
    };
    MapMarks mapMarks(HWND window) {
        const MMRect map = read<MMRect>(
            [] {
                Environment* environment = Environment::getCurrent();
                PauseNotifyAnimation* animation =
                    environment != nullptr ? environment->getMapProgressAnimation() : nullptr;
                MMVisual* picture = animation != nullptr ? animation->getChannelVisual(0) : nullptr;
                return picture != nullptr && picture->isShown() ? picture->getBoundsRect()
                                                                : MMRect();
            },
            MMRect());
        const StageFrame frame = stageFrame(window);
        MapMarks marks;
        marks.marker = blobCentre(frame, map, MARKER, 4);
        marks.destination = blobCentre(frame, map, DESTINATION, 6);
        marks.captioned =
            inkIn(frame, MMRect(map.left + 8, map.top + 6, map.right - 8, map.top + 32)).pixels > 0;
        return marks;
    }
    static int32_t distance2(UUPoint a, UUPoint b) {
        return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
    }
    // From the map's first frame with its marker to its rest: the marker goes toward the
    // destination its caption names (kept as "map").
    bool markerGoesToTheDestination(HWND window) {
        MapMarks start;
        for (int i = 0; i < 50 && start.marker.x < 0; ++i) {
            start = mapMarks(window);
            if (start.marker.x < 0)
                step();
        }
        for (int i = 0; i < 100; ++i)
            step();
        keep(window, "map");
        const MapMarks rest = mapMarks(window);
        return start.marker.x >= 0 && rest.marker.x >= 0 && rest.destination.x >= 0 &&
               rest.captioned && rest.destination == start.destination &&
               distance2(rest.marker, rest.destination) <
                   distance2(start.marker, start.destination);
    }

    // Escape opens the stop-game dialog over the question (kept as "stop"); it is closed again
    // by Escape, or by a click on its No. False when it does not open or close.
    bool openAndCloseTheStopDialog(HWND window, bool byEscape) {
        press(window, KEY_ESCAPE);
        if (!waitFor([] { return currentState<Id>(1) == Id::CONFIRM_QUIT_DIALOG; },
                     "the stop-game dialog"))
            return false;
        settle();
        keep(window, "stop");
        if (byEscape)
            press(window, KEY_ESCAPE);
        else if (!clickOn(
                     window,
                     [] {
                         auto* dialog = static_cast<DialogGameState*>(
                             currentContext()->getState(Id::CONFIRM_QUIT_DIALOG));
                         return buttonRect(dialog->getDialogLayout(), EVENT_NO, 0);
                     },
                     "the stop-game dialog's No"))
            return false;
        return waitFor([] { return currentStateId(1) == -1; }, "the stop-game dialog closed");
    }

    // From the set-up screen: the Traditional splash and its Play, the journey's introduction
    // clicked away, until the first question takes answers.
    bool startTheJourney(HWND window) {
        press(window, KEY_RETURN); // the Traditional splash
        settle();
        press(window, KEY_RETURN); // its Play
        if (!waitForState(Id::INTRO, "the journey's introduction"))
            return false;
        click(window, 320, 240);
        return waitForState(Id::ANSWER_FIRST, "the first question");
    }

    // Waits for the question's answers to take clicks, then clicks the right answer and
    // leaves the pointer on it; the answer clicked, or -1.
    int16_t clickRightAnswer(HWND window) {
        if (!waitForState(Id::ANSWER_FIRST, "a question to answer"))
            return -1;
        const int16_t right = read<int16_t>([] { return shownAnswer(display(), true); }, -1);
        if (right < 0 ||
            !clickOn(
                window, [right] { return display()->getAnswerBox(right)->getBoundsRect(); },
                "the right answer"))
            return -1;
        return right;
    }

    // Answers right, then clicks the explanation away.
    bool answerRightAndGoOn(HWND window) {
        if (answer(window, true) < 0 || !waitForState(Id::EXPLANATION, "the explanation"))
            return false;
        click(window, 320, 240);
        return waitFor([] { return currentState<Id>() != Id::EXPLANATION; },
                       "the explanation left");
    }
};

TEST_F(WholeGameTest, ANewPlayerPlaysARoundOfTheTraditionalJourneyAndTheUsersFileKeepsIt) {
    uint32_t chosenPack = 0;
    bool packChanged = false, questionShown = false, questionCovered = true, groundPlain = false;
    bool chosenStandsOut = false, clickedStandsOut = false, explanationShown = false;
    bool markerMoves = false;
    std::string badgeName;
    int32_t readingTime = -1, explanationTime = -1;
    int32_t hidden = -1;
    int32_t modeChosen = -1, stepAtTheMap = -1, scoreAtTheMap = -1;
    const int result = runGame([&](HWND window) {
        if (!signInNewPlayer(window, "Robin"))
            return;
        // The mode chosen away and back, and another pack than the new user's.
        const uint32_t firstPack = read<uint32_t>([] { return firstUser()->getCurrentPack(); }, 0);
        if (!chooseModeAndPack(window, GAME_MODE_CHALLENGE, THIRD_PACK) ||
            !chooseModeAndPack(window, GAME_MODE_TRADITIONAL, THIRD_PACK))
            return;
        onStage([&] {
            modeChosen = firstUser()->gameMode;
            chosenPack = firstUser()->getCurrentPack();
        });
        packChanged = chosenPack != firstPack;
        // A round with a wrong first try: no bonus round, the map straight after it.
        if (!startTheJourney(window))
            return;
        settle();
        questionShown = showsQuestion(window);
        onStage([&] {
            questionCovered =
                gamerun::questionCovered(display()) || buttonCovered(set()->getNewQuestionButton());
            hidden = hiddenUnderABackdrop();
            const ProjectionScreen* screen = set()->getProjectionScreen();
            const auto* badge =
                screen != nullptr && screen->getCaption() != nullptr
                    ? static_cast<const TextBoxVisual*>(screen->getCaption()->getVisual())
                    : nullptr;
            if (badge != nullptr && badge->isShown() && badge->getText() != nullptr)
                badgeName = badge->getText();
        });
        keep(window, "question");
        groundPlain = WholeGameRun::groundPlain(window);
        // The stop-game dialog opened and closed leaves the question taking typed answers.
        if (!openAndCloseTheStopDialog(window, true) || !openAndCloseTheStopDialog(window, false))
            return;
        const int16_t wrong = answer(window, false);
        if (wrong < 0)
            return;
        chosenStandsOut = chosenAnswerStandsOut(window, &display, wrong);
        if (answer(window, true) < 0 || !waitForState(Id::EXPLANATION, "the explanation"))
            return;
        explanationShown = explanationDrawn(window, &display);
        click(window, 320, 240);
        // The next answer clicked, the pointer left on it: it keeps its look while the
        // explanation shows.
        const int16_t clicked = clickRightAnswer(window);
        if (clicked < 0 || !waitForState(Id::EXPLANATION, "the clicked answer's explanation"))
            return;
        clickedStandsOut = chosenAnswerStandsOut(window, &display, clicked, "clicked");
        click(window, 320, 240);
        // The round's last explanation lasts as long as its reading (which the cast's idle
        // fidgets meanwhile leave alone); the map follows.
        if (!waitFor([] { return currentState<Id>() != Id::EXPLANATION; },
                     "the explanation left") ||
            answer(window, true) < 0 || !waitForState(Id::EXPLANATION, "the explanation", 1))
            return;
        const uint32_t explained = clock.load();
        // The reading's sound is made ready on a thread of its own: it plays once ready.
        if (!waitFor(
                [] { return TheApplication::get()->getStage()->getSoundChannel()->isPlaying(); },
                "the explanation's reading"))
            return;
        readingTime = read<int32_t>(
            [] { return TheApplication::get()->getStage()->getSoundChannel()->duration(); }, -1);
        if (!waitForState(Id::MAP_PROGRESS, "the map"))
            return;
        explanationTime = int32_t(clock.load() - explained);
        markerMoves = markerGoesToTheDestination(window);
        onStage([&] {
            stepAtTheMap = firstUser()->mapPosition[GAME_MODE_TRADITIONAL].step;
            scoreAtTheMap = set()->getPodium(0)->getScore();
        });
        click(window, 320, 240);
        if (!waitForState(Id::NEXT_ROUND, "the next round"))
            return;
        click(window, 320, 240);
        if (!answerRightAndGoOn(window) || !waitForState(Id::ANSWER_FIRST, "the next question"))
            return;
        // The game left half-way through the round: Escape, Yes, then the credits.
        leaveThroughTheCredits(window, Id::CONFIRM_QUIT_DIALOG);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(modeChosen, GAME_MODE_TRADITIONAL);
    EXPECT_TRUE(packChanged);
    EXPECT_TRUE(questionShown);
    EXPECT_EQ(badgeName, "Robin"); // the projection screen names the player
    EXPECT_FALSE(questionCovered); // nor its button, by no picture of the screen
    EXPECT_EQ(hidden, 0);          // nothing of the screen under the scenery's backdrop
    EXPECT_TRUE(groundPlain);      // the journey's caption is the map's, not the scenery's
    EXPECT_TRUE(chosenStandsOut);  // the answer typed after the stop-game dialog, in the frame
    EXPECT_TRUE(clickedStandsOut); // the answer clicked, under the pointer at its explanation
    EXPECT_TRUE(explanationShown); // in the question area while the explanation state lasts
    EXPECT_TRUE(markerMoves);      // toward the destination the map's caption names
    EXPECT_GT(readingTime, 0);     // speech is on for a new player: the explanation is read
    EXPECT_GE(explanationTime, readingTime);
    EXPECT_EQ(stepAtTheMap, 1);
    EXPECT_EQ(scoreAtTheMap, 20); // nothing for the second try, 10 for each first one
    readSavedUsers([&](UserList& users) {
        ASSERT_EQ(users.userCount(), 1);
        User* robin = users.getUserAt(0);
        EXPECT_STREQ(robin->getName(), "Robin");
        EXPECT_EQ(robin->gameMode, GAME_MODE_TRADITIONAL);
        EXPECT_EQ(robin->getCurrentPack(), chosenPack);
        EXPECT_EQ(robin->mapPosition[GAME_MODE_TRADITIONAL].step, 1);
        EXPECT_EQ(robin->savedScore, 30);
        EXPECT_EQ(robin->savedValue, 1);
    });
}

// A teacher's pack whose question is the longest that fits the question board, with four
// answers and an explanation; the same with one word more is refused by the compiler.
std::string longestQuestionPack(const std::string& moreWords = "") {
    const std::string art = ZV_CONTENT_DIR "/packs/grade3/art/";
    return "pack:\n"
           "  collection: 1\n"
           "  edition: 5\n"
           "  files: {scripts: Long.MMS, pictures: Long.MMP}\n"
           "  pictures:\n"
           "    - {file: " +
           art + "pack-row.svg}\n    - {file: " + art +
           "pack-row-chosen.svg}\n    - {file: " + art +
           "pack-badge.svg}\n"
           "  picture_at: [192, 2]\n"
           "categories:\n"
           "  - name: Plants\n"
           "    picture: {file: " +
           art +
           "numbers.svg}\n"
           "    opponents: [50, 50, 50, 50, 50, 50]\n"
           "    questions:\n"
           "      - q: \"A class plants three bean seeds: one in a dark cupboard, one on a sunny "
           "window sill with water every day, and one on the same sill that is never watered. "
           "Which seed is most likely to grow into a tall, healthy plant?\"\n"
           "        a: [\"The watered seed on the sunny window sill\", \"The seed in the dark "
           "cupboard\", \"The dry seed on the sunny window sill\", \"All three seeds grow just as "
           "well\"]\n"
           "        why: \"The watered seed on the window sill has both things a young plant needs "
           "to grow: light to make its food, and water to carry " +
           moreWords + "that food up.\"\n";
}

// A teacher's pack: compiled by the content compiler and put on the test's disc beside the
// demo's packs.
class TeacherPackTest : public WholeGameTest {
  protected:
    explicit TeacherPackTest(const char* frames) : WholeGameTest(frames) {}

    // rescomp run on the source with the arguments; its exit code, its errors in errors.
    int rescomp(std::vector<std::string> arguments, const fs::path& source, std::string& errors) {
        ProgramStart start;
        start.arguments = {ZV_RESCOMP_PROGRAM};
        start.arguments.insert(start.arguments.end(), arguments.begin(), arguments.end());
        start.arguments.push_back(source.string());
        // The ThreadSanitizer build of rescomp ignores what fontconfig and GLib do behind
        // librsvg (the leaks left out come with the asan preset's environment).
        start.environment = {"TSAN_OPTIONS=suppressions=" ZV_RESCOMP_DIR
                             "/thread-suppressions.txt"};
        ProgramStreams streams;
        streams.output.kind = ProgramSink::Discarded;
        streams.errors = {ProgramSink::File, (source.parent_path() / "errors.txt").string()};
        const ProgramResult end = TestProgram(start, streams).finish(std::chrono::minutes(5));
        std::ifstream in(source.parent_path() / "errors.txt");
        errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return end.outcome == ProgramResult::Outcome::Exited ? end.code : -1;
    }
    // The pack made from the source into the disc's pack folder as the folder named, beside
    // the demo's packs; the compiler's errors and warnings in errors.
    bool installOnTheDisc(const fs::path& source, const char* folder, std::string& errors) {
        fs::remove(disc / "GamePks");
        fs::create_directory(disc / "GamePks");
        for (const char* pack : {"Grade2", "Grade3", "Grade4"})
            fs::create_directory_symlink(fs::path(ZV_PROGRAM_DIR) / "GamePks" / pack,
                                         disc / "GamePks" / pack);
        return rescomp({"--game", ZV_PROGRAM_DIR, "--out", (disc / "GamePks" / folder).string()},
                       source, errors) == 0;
    }
};

class LongestQuestionTest : public TeacherPackTest {
  protected:
    LongestQuestionTest() : TeacherPackTest("traditional-longest-question") {}
};

// The pack passes the compiler's check and, installed on the disc beside the demo's packs,
// shows its question, its four answers and then its explanation whole on the board.
TEST_F(LongestQuestionTest, APackThatPassesTheCheckShowsItsLongestQuestionWhole) {
    const fs::path sources = makeFolder("-pack");
    std::ofstream(sources / "longer.yaml") << longestQuestionPack("all ");
    std::ofstream(sources / "pack.yaml") << longestQuestionPack();
    std::string errors;
    EXPECT_EQ(rescomp({"--check"}, sources / "longer.yaml", errors), 1);
    EXPECT_NE(errors.find("it runs 1 line below the board"), std::string::npos) << errors;
    ASSERT_EQ(rescomp({"--check"}, sources / "pack.yaml", errors), 0) << errors;
    ASSERT_TRUE(installOnTheDisc(sources / "pack.yaml", "Long", errors)) << errors;

    bool questionWhole = false, explanationWhole = false;
    const int result = runGame([&](HWND window) {
        // The pack's collection number, 1, puts it first in the list.
        if (!signInNewPlayer(window, "Robin") ||
            !chooseModeAndPack(window, GAME_MODE_TRADITIONAL, 0))
            return;
        if (!startTheJourney(window))
            return;
        questionWhole = questionShownWhole(window, &display, "question");
        if (answer(window, true) < 0 || !waitForState(Id::EXPLANATION, "the explanation"))
            return;
        explanationWhole = questionShownWhole(window, &display, "explanation");
        leaveThroughTheCredits(window, Id::CONFIRM_QUIT_DIALOG);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_TRUE(questionWhole);
    EXPECT_TRUE(explanationWhole);
}

// A phone's photo as the category's picture and a row picture of another size than the pack
// list's rows: the compiler fits both to their places, saying so.
class PhotoPackTest : public TeacherPackTest {
  protected:
    PhotoPackTest() : TeacherPackTest("traditional-photo-pack") {}

    static constexpr uint32_t PHOTO = 0xC81EB4, ROW = 0x1EC8B4;

    // A PNG of one colour (0xRRGGBB).
    static void writePng(const fs::path& path, int32_t width, int32_t height, uint32_t rgb) {
        std::vector<uint8_t> pixels;
        pixels.reserve(size_t(width) * height * 3);
        for (int32_t i = 0; i < width * height; ++i)
            pixels.insert(pixels.end(), {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)});
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = png_uint_32(width);
        image.height = png_uint_32(height);
        image.format = PNG_FORMAT_RGB;
        ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr));
        png_image_free(&image);
    }
    // The frame's pixels of the colour inside the area and outside it.
    struct Drawn {
        int32_t inside = 0, outside = 0;
    };
    static Drawn drawn(const StageFrame& frame, uint32_t rgb, const MMRect& area) {
        Drawn count;
        for (int32_t y = 0; !frame.pixels.empty() && y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x)
                if (colourDistance(frame.at(x, y), rgb) < 30)
                    ++(x >= area.left && x < area.right && y >= area.top && y < area.bottom
                           ? count.inside
                           : count.outside);
        return count;
    }
};

// The photo (3000 x 2000) is drawn in the category's toggle of the preferences, whose OK
// closes them, and in the category column of the question board, under no text; the row
// picture (300 x 88) in its slot of the set-up's pack list, its proportions kept.
TEST_F(PhotoPackTest, APhotoAndAWrongSizeRowAreDrawnInTheirPlaces) {
    const fs::path sources = makeFolder("-pack");
    writePng(sources / "photo.png", 3000, 2000, PHOTO);
    writePng(sources / "row.png", 300, 88, ROW);
    const std::string art = ZV_CONTENT_DIR "/packs/grade3/art/";
    std::ofstream(sources / "pack.yaml")
        << "pack:\n  collection: 1\n  edition: 5\n  files: {scripts: P.MMS, pictures: P.MMP}\n"
           "  pictures:\n    - {file: row.png}\n    - {file: "
        << art << "pack-row-chosen.svg}\n    - {file: " << art
        << "pack-badge.svg}\n  picture_at: [192, 2]\n"
           "categories:\n  - name: Photos\n    picture: {file: photo.png}\n"
           "    opponents: [50, 50, 50, 50, 50, 50]\n    questions:\n"
           "      - {q: \"Which animal has a trunk?\", a: [\"The elephant\", \"The horse\"]}\n";
    std::string errors;
    ASSERT_TRUE(installOnTheDisc(sources / "pack.yaml", "Photos", errors)) << errors;
    EXPECT_NE(errors.find(":6: warning: the picture \"row.png\" is 300 x 88 pixels"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find(":12: warning: the picture \"photo.png\" is 3000 x 2000 pixels"),
              std::string::npos)
        << errors;

    Drawn row, toggle, board;
    bool okCloses = false, questionWhole = false;
    const int result = runGame([&](HWND window) {
        if (!signInNewPlayer(window, "Robin"))
            return;
        settle();
        // The pack's collection number, 1, puts it first; Grade 3 is chosen, so the row
        // shows its own picture. 300 x 88 in 240 x 44 is 150 x 44, centred.
        MMRect slot = read<MMRect>(
            [] { return listRowRect(currentScene()->getLayout(), SetupScene::PACK_LIST, 0); },
            MMRect());
        keep(window, "pack-list");
        row = drawn(stageFrame(window), ROW,
                    MMRect(slot.left + 45, slot.top, slot.right - 45, slot.bottom));
        if (!chooseModeAndPack(window, GAME_MODE_TRADITIONAL, 0) ||
            !clickOn(
                window,
                [] { return buttonRect(currentScene()->getLayout(), EVENT_PREFERENCES, 0); },
                "the preferences' button") ||
            !waitFor([] { return currentStateId(1) == PREFERENCES_DIALOG; }, "the preferences"))
            return;
        settle();
        keep(window, "preferences");
        const MMRect toggleRect = read<MMRect>(
            [] {
                auto* preferences = static_cast<PreferencesDialogState*>(
                    currentContext()->getState(PREFERENCES_DIALOG));
                ButtonMolecule* button = nullptr;
                return preferences->getCategoryLayout() != nullptr &&
                               preferences->getCategoryLayout()->getButtonAt(0, button)
                           ? button->getVisual()->getBoundsRect()
                           : MMRect();
            },
            MMRect());
        toggle = drawn(stageFrame(window), PHOTO, toggleRect);
        if (!clickOn(
                window,
                [] { return buttonRect(setupDialogLayout(PREFERENCES_DIALOG), EVENT_OK, 0); },
                "the preferences' OK"))
            return;
        okCloses = waitFor([] { return currentStateId(1) == -1; }, "the preferences closed");
        if (!startTheJourney(window))
            return;
        questionWhole = questionShownWhole(window, &display, "question");
        const MMRect column = read<MMRect>(
            [] {
                return display() != nullptr ? display()->getPicture(0)->getBoundsRect() : MMRect();
            },
            MMRect());
        board = drawn(stageFrame(window), PHOTO, column);
        leaveThroughTheCredits(window, Id::CONFIRM_QUIT_DIALOG);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(failures.empty()) << failures.front();
    // The badge lies over the row's right end; the rest shows the row's colour.
    EXPECT_GT(row.inside, 150 * 44 * 9 / 10);
    EXPECT_EQ(row.outside, 0);
    // The photo at 48 x 32 under the chosen mark's corner, nowhere else.
    EXPECT_GT(toggle.inside, 48 * 32 / 2);
    EXPECT_LE(toggle.inside, 48 * 32);
    EXPECT_EQ(toggle.outside, 0);
    EXPECT_TRUE(okCloses);
    EXPECT_TRUE(questionWhole);
    EXPECT_GT(board.inside, 48 * 32 * 9 / 10);
    EXPECT_EQ(board.outside, 0);
}

} // namespace
