// The set-up screen, its quit confirmation, the preferences and the password dialogs on the
// demo content.
#include "game/flow/testsupport/SetupFixture.h"

#include "framework/mm/sound/MMSoundManager.h"
#include "game/content/widgets/ButtonMolecule.h"
#include "game/content/widgets/OneLineTextEditMolecule.h"
#include "game/content/widgets/RadioButtonGroup.h"
#include "game/content/widgets/ScrollingListMolecule.h"
#include "game/events/EMEventType.h"
#include "game/flow/setup/PreferencesDialogs.h"

using namespace setuptest;

namespace {

// Drives the set-up scene and its dialogs by events, then checks the dialog on top, its level, its
// widgets and what reached the signed-in user. Small helpers find widgets by id in the scene's or
// a dialog's layout, giving null when the widget is not found. Dialogs work on values of their own
// until they are accepted, so tests compare the dialog's state with the user's before and after OK
// or Cancel. Where a setting must outlast the run, a second UserList reads it back from the file.
// A further fixture swaps in a pack folder that can be deleted under the running scene.
ButtonMolecule* button(ScreenLayout* layout, uint16_t code, uint32_t value = 0) {
    ButtonMolecule* found = nullptr;
    return layout != nullptr && layout->findButtonWithValue(code, value, found) ? found : nullptr;
}

// Where the change-password dialog labels the old password.
const MMRect OLD_LABEL{140, 166, 200, 192};

class SetupScreenTest : public SetupTest {
  protected:
    PreferencesDialogState& preferences() {
        return *static_cast<PreferencesDialogState*>(state(PREFERENCES_DIALOG));
    }
    // Fits ids of states derived from BaseSetupDialogState only, because the cast is not checked.
    ScreenLayout* layoutOf(int32_t id) {
        return static_cast<BaseSetupDialogState*>(state(id))->getLayout();
    }
    // The dialog must have its layout by now, as it is used without a null check. An unknown field
    // id gives null.
    OneLineTextEditMolecule* field(int32_t dialog, int32_t id) {
        OneLineTextEditMolecule* found = nullptr;
        return layoutOf(dialog)->findEditField(id, found) ? found : nullptr;
    }
    // Looks the group up afresh at each call, so no pointer is kept across a closing of the
    // preferences.
    RadioButtonGroup* volumes() {
        RadioButtonGroup* group = nullptr;
        layoutOf(PREFERENCES_DIALOG)->findRadioGroup(PreferencesDialogState::VOLUME_GROUP, group);
        return group;
    }
};

TEST_F(SetupScreenTest, OpensWithThePacksListedAndTheUsersModeAndPackSelected) {
    ScrollingListMolecule* list = nullptr;
    ASSERT_TRUE(scene->getLayout()->findScrollingList(SetupScene::PACK_LIST, list));
    EXPECT_EQ(list->rowCount(), packs->packCount());
    // List values are signed and pack ids unsigned, hence the cast before comparing.
    EXPECT_EQ(uint32_t(list->getSelectedValue()), user().getCurrentPack());
    RadioButtonGroup* modes = nullptr;
    ASSERT_TRUE(scene->getLayout()->findRadioGroup(SetupScene::GAME_MODE_GROUP, modes));
    EXPECT_EQ(modes->getSelected(), user().gameMode);
    EXPECT_STREQ(scene->getWebPage(), "https://zentrivo.example/");
    EXPECT_EQ(top(), state(SETUP_SCENE_STATE));
}

// Every pack a fifth seen.
struct FifthSeen : PackProgressSource {
    // The same fraction for every pack makes the expected fill independent of what the test user
    // has been asked.
    bool seenCount(uint32_t, int32_t& done, int32_t& total) const override {
        done = 1;
        total = 5;
        return true;
    }
};

TEST_F(SetupScreenTest, APacksBadgeFillsItsEmptyLookFromTheBottomAsItsQuestionsAreSeen) {
    ScrollingListMolecule* list = nullptr;
    ASSERT_TRUE(scene->getLayout()->findScrollingList(SetupScene::PACK_LIST, list));
    FifthSeen progress;
    list->showPackProgress(&progress);
    // The new progress has to show in the frame, so each row is marked for redrawing and the
    // cycles below draw it before any pixel is read.
    for (int16_t row = 0; row < list->rowCount(); ++row)
        list->getRowVisual(row)->invalidate();
    cycles(2);
    for (int16_t row = 0; row < list->rowCount(); ++row) {
        const MMRect& box = list->getRowVisual(row)->getRectangle();
        // Pixels can be read only inside the 640 by 480 frame, so rows that reach past it are left
        // out.
        if (box.bottom > 480 || box.right > 640)
            continue; // scrolled out of view
        const MMRect badge = packs->packAt(row)->pictureRect();
        // The picture's rectangle is relative to its row, so the row's corner is added to get
        // stage positions.
        const int32_t x = box.left + badge.left, y = box.top + badge.top;
        // Above the filled fifth the badge's empty look stands, not the row's bare plate.
        EXPECT_GT(coloursIn({x, y + 4, x + badge.width(), y + badge.height() / 2}), 2u) << row;
        // One pixel is taken near the bottom and one near the top. On a badge 40 high the filled
        // fifth is the last 8 rows, from 32 on: row 34 lies in it and row 12 well above.
        EXPECT_NE(harness->pixel(x + badge.width() / 2, y + badge.height() - 6),
                  harness->pixel(x + badge.width() / 2, y + 12))
            << "row " << row << ": the filled part differs from the empty look";
    }
}

TEST_F(SetupScreenTest, ReturnOpensTheSplashOfTheUsersModeOnLevelOne) {
    const struct {
        int32_t mode;
        int32_t splash;
    } cases[] = {{0, TRADITIONAL_SPLASH_DIALOG},
                 {1, CHALLENGE_SPLASH_DIALOG},
                 {2, COMPETITION_SPLASH_DIALOG}};
    for (const auto& c : cases) {
        // The mode event alone must change the user's mode; the splash is then chosen from it when
        // Return arrives.
        send(EVENT_GAME_MODE, c.mode);
        EXPECT_EQ(user().gameMode, c.mode);
        send(EVENT_KEY_ACCEPT);
        EXPECT_EQ(top(), state(c.splash)) << c.mode;
        EXPECT_EQ(levelOf(c.splash), 1);
        // Back to the bare set-up screen, so that the next mode's splash opens on level one again.
        send(EVENT_KEY_CANCEL);
        EXPECT_EQ(top(), state(SETUP_SCENE_STATE));
    }
    send(EVENT_GAME_MODE, 7); // not a mode
    // The last valid mode from the loop stays in place.
    EXPECT_EQ(user().gameMode, 2);
}

TEST_F(SetupScreenTest, EscapeAsksBeforeQuittingAndReturnThereLeavesForTheCredits) {
    send(EVENT_KEY_CANCEL);
    EXPECT_EQ(top(), state(SETUP_CONFIRM_QUIT));
    // In the confirmation Escape means "stay", so a second press does not quit. Only accepting
    // there leads to the credits, whether Escape or the quit event opened it.
    send(EVENT_KEY_CANCEL);
    EXPECT_EQ(top(), state(SETUP_SCENE_STATE));
    send(EVENT_QUIT);
    send(EVENT_KEY_ACCEPT);
    EXPECT_STREQ(sceneShown(), "CreditsScene");
}

TEST_F(SetupScreenTest, TheWebButtonFollowsTheInternetPermissionAsThePreferencesLeaveIt) {
    // This pointer is used again after the preferences have closed, so the check is that the same
    // button is updated in place.
    ButtonMolecule* web = button(scene->getLayout(), EVENT_WEB_PAGE);
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->getVisual()->isEnabled(), users().internetAllowed());
    ASSERT_TRUE(users().isUnlocked()); // no password yet
    send(EVENT_PREFERENCES);
    // The starting permission is not assumed; the test asks only that one toggle followed by OK
    // turns it round.
    const bool before = users().internetAllowed();
    send(EVENT_INTERNET_TOGGLE);
    send(EVENT_OK);
    EXPECT_EQ(top(), state(SETUP_SCENE_STATE));
    EXPECT_NE(users().internetAllowed(), before);
    EXPECT_EQ(web->getVisual()->isEnabled(), users().internetAllowed());
    // Set directly on the list, without the dialog, and the event is then sent without a click.
    // The refusal must therefore come from the event's handling and not merely from a disabled
    // button.
    users().setInternetAllowed(false);
    send(EVENT_WEB_PAGE); // a stray event opens nothing while it is not allowed
    EXPECT_TRUE(browser.opened.empty());
    users().setInternetAllowed(true);
    send(EVENT_WEB_PAGE);
    // Exactly one entry also shows that the refused event was not kept and carried out later.
    EXPECT_EQ(browser.opened, std::vector<std::string>{"https://zentrivo.example/"});
}

TEST_F(SetupScreenTest, VolumeLevelsOfTheFiveButtonsAndWhatSpeechDoesWithLevelZero) {
    // Known starting values: speech is on, and step 2 is what Cancel has to bring back at the end.
    user().speech = 1;
    user().volumeStep = 2;
    send(EVENT_PREFERENCES);
    ASSERT_EQ(volumes()->count(), 5);
    // Each level is worth 256 of master volume, so level 3 gives 768 and level 4 gives 1024. Level
    // 1 comes last, which is the level the rejected values below must leave standing.
    for (auto [level, master] : {std::pair{3, 768}, {4, 1024}, {1, 256}}) {
        send(EVENT_VOLUME, level);
        EXPECT_EQ(MMGetMasterVolume(), master) << level;
    }
    // Levels run from 0 to 4, so 5 is the first one past the end.
    for (int32_t outside : {5, -1, 1000}) {
        send(EVENT_VOLUME, outside);
        EXPECT_EQ(preferences().getVolumeLevel(), 1) << outside;
    }
    send(EVENT_VOLUME, 0); // sound off: speech goes off with it
    ButtonMolecule* speech = button(layoutOf(PREFERENCES_DIALOG), EVENT_SPEECH_TOGGLE);
    EXPECT_FALSE(speech->getVisual()->isSelected());
    send(EVENT_SPEECH_TOGGLE); // speech on turns the sound back on at level 1
    EXPECT_TRUE(speech->getVisual()->isSelected());
    EXPECT_EQ(preferences().getVolumeLevel(), 1);
    EXPECT_EQ(volumes()->getSelected(), 1);
    send(EVENT_KEY_CANCEL); // restores what the user hears, keeps nothing
    // Step 2 at 256 a step is 512: the volume heard goes back to the user's, whose stored step was
    // never touched while the dialog was open.
    EXPECT_EQ(MMGetMasterVolume(), 512);
    EXPECT_EQ(user().volumeStep, 2);
}

TEST_F(SetupScreenTest, PreferencesAcceptedSurviveARestartThroughTheUsersFile) {
    // Speech starts off so that the single toggle below must turn it on, giving a value in the
    // file that differs from the starting one.
    user().speech = 0;
    send(EVENT_PREFERENCES);
    send(EVENT_VOLUME, 4);
    send(EVENT_SPEECH_TOGGLE);
    send(EVENT_PERFORMANCE_TOGGLE);
    send(EVENT_KEY_ACCEPT);
    EXPECT_EQ(top(), state(SETUP_SCENE_STATE));
    UserList again; // reads what the dialog's exit wrote
    const User* read = again.getUserAt(again.findUser("Ada"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->volumeStep, 4);
    EXPECT_EQ(read->speech, 1);
    EXPECT_EQ(read->singleTry, 1);
}

TEST_F(SetupScreenTest, AtLeastOneCategoryStaysOnAndOutsideCategoriesAreIgnored) {
    UserPackInfo* info = user().getCurrentPackInfo();
    ASSERT_NE(info, nullptr);
    ASSERT_GE(info->categoryCount(), 2);
    // Leaves category 0 as the only one on, the case in which switching it off needs a
    // replacement.
    for (int32_t c = 1; c < info->categoryCount(); ++c)
        info->setCategoryEnabled(c, 0);
    send(EVENT_PREFERENCES);
    ASSERT_NE(preferences().getCategoryLayout(), nullptr);
    // The category count is the first index past the end. These go first, so a stray index that
    // changed a flag would upset the checks that follow.
    for (int32_t outside : {int32_t(info->categoryCount()), 20, 26, -1})
        send(EVENT_CATEGORY_TOGGLE, outside);
    send(EVENT_CATEGORY_TOGGLE, 0); // the only one on: its neighbour takes its place
    EXPECT_FALSE(preferences().getCategoryFlag(0));
    EXPECT_TRUE(preferences().getCategoryFlag(1));
    // Until here the change lives in the dialog's flags; OK writes them to the user's pack info,
    // which the next two lines read.
    send(EVENT_OK);
    EXPECT_FALSE(info->isCategoryEnabled(0));
    EXPECT_TRUE(info->isCategoryEnabled(1));
}

TEST_F(SetupScreenTest, PreferencesWithoutAQuestionBankShowNoCategoriesAndStillWork) {
    // The manager is global and must be put back at the end. The checks in between are EXPECTs,
    // because a failing ASSERT would return early and leave it null for later tests.
    GameWide::packManager = nullptr; // no pack can make a bank
    send(EVENT_PREFERENCES);
    EXPECT_EQ(top(), state(PREFERENCES_DIALOG));
    EXPECT_EQ(preferences().getCategoryLayout(), nullptr);
    // With no category layout this toggle has nothing to act on and must do no harm; the volume
    // still has to be accepted after it.
    send(EVENT_CATEGORY_TOGGLE, 0);
    send(EVENT_VOLUME, 3);
    send(EVENT_OK);
    EXPECT_EQ(user().volumeStep, 3);
    GameWide::packManager = packs.get();
}

TEST_F(SetupScreenTest, ARescanWhileThePreferencesAreOpenKeepsTheirCategories) {
    send(EVENT_PREFERENCES);
    send(EVENT_APPLICATION_ACTIVATED); // the packs are looked for again under the dialog
    ScrollingListMolecule* list = nullptr;
    ASSERT_TRUE(scene->getLayout()->findScrollingList(SetupScene::PACK_LIST, list));
    EXPECT_EQ(list->rowCount(), packs->packCount());
    EXPECT_EQ(top(), state(PREFERENCES_DIALOG));
    // Switching off category 1 after the rescan shows that the dialog still works on live
    // categories, and OK then has to reach the user's info for the current pack.
    send(EVENT_CATEGORY_TOGGLE, 1);
    EXPECT_FALSE(preferences().getCategoryFlag(1));
    send(EVENT_OK);
    EXPECT_FALSE(user().getCurrentPackInfo()->isCategoryEnabled(1));
}

// The packs of a program folder of the test's: a copy of the Grade 2 pack, whose folder the
// test may take away, and the build's Grade 3 and Grade 4 packs.
class PackFolderGoneTest : public SetupScreenTest {
  protected:
    struct Folder : GamePackRoots {
        explicit Folder(const UUPath& at) : at(at) {}
        // With no disc, packs can come only from the program folder, so deleting a folder there
        // really removes the pack.
        bool discRoot(UUPath&) override { return false; }
        // Copies the path into the caller's object; a negative result from set counts as failure.
        bool programFolder(UUPath& folder) override { return folder.set(at.text()) >= 0; }
        UUPath at;
    };
    std::unique_ptr<GamePackRoots> packRoots() override {
        const std::filesystem::path built = ZV_PROGRAM_DIR "/GamePks";
        // The parent folder has to exist before the copy and the links can be put into it.
        std::filesystem::create_directory(packFolder());
        // Grade 2 is a real copy because the test deletes it, and the build's own folder must
        // survive. The other packs are never removed, so links are enough.
        std::filesystem::copy(built / "Grade2", grade2Folder(),
                              std::filesystem::copy_options::recursive);
        for (const char* pack : {"Grade3", "Grade4"})
            std::filesystem::create_directory_symlink(built / pack, packFolder() / pack);
        return std::make_unique<Folder>(program.path());
    }
    std::filesystem::path packFolder() { return program.file("GamePks"); }
    std::filesystem::path grade2Folder() { return packFolder() / "Grade2"; }
    ScrollingListMolecule* packList() {
        ScrollingListMolecule* list = nullptr;
        return scene->getLayout()->findScrollingList(SetupScene::PACK_LIST, list) ? list : nullptr;
    }

    // Holds the pack tree; packRoots() fills it and the paths above are taken from it.
    TempFolder program;
};

// The player's pack taken away while the set-up screen shows it: the preferences (and a game)
// open on a pack that is there, and the pack, with the player's progress kept, comes back
// with its folder.
TEST_F(PackFolderGoneTest, APackWhoseFolderIsRemovedDropsOutAndTheGameGoesOn) {
    // A pack id carries the grade in its upper 16 bits: grade 2 is 2 * 65536 = 131072.
    const uint32_t grade2 = 2u << 16;
    // The preferences open on Grade 3 once Grade 2 has gone; its bank keeps their pictures.
    packOpen = packs->createQuestionBank(3u << 16);
    send(EVENT_PACK_CHOSEN, int32_t(grade2));
    ASSERT_EQ(user().getCurrentPack(), grade2);
    // One question marked as asked serves as the progress that must outlive the pack's removal.
    user().getCurrentPackInfo()->markAsked(4);
    ASSERT_EQ(packList()->rowCount(), 3);

    std::filesystem::remove_all(grade2Folder());
    // Opening the preferences is what makes the scene notice the missing folder: the list shrinks
    // from 3 rows to 2 and the user moves to the default pack.
    send(EVENT_PREFERENCES);
    EXPECT_EQ(AFGetErrorCode(), 0);
    EXPECT_EQ(top(), state(PREFERENCES_DIALOG));
    EXPECT_NE(preferences().getCategoryLayout(), nullptr);
    EXPECT_FALSE(packs->hasPack(grade2));
    EXPECT_EQ(packList()->rowCount(), 2);
    EXPECT_EQ(user().getCurrentPack(), packs->getDefaultPackId());
    EXPECT_EQ(uint32_t(packList()->getSelectedValue()), user().getCurrentPack());
    // The removed pack's info stays with the user although the pack itself is gone. The ASSERT
    // guards the pointer followed on the next line.
    ASSERT_TRUE(user().hasPackInfo(grade2));
    EXPECT_TRUE(user().findPackInfo(grade2)->isAsked(4));
    send(EVENT_KEY_CANCEL);

    std::filesystem::copy(ZV_PROGRAM_DIR "/GamePks/Grade2", grade2Folder(),
                          std::filesystem::copy_options::recursive);
    send(EVENT_PACK_CHOSEN, int32_t(grade2)); // not listed yet: the default stays
    // Starting a game looks for the packs again, so the restored one is listed by the time the
    // splash is up.
    send(EVENT_KEY_ACCEPT);
    EXPECT_EQ(top(), state(TRADITIONAL_SPLASH_DIALOG));
    EXPECT_EQ(packList()->rowCount(), 3);
    send(EVENT_KEY_CANCEL);
    // Now that the pack is listed the same choice succeeds, and question 4 is still marked from
    // before the removal.
    send(EVENT_PACK_CHOSEN, int32_t(grade2));
    EXPECT_EQ(user().getCurrentPack(), grade2);
    EXPECT_TRUE(user().getCurrentPackInfo()->isAsked(4));
    // The second removal is noticed through Return instead of the preferences, to cover the way
    // into a game too.
    std::filesystem::remove_all(grade2Folder());
    send(EVENT_KEY_ACCEPT);
    EXPECT_EQ(packList()->rowCount(), 2);
    EXPECT_NE(user().getCurrentPack(), grade2);
    EXPECT_EQ(AFGetErrorCode(), 0);
}

TEST_F(SetupScreenTest, TheWrongSetupPasswordIsRefused) {
    ASSERT_TRUE(users().setPassword("secret"));
    // Saved before the second list is made, since that list learns of the password from the file.
    // The running list set the password itself and would not start locked.
    ASSERT_TRUE(users().save());
    UserList locked; // the next run starts locked
    ASSERT_FALSE(locked.isUnlocked());
    ASSERT_TRUE(locked.signIn("Ada"));
    StageWorld& world = *StageWorld::current();
    // The running list is taken out and kept while the locked one is lent in its place. It has to
    // go back before the end of the test, because the locked list is a local variable and the
    // world would otherwise keep pointing at it.
    StageWorld::Part<UserList> running = std::move(world.users);
    world.users.lend(&locked);
    send(EVENT_PREFERENCES);
    send(EVENT_ENTER_PASSWORD);
    EXPECT_EQ(top(), state(ENTER_PASSWORD_DIALOG));
    // Differs from the stored password only in the capital letter, so the comparison must respect
    // case.
    field(ENTER_PASSWORD_DIALOG, 1)->setText("Secret");
    send(EVENT_KEY_ACCEPT);
    EXPECT_EQ(top(), state(BAD_PASSWORD_DIALOG));
    EXPECT_EQ(levelOf(BAD_PASSWORD_DIALOG), 3);
    send(EVENT_KEY_NEXT_FIELD); // swallowed
    send(EVENT_OK);
    // The refusal on level 3 closes to the entry dialog beneath it, with the field active for
    // another try.
    EXPECT_EQ(top(), state(ENTER_PASSWORD_DIALOG));
    EXPECT_TRUE(field(ENTER_PASSWORD_DIALOG, 1)->isActive());
    field(ENTER_PASSWORD_DIALOG, 1)->setText("secret");
    send(EVENT_OK);
    EXPECT_EQ(top(), state(PREFERENCES_DIALOG));
    EXPECT_TRUE(users().isUnlocked());
    send(EVENT_KEY_CANCEL);
    world.users = std::move(running);
}

TEST_F(SetupScreenTest, ANewPasswordTypedTwiceAlikeIsStoredAndTheFieldsTakeAtMost32) {
    ASSERT_FALSE(users().hasPassword());
    send(EVENT_PREFERENCES);
    send(EVENT_CHANGE_PASSWORD);
    ASSERT_EQ(top(), state(CHANGE_PASSWORD_DIALOG));
    // State 0 means the field is hidden, as there is no password yet to confirm.
    EXPECT_EQ(field(CHANGE_PASSWORD_DIALOG, 1)->getState(), 0); // no old password to type
    // A single colour in the label's area means nothing but the plain panel is drawn there.
    EXPECT_EQ(coloursIn(OLD_LABEL), 1u) << "the \"Old\" label stands without its field";
    EXPECT_TRUE(field(CHANGE_PASSWORD_DIALOG, 2)->isActive());
    send(EVENT_KEY_NEXT_FIELD);
    EXPECT_TRUE(field(CHANGE_PASSWORD_DIALOG, 3)->isActive());
    send(EVENT_KEY_NEXT_FIELD); // back to the new password, the old one being hidden
    EXPECT_TRUE(field(CHANGE_PASSWORD_DIALOG, 2)->isActive());
    // Eight characters over the limit of 32, so that cutting has something to do.
    const std::string forty(40, 'k');
    field(CHANGE_PASSWORD_DIALOG, 2)->setText(forty.c_str());
    // The two entries differ here and must be refused before anything is stored.
    field(CHANGE_PASSWORD_DIALOG, 3)->setText("different");
    send(EVENT_OK);
    EXPECT_EQ(top(), state(BAD_CHANGE_PASSWORD_DIALOG));
    send(EVENT_KEY_ACCEPT);
    EXPECT_EQ(top(), state(CHANGE_PASSWORD_DIALOG));
    // Only the repeat is typed again, so the new password has to have kept its text through the
    // refusal. Both are cut to the same 32 characters and therefore match.
    field(CHANGE_PASSWORD_DIALOG, 3)->setText(forty.c_str());
    EXPECT_EQ(std::string(field(CHANGE_PASSWORD_DIALOG, 2)->getText()), std::string(32, 'k'));
    send(EVENT_OK);
    EXPECT_EQ(top(), state(PREFERENCES_DIALOG));
    EXPECT_TRUE(users().hasPassword());
    // A fresh list reads the file, so the password must have been saved and not just set in
    // memory.
    UserList again;
    EXPECT_TRUE(again.checkPassword(std::string(32, 'k').c_str())); // what was typed is kept
}

TEST_F(SetupScreenTest, TabInThePasswordChangeGoesFromTheLastFieldToTheFirst) {
    ASSERT_TRUE(users().setPassword("old"));
    send(EVENT_PREFERENCES);
    send(EVENT_CHANGE_PASSWORD);
    EXPECT_TRUE(field(CHANGE_PASSWORD_DIALOG, 1)->isActive());
    // The counterpart of the case without a password: more than one colour shows that the label is
    // drawn.
    EXPECT_GT(coloursIn(OLD_LABEL), 1u);
    // With the old password's field in use, Tab passes through all three fields and wraps from 3
    // to 1; without it the wrap is from 3 to 2.
    for (int32_t next : {2, 3, 1}) {
        send(EVENT_KEY_NEXT_FIELD);
        EXPECT_TRUE(field(CHANGE_PASSWORD_DIALOG, next)->isActive()) << next;
    }
    // The two new-password fields are left untouched, so it is the wrong old password that brings
    // up the bad-password dialog and not the one for differing entries.
    field(CHANGE_PASSWORD_DIALOG, 1)->setText("wrong");
    send(EVENT_OK);
    EXPECT_EQ(top(), state(BAD_PASSWORD_DIALOG));
}

} // namespace
