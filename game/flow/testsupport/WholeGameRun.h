// A whole game from the intro to the credits for the game modes' tests: the game runner with
// the sign-in and set-up scenes installed and the steps every mode's game takes through them,
// by input on the controls the screen layouts place (never by fixed positions): the intro
// skipped, a new player signed in, the mode and a pack chosen on the set-up screen, the
// mode's splash, the players' dialog and the computer opponents or the players at this
// keyboard; the keyboard player's answers typed from the question shown; the game left
// through its confirm-quit dialog and the credits. Each run keeps its frames in
// frames/<mode>/ of the build folder.
#pragma once

#include "framework/mm/testsupport/MMFramePatches.h"
#include "game/content/environment/ViewLayout.h"
#include "game/content/widgets/ButtonMolecule.h"
#include "game/content/widgets/QuestionDisplayMolecule.h"
#include "game/content/widgets/RadioButtonGroup.h"
#include "game/content/widgets/ScrollingListMolecule.h"
#include "game/content/widgets/TextBoxMolecule.h"
#include "game/content/widgets/TextBoxMouse.h"
#include "game/content/widgets/TextBoxVisual.h"
#include "game/events/EMEventType.h"
#include "game/flow/program/ScreenLayout.h"
#include "game/flow/setup/GameStartDialogs.h"
#include "game/flow/setup/SetupScene.h"
#include "game/flow/setup/SignInScene.h"
#include "game/flow/testsupport/GameRunner.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace gamerun {

// The bounds of a control found in a layout, empty when the layout lacks it. Stage thread.
inline MMRect radioRect(ScreenLayout* layout, uint16_t group, int32_t value) {
    RadioButtonGroup* found = nullptr;
    if (layout == nullptr || !layout->findRadioGroup(group, found))
        return MMRect();
    for (int16_t i = 0; i < found->count(); ++i)
        if (found->getMouse(i)->getEventValue() == value)
            return found->getVisual(i)->getBoundsRect();
    return MMRect();
}
inline MMRect listRowRect(ScreenLayout* layout, uint16_t list, int16_t row) {
    ScrollingListMolecule* found = nullptr;
    if (layout == nullptr || !layout->findScrollingList(list, found) || row >= found->rowCount())
        return MMRect();
    return found->getRowVisual(row)->getBoundsRect();
}
inline MMRect buttonRect(ScreenLayout* layout, uint16_t code, uint32_t value) {
    ButtonMolecule* found = nullptr;
    if (layout == nullptr || !layout->findButtonWithValue(code, value, found) ||
        found->getState() == 0)
        return MMRect();
    return found->getVisual()->getBoundsRect();
}
// The layout of the set-up dialog open on level 1 as the state, or null.
inline ScreenLayout* setupDialogLayout(int32_t state) {
    EMContext* context = currentContext();
    if (context == nullptr || currentStateId(1) != state)
        return nullptr;
    return static_cast<BaseSetupDialogState*>(context->getState(state))->getLayout();
}

// The answer of the question on show that is right (or wrong) and takes clicks, or -1.
inline int16_t shownAnswer(const QuestionDisplayMolecule* display, bool right) {
    for (int16_t i = 0; display != nullptr && i < display->getCount(); ++i) {
        const TextBoxMouse* mouse = display->getAnswerMouse(i);
        const bool isRight = mouse->getClickEvent()->type == QuestionDisplayMolecule::RIGHT_ANSWER;
        if (mouse->isClickable() && isRight == right)
            return i;
    }
    return -1;
}

// The text box of the layout with the id, or null. Stage thread.
inline const TextBoxVisual* textBox(ScreenLayout* layout, uint32_t id) {
    TextBoxMolecule* found = nullptr;
    if (layout == nullptr || !layout->findTextBox(id, found))
        return nullptr;
    return found->getVisual();
}

// Whether a picture hides part of the question on show or of its answers. Stage thread.
inline bool questionCovered(const QuestionDisplayMolecule* display) {
    if (display == nullptr || coveredByAPicture(display->getQuestionBox()))
        return display != nullptr;
    for (int16_t i = 0; i < display->getCount(); ++i)
        if (coveredByAPicture(display->getAnswerBox(i)))
            return true;
    return false;
}

// Whether the button is shown with a picture over part of it. Stage thread.
inline bool buttonCovered(const ButtonMolecule* button) {
    return button != nullptr && button->getState() != 0 && coveredByAPicture(button->getVisual());
}

// The stage in a presented frame: 640 x 480 pixels, 0x00RRGGBB; none when no frame came.
struct StageFrame {
    std::vector<uint32_t> pixels;
    uint32_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * 640 + size_t(x)]; }
};
inline StageFrame stageFrame(HWND window) {
    PresentedFrame frame;
    StageFrame stage;
    if (!ReadPresentedFrame(window, &frame) || frame.width <= 0)
        return stage;
    const MMRect at = centreStageRect(frame.width, frame.height);
    stage.pixels.reserve(640 * 480);
    for (int32_t y = at.top; y < at.bottom; ++y)
        for (int32_t x = at.left; x < at.right; ++x)
            stage.pixels.push_back(frame.pixels[size_t(y) * frame.width + size_t(x)]);
    return stage;
}

// The sum of the three channels' differences.
inline int32_t colourDistance(uint32_t a, uint32_t b) {
    int32_t sum = 0;
    for (int shift = 0; shift < 24; shift += 8)
        sum += std::abs(int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF));
    return sum;
}

// What is drawn on a plain ground in a rectangle of the frame: the pixels far from the
// rectangle's commonest colour, how many and their mean colour.
struct Ink {
    int32_t pixels = 0;
    uint32_t mean = 0;
};
inline Ink inkIn(const StageFrame& frame, MMRect area) {
    area.intersect(MMRect(0, 0, 640, 480));
    Ink ink;
    if (frame.pixels.empty() || area.isEmpty())
        return ink;
    std::map<uint32_t, int32_t> counts;
    for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x)
            ++counts[frame.at(x, y)];
    const uint32_t ground = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                                return a.second < b.second;
                            })->first;
    int64_t sums[3] = {};
    for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x) {
            const uint32_t p = frame.at(x, y);
            if (colourDistance(p, ground) < 150)
                continue;
            ++ink.pixels;
            for (int c = 0; c < 3; ++c)
                sums[c] += (p >> (16 - 8 * c)) & 0xFF;
        }
    for (int c = 0; ink.pixels > 0 && c < 3; ++c)
        ink.mean |= uint32_t(sums[c] / ink.pixels) << (16 - 8 * c);
    return ink;
}

// The centre of the pixels near the colour whose whole square of the radius is near it too,
// inside the area; {-1, -1} when there are none.
inline UUPoint blobCentre(const StageFrame& frame, MMRect area, uint32_t rgb, int32_t radius) {
    if (frame.pixels.empty())
        return {-1, -1};
    area.intersect(MMRect(0, 0, 640, 480));
    return MMPatchCentre([&](int32_t x, int32_t y) { return frame.at(x, y); }, area, rgb, radius);
}

class WholeGameRun : public GameRunTest {
  protected:
    // The folder of the frames, frames/<mode>/.
    explicit WholeGameRun(const char* mode) : mode_(mode) {}

    void SetUp() override {
        GameRunTest::SetUp();
        copyContent(programFolder);
        installViewLayouts<ScreenLayout>(&isStageDisplayOpen);
        installScene<SignInScene>(Stage::SIGN_IN_SCENE);
        installScene<SetupScene>(Stage::SETUP_SCENE);
    }
    void TearDown() override {
        uninstallViewLayouts();
        GameRunTest::TearDown();
    }

    void keep(HWND window, const char* frame) { saveFrame(window, mode_, frame); }

    // From the intro's splash (kept as "intro") to the set-up screen: the name typed at the
    // sign-in (kept as "signin"), the new player's introduction clicked away.
    bool signInNewPlayer(HWND window, const char* name) {
        if (!waitForColour(window, SPLASH_SKY, "the splash"))
            return false;
        keep(window, "intro");
        press(window, KEY_RETURN);
        if (!waitForColour(window, INTRODUCTION, "the introduction"))
            return false;
        press(window, KEY_RETURN);
        if (!waitForScene("SignInScene") || !waitForColour(window, SIGN_IN, "the sign-in screen"))
            return false;
        settle(); // the name field takes the focus as the state begins
        InjectText(window, name);
        settle();
        keep(window, "signin");
        press(window, KEY_RETURN);
        // Clicked away, however late the introduction takes the click.
        for (int i = 0; i < 50 && sceneName() != "SetupScene"; ++i)
            click(window, 320, 240);
        return waitForScene("SetupScene") && waitForState(SETUP_SCENE_STATE, "the set-up screen");
    }

    // On the set-up screen: the mode's button and the pack list's row clicked; the screen
    // kept as "setup".
    bool chooseModeAndPack(HWND window, int32_t gameMode, int16_t packRow) {
        if (!clickOn(
                window,
                [=] {
                    return radioRect(currentScene()->getLayout(), SetupScene::GAME_MODE_GROUP,
                                     gameMode);
                },
                "the mode's button") ||
            !clickOn(
                window,
                [=] {
                    return listRowRect(currentScene()->getLayout(), SetupScene::PACK_LIST, packRow);
                },
                "the pack's row"))
            return false;
        keep(window, "setup");
        return true;
    }

    // Play (Return) opens the mode's splash, its Options the players' dialog, where the play
    // arrangement and the player count are chosen.
    bool choosePlayers(HWND window, int32_t splash, int32_t arrangement, int16_t players) {
        press(window, KEY_RETURN);
        if (!waitFor([splash] { return currentStateId(1) == splash; }, "the mode's splash") ||
            !clickOn(
                window,
                [splash] { return buttonRect(setupDialogLayout(splash), EVENT_OPTIONS, 0); },
                "the splash's Options"))
            return false;
        const auto connectivity = [] { return setupDialogLayout(CONNECTIVITY_DIALOG); };
        return waitFor([] { return currentStateId(1) == CONNECTIVITY_DIALOG; },
                       "the players' dialog") &&
               clickOn(
                   window,
                   [=] {
                       return radioRect(connectivity(), ConnectivityDialogState::ARRANGEMENT_GROUP,
                                        arrangement);
                   },
                   "the arrangement's button") &&
               clickOn(
                   window,
                   [=] {
                       return radioRect(connectivity(), ConnectivityDialogState::PLAYER_COUNT_GROUP,
                                        players);
                   },
                   "the player count's button");
    }

    // In the players' dialog computer opponents and the player count are chosen (kept as
    // "players"); Return opens the opponents' dialog (kept as "opponents"), where the first
    // opponents offered are clicked until the game scene opens.
    bool playAgainstTheComputer(HWND window, int32_t splash, int16_t players,
                                const char* gameScene) {
        if (!choosePlayers(window, splash, User::COMPUTER_OPPONENTS, players))
            return false;
        keep(window, "players");
        press(window, KEY_RETURN);
        if (!waitFor([] { return currentStateId(1) == COMPUTER_OPPONENT_DIALOG; },
                     "the opponents' dialog"))
            return false;
        settle();
        keep(window, "opponents");
        for (uint32_t character = 0; character < 6 && sceneName() == "SetupScene"; ++character) {
            const MMRect offered = read<MMRect>(
                [character] {
                    return buttonRect(setupDialogLayout(COMPUTER_OPPONENT_DIALOG),
                                      EVENT_OPPONENT_TOGGLE, character);
                },
                MMRect());
            if (offered.right > offered.left)
                click(window, (offered.left + offered.right) / 2,
                      (offered.top + offered.bottom) / 2);
        }
        return waitForScene(gameScene);
    }

    // In the players' dialog this machine and the player count are chosen; Return opens the
    // keyboard sign-in, where the second player's name is typed, and Return there opens the
    // game scene.
    bool playAtThisMachine(HWND window, int32_t splash, int16_t players, const char* secondName,
                           const char* gameScene) {
        if (!choosePlayers(window, splash, User::THIS_MACHINE, players))
            return false;
        press(window, KEY_RETURN);
        if (!waitFor([] { return currentStateId(1) == KEYBOARD_SIGN_IN_DIALOG; },
                     "the keyboard sign-in"))
            return false;
        settle();
        InjectText(window, secondName);
        settle();
        press(window, KEY_RETURN);
        return waitForScene(gameScene);
    }

    // Types the number of the right (or a wrong) answer of the question the display shows
    // and returns the answer's index; -1 when it shows none that takes a click.
    int16_t typeAnswer(HWND window, const std::function<QuestionDisplayMolecule*()>& display,
                       bool right) {
        const int16_t chosen = read<int16_t>([&] { return shownAnswer(display(), right); }, -1);
        if (chosen < 0) {
            fail(std::string("a ") + (right ? "right" : "wrong") + " answer on show");
            return -1;
        }
        const char number[] = {char('1' + chosen), 0};
        InjectText(window, number); // typed, as the display takes an answer's number
        return chosen;
    }

    // Whether the ground below the podiums, where a scenery caption would stand, shows
    // nothing but the ground beside the mode's own sign (the switchable picture), if any.
    static bool groundPlain(HWND window, MMRect sign = MMRect()) {
        const StageFrame frame = stageFrame(window);
        return !frame.pixels.empty() && inkIn(frame, MMRect(0, 460, sign.left, 480)).pixels == 0 &&
               inkIn(frame, MMRect(sign.right, 460, 640, 480)).pixels == 0;
    }

    // During the explanation state: the explanation's text drawn inside the question area,
    // under no picture, in the frame (kept as "explanation").
    bool explanationDrawn(HWND window, const std::function<QuestionDisplayMolecule*()>& display) {
        settle();
        MMRect box, area;
        bool shown = false, covered = true;
        onStage([&] {
            const QuestionDisplayMolecule* shownDisplay = display();
            if (shownDisplay == nullptr)
                return;
            const TextBoxVisual* explanation = shownDisplay->getExplanationBox();
            shown = shownDisplay->getState() == 1 && explanation->isShown();
            box = explanation->getBoundsRect();
            area = shownDisplay->getQuestionBox()->getHomeRect();
            covered = coveredByAPicture(explanation);
        });
        keep(window, "explanation");
        MMRect inside = box;
        inside.intersect(area);
        return shown && !covered && !box.isEmpty() && inside == box &&
               inkIn(stageFrame(window), box).pixels >= 40;
    }

    // Every text of the question on show (the question, each answer and, once shown, the
    // explanation) drawn inside the question area under no picture, in the frame (kept as
    // the frame named).
    bool questionShownWhole(HWND window, const std::function<QuestionDisplayMolecule*()>& display,
                            const char* frame) {
        settle();
        std::vector<MMRect> boxes;
        MMRect area;
        bool covered = true;
        onStage([&] {
            const QuestionDisplayMolecule* shownDisplay = display();
            if (shownDisplay == nullptr || shownDisplay->getState() != 1)
                return;
            std::vector<const TextBoxVisual*> texts{shownDisplay->getQuestionBox()};
            for (int16_t i = 0; i < shownDisplay->getCount(); ++i)
                texts.push_back(shownDisplay->getAnswerBox(i));
            if (shownDisplay->getExplanationBox()->isShown())
                texts.push_back(shownDisplay->getExplanationBox());
            area = shownDisplay->getQuestionBox()->getHomeRect();
            covered = false;
            for (const TextBoxVisual* text : texts) {
                boxes.push_back(text->getBoundsRect());
                covered = covered || !text->isShown() || coveredByAPicture(text);
            }
        });
        keep(window, frame);
        const StageFrame drawn = stageFrame(window);
        bool whole = !covered && !boxes.empty();
        for (const MMRect& box : boxes) {
            MMRect inside = box;
            inside.intersect(area);
            whole = whole && !box.isEmpty() && inside == box && inkIn(drawn, box).pixels >= 40;
        }
        return whole;
    }

    // After the answer was chosen: its text in the frame is of a colour clearly apart from
    // each other answer's (kept as the frame named).
    bool chosenAnswerStandsOut(HWND window,
                               const std::function<QuestionDisplayMolecule*()>& display,
                               int16_t chosen, const char* frame = "chosen") {
        settle();
        std::vector<MMRect> boxes;
        onStage([&] {
            const QuestionDisplayMolecule* shownDisplay = display();
            for (int16_t i = 0; shownDisplay != nullptr && i < shownDisplay->getCount(); ++i)
                boxes.push_back(shownDisplay->getAnswerBox(i)->getBoundsRect());
        });
        keep(window, frame);
        const StageFrame drawn = stageFrame(window);
        if (chosen < 0 || size_t(chosen) >= boxes.size() || boxes.size() < 2)
            return false;
        const Ink taken = inkIn(drawn, boxes[size_t(chosen)]);
        for (size_t i = 0; i < boxes.size(); ++i) {
            const Ink other = inkIn(drawn, boxes[i]);
            if (i != size_t(chosen) && (taken.pixels == 0 || other.pixels == 0 ||
                                        colourDistance(taken.mean, other.mean) < 150))
                return false;
        }
        return true;
    }

    // Whether the box (stage thread) shows its text whole in the frame: every line of the look on
    // show within the box's width and all of them within its height, and no ink in the box below
    // its last line, where a line cut by the box's bottom would show. Tells whether the text was
    // shortened to fit.
    bool drawnWhole(HWND window, const std::function<const TextBoxVisual*()>& box,
                    bool* shortened = nullptr) {
        bool fits = false, cut = false;
        MMRect below;
        onStage([&] {
            const TextBoxVisual* shown = box();
            if (shown == nullptr || !shown->isShown())
                return;
            const MMRect at = shown->getRectangle();
            const std::vector<TextBoxVisual::Line>& lines = shown->getShownLines();
            const int32_t height = shown->getLineHeight() * static_cast<int32_t>(lines.size());
            fits =
                !lines.empty() && height <= std::max(at.height(), int32_t(shown->getLineHeight()));
            for (const TextBoxVisual::Line& line : lines) {
                fits = fits && line.indent >= 0 && line.indent + line.width <= at.width();
                cut = cut || line.shortened;
            }
            below = MMRect(at.left, at.top + height, at.right, at.bottom);
        });
        if (shortened != nullptr)
            *shortened = cut;
        return fits && (below.isEmpty() || inkIn(stageFrame(window), below).pixels == 0);
    }

    // Escape, Yes (Return) in the confirm-quit dialog the mode opens on level 1, then the
    // credits end the game.
    void leaveThroughTheCredits(HWND window, StateId confirmQuit) {
        press(window, KEY_ESCAPE);
        if (!waitFor([confirmQuit] { return currentStateId(1) == confirmQuit.value(); },
                     "the confirm-quit dialog"))
            return;
        settle();
        press(window, KEY_RETURN);
        quitThroughTheCredits(window);
    }

    // On the set-up screen: Escape, Yes (Return) in its quit dialog, then the credits end the
    // game.
    void quitFromTheSetup(HWND window) {
        press(window, KEY_ESCAPE);
        if (!waitFor([] { return currentStateId(1) == SETUP_CONFIRM_QUIT; }, "the set-up's quit"))
            return;
        settle();
        press(window, KEY_RETURN);
        quitThroughTheCredits(window);
    }

  private:
    std::string mode_;
};

} // namespace gamerun
