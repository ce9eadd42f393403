// The keyboard player: what it posts and mirrors for each action, its records in the user's
// pack and scores, and the pick from a question list.
#include "game/content/players/KeyboardPlayer.h"
#include "game/content/players/tests/PlayersFixture.h"
#include "game/content/questions/QuestionBank.h"

#include <functional>

namespace {

class KeyboardPlayerTest : public PlayersTest {
  protected:
    void SetUp() override {
        PlayersTest::SetUp();
        install(smallPack());
    }
    // A null session makes a player that plays alone. The name is copied into the identity's fixed
    // buffer, so a long one is cut there.
    std::unique_ptr<KeyboardPlayer> make(NetworkMirror* session, const char* name = "Ann") {
        KeyboardPlayer::Identity identity{{}, session, 2};
        UUCopyString(name, identity.name, KeyboardPlayer::NAME_SIZE);
        return std::make_unique<KeyboardPlayer>(&stage, ann, identity, 1);
    }
    RecordingMirror mirror{queue};
};

// One row of the table below: an action, the event it has to post and the message it has to send.
// A value of -1 leaves the sent value unchecked, as for the question rows, where only the message
// name is compared.
struct Action {
    const char* name;
    std::function<void(KeyboardPlayer&)> act;
    EMEvent posted;   // type 0: nothing
    const char* sent; // null: nothing
    int64_t value;
    int32_t queuedAtSend; // events posted before the message went
};

TEST_F(KeyboardPlayerTest, PostsEachActionAndMirrorsItOnlyWithASession) {
    // The rows run in this order on one player. queuedAtSend pins the order inside an action: 0
    // for a question or a list means the message leaves before the event is posted, while 1 for a
    // category or an answer means the event is already queued.
    const Action actions[] = {
        {"question",
         [](KeyboardPlayer& p) { p.requestQuestion(); },
         {70, 0, 0, 0},
         "question",
         -1,
         0},
        {"bonus",
         [](KeyboardPlayer& p) { p.requestBonusQuestion(); },
         {70, 0, 0, 0},
         "question",
         -1,
         0},
        {"list", [](KeyboardPlayer& p) { p.requestQuestionList(); }, {68, 0, 0, 0}, "list", 5, 0},
        {"category",
         [](KeyboardPlayer& p) { p.categoryChosen(3); },
         {69, 3, 0, 0},
         "category",
         3,
         1},
        {"right", [](KeyboardPlayer& p) { p.answeredRight(2); }, {71, 2, 0, 0}, "right", 2, 1},
        {"wrong", [](KeyboardPlayer& p) { p.answeredWrong(1); }, {72, 1, 0, 0}, "wrong", 1, 1},
        {"new question",
         [](KeyboardPlayer& p) { p.requestNewQuestion(); },
         {78, 0, 0, 0},
         "new question",
         0,
         1},
        {"tick",
         [](KeyboardPlayer& p) { p.timerTick(5000); },
         {73, 5000, 0, 0},
         "time left",
         5000,
         1},
        {"time up", [](KeyboardPlayer& p) { p.timeUp(); }, {74, 0, 0, 0}, "time up", 0, 1},
        {"quit", [](KeyboardPlayer& p) { p.sendQuit(); }, {}, "quit", 0, 0},
        {"play again", [](KeyboardPlayer& p) { p.playAgain(); }, {}, "play again", 0, 0},
        {"presented", [](KeyboardPlayer& p) { p.questionPresented(); }, {}, nullptr, 0, 0},
        {"choose", [](KeyboardPlayer& p) { p.chooseCategory(&p); }, {}, nullptr, 0, 0},
    };
    for (bool networked : {false, true}) {
        std::unique_ptr<KeyboardPlayer> player = make(networked ? &mirror : nullptr);
        for (const Action& action : actions) {
            SCOPED_TRACE(std::string(action.name) + (networked ? " networked" : " alone"));
            recorder.events.clear();
            mirror.sent.clear();
            action.act(*player);
            // Counted before the stage runs, while the action's event is still in the queue; the
            // run that follows delivers it to the recorder.
            ASSERT_LE(queue.count(), 1);
            run(1);
            if (action.posted.type == 0) {
                EXPECT_TRUE(recorder.events.empty());
            } else {
                EXPECT_EQ(recorder.events, std::vector<EMEvent>{action.posted});
            }
            // The last two rows send nothing even with a session. The loop has to go on here,
            // because the checks below read the first message.
            if (!networked || action.sent == nullptr) {
                EXPECT_TRUE(mirror.sent.empty());
                continue;
            }
            ASSERT_EQ(mirror.sent.size(), 1u);
            EXPECT_EQ(mirror.sent[0].what, action.sent);
            if (action.value >= 0) {
                EXPECT_EQ(mirror.sent[0].value, action.value);
            }
            EXPECT_EQ(mirror.sent[0].queued, action.queuedAtSend);
        }
    }
}

TEST_F(KeyboardPlayerTest, HoldsTheUsersBankForItsLifeAndKeepsItsNameAndIndex) {
    // 300 letters are more than the name buffer takes; 255 of them come back.
    std::string longName(300, 'n');
    {
        std::unique_ptr<KeyboardPlayer> player = make(nullptr, longName.c_str());
        EXPECT_TRUE(ann->questionBank());
        EXPECT_EQ(std::string(player->getName()), longName.substr(0, 255));
        EXPECT_EQ(player->getPlayerIndex(), 2);
        EXPECT_TRUE(player->isSingleTry());
        EXPECT_TRUE(player->isHuman());
        player->requestQuestion();
        ASSERT_TRUE(player->getQuestion());
        // The same picture id from the player and from the user's bank shows that the player reads
        // its questions' pack through that bank.
        EXPECT_EQ(player->getCategoryPicture(0).getId(),
                  ann->questionBank()->getCategoryPicture(0).getId());
    }
    // The player ended with the block above, and the bank it held for the user went with it.
    EXPECT_FALSE(ann->questionBank());
}

TEST_F(KeyboardPlayerTest, RecordsAnswersAwardsAndOnlyBetterScoresInTheUsersRecord) {
    std::unique_ptr<KeyboardPlayer> player = make(nullptr);
    player->requestQuestion();
    // A reference into the player's current question, so no other question is requested while it
    // is in use.
    const Question& q = *player->getQuestion();
    UserPackInfo& info = *ann->getCurrentPackInfo();
    player->recordAnswer(true);
    player->recordAnswer(false);
    // One right and one wrong answer to the same question count as two asked and one right.
    EXPECT_EQ(info.score(q.category).asked, 2);
    EXPECT_EQ(info.score(q.category).right, 1);
    EXPECT_TRUE(info.isAsked(q.questionNumber));
    player->markQuestionAsked(5);
    EXPECT_TRUE(info.isAsked(5));

    // Only a strictly higher score is taken: with 40 stored, 40 and 39 are refused and 41 replaces
    // it.
    ann->bestScore[GAME_MODE_CHALLENGE] = 40;
    EXPECT_FALSE(player->recordScore(40, GAME_MODE_CHALLENGE));
    EXPECT_FALSE(player->recordScore(39, GAME_MODE_CHALLENGE));
    EXPECT_EQ(ann->bestScore[GAME_MODE_CHALLENGE], 40);
    EXPECT_TRUE(player->recordScore(41, GAME_MODE_CHALLENGE));
    EXPECT_EQ(ann->bestScore[GAME_MODE_CHALLENGE], 41);
    // The modes run from 0 to 2, so 3 and -1 are refused however high the score.
    EXPECT_FALSE(player->recordScore(99, 3));
    EXPECT_FALSE(player->recordScore(99, -1));

    EXPECT_FALSE(player->hasAward(4, 2));
    player->grantAward(4, 2);
    // Looked up in the user as well as through the player, since the award has to land in the
    // user's own record.
    EXPECT_TRUE(ann->hasAward(4, 2));
    EXPECT_TRUE(player->hasAward(4, 2));
    ann->destinationsReached = 7;
    EXPECT_EQ(player->getDestinationsReached(), 7);
}

TEST_F(KeyboardPlayerTest, APickFromTheListKeepsThatQuestionAndDropsTheList) {
    std::unique_ptr<KeyboardPlayer> player = make(nullptr);
    player->requestQuestionList();
    ASSERT_TRUE(player->getQuestionList());
    ASSERT_EQ(player->getQuestionList()->count(), 5);
    // Copied as a string, because the pick below drops the list that holds the text.
    const std::string third = player->getQuestionList()->at(2)->question.text;
    // Delivers the event of the list request, so that clearing the recorder leaves only what the
    // pick itself posts.
    run(1);
    recorder.events.clear();
    // The list has five entries, 0 to 4; these are the nearest indexes on either side, and a
    // refused pick has to leave the list in place.
    for (int32_t outside : {-1, 5}) {
        EXPECT_FALSE(player->chooseQuestionFromList(outside));
        EXPECT_TRUE(player->getQuestionList());
    }
    const uint32_t serial = player->getQuestionSerial();
    EXPECT_TRUE(player->chooseQuestionFromList(2));
    EXPECT_FALSE(player->getQuestionList());
    ASSERT_TRUE(player->getQuestion());
    EXPECT_EQ(player->getQuestion()->question.text, third);
    EXPECT_NE(player->getQuestionSerial(), serial);
    // Index 0 was valid a moment ago, but the list is gone after a successful pick, so a second
    // pick fails and posts nothing.
    EXPECT_FALSE(player->chooseQuestionFromList(0));
    run(1);
    EXPECT_EQ(recorder.events, (std::vector<EMEvent>{{70, 0, 0, 0}}));
}

} // namespace
