// The podiums' levels and scores, the music list with each user's track and the switchable
// picture, on the demo content: podium levels rest on labels 1 to 4 and rise through 11 to
// 14 at thresholds 30, 60 and 90; Traditional's music is a tune per destination, then a
// silent track.
#include "game/flow/play/tests/PlayFixture.h"

#include "framework/mm/sound/MMGenericSoundChannel.h"
#include "framework/mm/stage/MMPictureVisual.h"
#include "framework/mm/stage/MMVisualMolecule.h"
#include "game/content/widgets/ButtonMolecule.h"
#include "game/content/widgets/QuestionDisplayMolecule.h"
#include "game/content/widgets/TextBoxMolecule.h"
#include "game/events/Timer.h"
#include "game/flow/program/EditionScripts.h"
#include "game/flow/program/ScreenLayout.h"

namespace playtest {
namespace {

class GameScreenTest : public PlayTest {
  protected:
    uint32_t setField(uint16_t field) const {
        return static_cast<uint32_t>(
            fieldScriptRef(static_cast<uint32_t>(set().getRecord()), field, 0));
    }
    std::unique_ptr<Podium> podium() {
        return std::make_unique<Podium>(scene.get(), setField(SetFields::PODIUM), "Ann", &set());
    }
    // The sound the music channel was last asked to play, or -1 while it is silent.
    int32_t music() const {
        const MMGenericSoundChannel* channel = set().getMusicList()->getChannel();
        return channel->isPlaying() || channel->hasPlayRequest() ? channel->soundId() : -1;
    }
    static const char* boxText(const Podium& podium, uint32_t box) {
        TextBoxMolecule* found = nullptr;
        return podium.getBaseLayout()->findTextBox(box, found) ? found->getVisual()->getText()
                                                               : "no box";
    }
    // The sound of the track, -1 for the silent one.
    int32_t track(int32_t index) const { return set().getMusicList()->getId(index); }
};

// Scores set or reached by points give the level of the thresholds reached; setting rests
// on the level's static label, a rise plays the new level's rising label, a fall (a reset,
// a 16-bit wrap) its static label, and a score within the level leaves the animation be.
TEST_F(GameScreenTest, APodiumsLevelFollowsItsScore) {
    signIn({"Ann"});
    startGame();
    struct Case {
        const char* what;
        int16_t start;
        void (Podium::*then)(); // null: only the score set
        int16_t score;
        int16_t level;
        int32_t label;
        const char* text;
    };
    const std::vector<Case> cases{
        {"below the first threshold", 29, nullptr, 29, 0, 1, "29"},
        {"at the first", 30, nullptr, 30, 1, 2, "30"},
        {"below the third", 89, nullptr, 89, 2, 3, "89"},
        {"at the third", 90, nullptr, 90, 3, 4, "90"},
        {"far beyond", 3000, nullptr, 3000, 3, 4, "3000"},
        {"negative", -5, nullptr, -5, 0, 1, "-5"},
        {"a right first try climbs", 25, &Podium::addRightFirstTryPoints, 35, 1, 12, "35"},
        {"a bonus climbs", 75, &Podium::addBonusRightPoints, 95, 3, 14, "95"},
        {"within the level", 31, &Podium::addRightFirstTryPoints, 41, 1, 2, "41"},
        {"a wrong first try scores nothing", 59, &Podium::addWrongFirstTryPoints, 59, 1, 2, "59"},
        {"reset from the top", 95, &Podium::reset, 0, 0, 1, "0"},
        {"a 16-bit wrap falls", 32767, &Podium::addRightFirstTryPoints, -32759, 0, 1, "-32759"},
    };
    std::unique_ptr<Podium> shown = podium();
    EXPECT_EQ(shown->getPlayedLabel(), 1);
    EXPECT_STREQ(boxText(*shown, Podium::SCORE_BOX), "0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shown->setScore(c.start);
        if (c.then != nullptr)
            (shown.get()->*c.then)();
        EXPECT_EQ(shown->getScore(), c.score);
        EXPECT_EQ(shown->getLevel(), c.level);
        EXPECT_EQ(shown->getPlayedLabel(), c.label);
        EXPECT_STREQ(boxText(*shown, Podium::SCORE_BOX), c.text);
    }
    EXPECT_STREQ(boxText(*shown, Podium::NAME_BOX), "Ann");
}

// A podium is either normal or highlighted; the game's podiums start at 0, and the Set
// highlights one at a time.
TEST_F(GameScreenTest, APodiumShowsOneLookAtATime) {
    signIn({"Ann", "Ben"});
    startGame();
    EXPECT_STREQ(set().getPodium(1)->getScoreText(), "0");
    set().highlightPodium(0);
    set().highlightPodium(1);
    EXPECT_FALSE(set().getPodium(0)->isHighlighted());
    EXPECT_TRUE(set().getPodium(1)->isHighlighted());
    // Once all are normal (a game over), the same podium lights again (the next game).
    set().showPodiumsNormal();
    EXPECT_FALSE(set().getPodium(1)->isHighlighted());
    set().highlightPodium(1);
    EXPECT_TRUE(set().getPodium(1)->isHighlighted());
    std::unique_ptr<Podium> own = podium();
    EXPECT_FALSE(own->isHighlighted());
    own->showHighlighted();
    own->showHighlighted();
    EXPECT_TRUE(own->isHighlighted());
    own->showNormal();
    EXPECT_FALSE(own->isHighlighted());
}

// The index wraps into the list both ways and is written back; a silent track stops the
// music; an empty list (a mode without rows) plays nothing and keeps the index.
TEST_F(GameScreenTest, TheMusicListWrapsItsIndex) {
    signIn({"Ann"});
    startGame();
    SoundList& list = *set().getMusicList();
    ASSERT_EQ(list.getCount(), 4);
    ASSERT_EQ(list.getId(3), -1);
    for (auto [asked, played] :
         {std::pair<int16_t, int16_t>{-3, 1}, {7, 3}, {4, 0}, {-2, 2}, {1, 1}, {0, 0}}) {
        SCOPED_TRACE(asked);
        int16_t index = asked;
        EXPECT_TRUE(list.play(index));
        EXPECT_EQ(index, played);
        EXPECT_EQ(music(), track(played));
    }
    list.stop();
    EXPECT_EQ(music(), -1);

    SoundList empty(*stage->getSoundManager(), setField(SetFields::MUSIC_LIST), 5);
    EXPECT_EQ(empty.getCount(), 0);
    int16_t index = -4;
    EXPECT_FALSE(empty.play(index));
    EXPECT_EQ(index, -4);
    User& ann = *signedIn(0);
    ann.editionValues[GAME_MODE_TRADITIONAL] = 9;
    empty.playStep(ann, GAME_MODE_TRADITIONAL, 1);
    EXPECT_EQ(ann.editionValues[GAME_MODE_TRADITIONAL], 9);
}

// The game starts on the user's track of the mode; 44 moves to the next, wrapping, and the
// user keeps where the music is; each mode has its own list and position.
TEST_F(GameScreenTest, TheNextTrackIsKeptPerUserAndMode) {
    User* ann = signIn({"Ann"});
    ann->editionValues[GAME_MODE_TRADITIONAL] = 0;
    ann->editionValues[GAME_MODE_COMPETITION] = 1;
    startGame();
    EXPECT_EQ(music(), track(0));
    for (int32_t expected : {1, 2, 3, 0}) {
        post(EVENT_NEXT_MUSIC);
        harness->cycles(2, STEP);
        EXPECT_EQ(ann->editionValues[GAME_MODE_TRADITIONAL], expected);
        EXPECT_EQ(music(), track(expected));
    }
    EXPECT_EQ(ann->editionValues[GAME_MODE_COMPETITION], 1);
    SoundList competition(*stage->getSoundManager(), setField(SetFields::MUSIC_LIST),
                          GAME_MODE_COMPETITION);
    EXPECT_EQ(competition.getCount(), 3);
}

// The new-question button stands clear of the stage's edges, as the rest of the screen does.
TEST_F(GameScreenTest, TheNewQuestionButtonStandsClearOfTheStagesEdges) {
    signIn({"Ann"});
    startGame();
    ButtonMolecule* button = nullptr;
    ASSERT_TRUE(set().getLayout()->findButton(EVENT_NEW_QUESTION_BUTTON, button));
    const MMRect box = button->getVisual()->getBoundsRect();
    EXPECT_GE(box.left, 8);
    EXPECT_GE(box.top, 8);
    EXPECT_LE(box.right, 640 - 8);
    EXPECT_LE(box.bottom, 480 - 8);
}

// Picture 0 is the picture record's own, 1 and on the record's list; other indexes change
// nothing. The demo's sign stands on the stage, above the scenery.
TEST_F(GameScreenTest, TheSwitchablePictureShowsItsPictures) {
    signIn({"Ann"});
    startGame();
    SwitchablePicture& picture = *set().getSwitchablePicture();
    ASSERT_EQ(picture.getCount(), 3);
    MMScriptHandle record(setField(SetFields::SWITCHABLE_PICTURE));
    const int32_t first = picture.getVisual()->getPicture().getId();
    const int32_t second =
        record.getI32(record.findField(SwitchablePictureFields::PICTURES, 0, 0), 2);
    EXPECT_NE(first, second);
    picture.showPicture(1);
    EXPECT_EQ(picture.getVisual()->getPicture().getId(), second);
    for (int32_t outside : {3, -1, 99})
        picture.showPicture(outside);
    EXPECT_EQ(picture.getVisual()->getPicture().getId(), second);
    picture.showPicture(0);
    EXPECT_EQ(picture.getVisual()->getPicture().getId(), first);

    const MMRect sign = picture.getVisual()->getBoundsRect();
    EXPECT_FALSE(sign.isEmpty());
    EXPECT_TRUE(sign.left >= 0 && sign.top >= 0 && sign.right <= 640 && sign.bottom <= 480);
    EXPECT_GT(picture.getVisual()->getLayer(), 431); // the scenery's moving parts
}

// Once the screen is lowered the switchable picture's sign shows outside Traditional and
// stays hidden in Traditional: the frame shows the sign exactly when its molecule is shown.
TEST_F(GameScreenTest, TheSwitchablePictureShowsOnceTheScreenIsLoweredOutsideTraditional) {
    for (int32_t mode : {GAME_MODE_TRADITIONAL, GAME_MODE_CHALLENGE, GAME_MODE_COMPETITION}) {
        SCOPED_TRACE(mode);
        signIn({"Ann"})->gameMode = mode;
        startGame();
        MMVisualMolecule* sign = set().getSwitchablePicture()->getMolecule();
        ASSERT_NE(sign, nullptr);
        EXPECT_EQ(sign->getState(), mode == GAME_MODE_TRADITIONAL ? 0 : 1);
        // The sign's part of the frame as the game left it, with the sign hidden and shown;
        // the stage's time stands still meanwhile.
        const MMRect box = set().getSwitchablePicture()->getVisual()->getBoundsRect();
        const auto signArea = [&] {
            harness->cycles(1);
            return harness->pixels(box);
        };
        const std::vector<uint32_t> asLeft = signArea();
        set().showSwitchablePicture(false);
        const std::vector<uint32_t> hidden = signArea();
        set().showSwitchablePicture(true);
        const std::vector<uint32_t> shown = signArea();
        EXPECT_NE(hidden, shown) << "the sign is seen when shown";
        EXPECT_EQ(asLeft, mode == GAME_MODE_TRADITIONAL ? hidden : shown);
        finishStage();
        startStage();
    }
}

} // namespace
} // namespace playtest
