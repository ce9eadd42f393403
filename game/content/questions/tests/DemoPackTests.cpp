// The demo edition's packs as the build made them in the program folder:
// they scan, load and give questions in every game mode.
#include "game/content/questions/GamePackManager.h"
#include "game/content/questions/GameWide.h"
#include "game/content/questions/QuestionBank.h"
#include "game/content/questions/User.h"
#include "game/events/StageWorld.h"

#include "framework/af/AFErrorState.h"
#include "framework/mm/pictures/MMBitmapPictureCollection.h"
#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/mm/resources/MMScriptLoader.h"

#include <gtest/gtest.h>

namespace {

class ProgramFolder : public GamePackRoots {
  public:
    // Reports no disc, so the program folder is the only root that offers packs.
    bool discRoot(UUPath&) override { return false; }
    bool programFolder(UUPath& folder) override { return folder.set(ZV_PROGRAM_DIR "/") >= 0; }
};

TEST(DemoPacks, ScanLoadAndGiveQuestionsInEveryMode) {
    // Starts from a clear error state, so the check at the end sees only what this test raised.
    AFClearError();
    std::unique_ptr<MMScriptLoader> scripts(
        MMOpenScriptFile(UUPath(ZV_PROGRAM_DIR "/"), "ZentrScr.MMS"));
    ASSERT_TRUE(scripts) << AFGetErrorCode();
    MMScriptHandle edition(0);
    StageWorld world(5);
    // The script's field counts editions from 1 and editionIndex from 0, so a field of 1 gives
    // index 0.
    GameWide::editionIndex = static_cast<int16_t>(edition.getFieldU16(0, 0, 0) - 1);
    MMBitmapPictureCollection cache(99, 99, UUPath(), "tempPictures");
    std::unique_ptr<GamePackManager> packs =
        createGamePackManager(cache, std::make_unique<ProgramFolder>());
    ASSERT_TRUE(packs) << AFGetErrorCode();
    // A plain pointer: the manager stays owned by packs, so the global is set back to null before
    // packs is reset.
    GameWide::packManager = packs.get();
    EXPECT_GE(packs->packCount(), 1);
    uint32_t packId = packs->getDefaultPackId();
    EXPECT_EQ(packs->getPackVersion(packId), static_cast<uint16_t>(GameWide::editionIndex));

    User user("Demo");
    user.setCurrentPack(packId);
    user.openQuestionBank();
    ASSERT_TRUE(user.questionBank());
    const QuestionBank& bank = *user.questionBank();
    EXPECT_GT(bank.questionCount(), 0);
    // Goes through every record, since random picks could miss a bad one. Shuffling moves the
    // right answer, and its index must still fall among the answers.
    for (const QuestionRecord& record : bank.records()) {
        std::unique_ptr<Question> q = Question::fromRecord(record, bank.pack().hasSoundFile());
        ASSERT_TRUE(q) << record.questionNumber;
        q->shuffleAnswers(world.random);
        EXPECT_LT(q->rightAnswer, q->answerCount);
    }
    for (int32_t mode : {GAME_MODE_TRADITIONAL, GAME_MODE_CHALLENGE, GAME_MODE_COMPETITION}) {
        user.gameMode = mode;
        std::unique_ptr<Question> q = user.takeQuestion();
        ASSERT_TRUE(q) << mode;
        EXPECT_FALSE(q->question.text.empty());
        EXPECT_FALSE(user.getCategoryPicture(q->category).isEmpty());
    }
    EXPECT_EQ(user.takeQuestions(5)->count(), 5);
    // The user outlives the manager here, because packs is reset by hand before the scope ends, so
    // the bank has to be closed first.
    user.closeQuestionBank();
    GameWide::packManager = nullptr;
    packs.reset();
    EXPECT_EQ(AFGetErrorCode(), AFE_NO_ERROR);
}

} // namespace
