/*
 * Drives a NetworkPlayer, the local image of a remote player, with messages built by a second real
 * session. The peer session sends into peerWire, relay moves those messages to wire with running
 * sequence numbers, and pumping the local session hands them to the player, whose effects show in
 * the event log and its getters. The player also holds messages back until the game asks, so tests
 * alternate between a request and a pump. The last test looks at sending alone and checks that
 * refused messages leave nothing on the wire.
 */
#include "game/content/players/KeyboardPlayer.h"
#include "game/content/testsupport/ContentFixture.h"
#include "game/content/testsupport/WidgetTestSupport.h"
#include "game/events/EMEventType.h"
#include "game/network/NetworkPlayer.h"
#include "game/network/NetworkSession.h"
#include "game/network/testsupport/QueuedConnection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr uint32_t PACK_ID = 3u << 16;
// The upper 16 bits are the same collection number as in PACK_ID, the lower 16 hold 1.
constexpr int32_t PICTURE_ID = 3 << 16 | 1;

// The sound id goes to the question and to all its answers, while textLength sizes the question
// text alone. The answers are "A0", "A1" and so on, so their order can be told apart.
Question makeQuestion(int16_t answers, int32_t soundId = 5, size_t textLength = 6) {
    Question q;
    q.category = 1;
    q.questionNumber = 9;
    q.answerCount = answers;
    q.question = {std::string(textLength, 'q'), soundId};
    for (int16_t i = 0; i < answers; ++i)
        q.answers[i] = QuestionText{"A" + std::to_string(i), soundId};
    return q;
}

// The peer's side: this machine is player 0, the peer player 1 in the game phase, its
// messages queued in sequence order.
class NetworkPlayerTest : public ContentTest {
  protected:
    // Goes straight to the game phase without hello and records. The peer session is used for
    // sending alone and is not pumped.
    void SetUp() override {
        ContentTest::SetUp();
        session.beginGame();
    }
    void TearDown() override {
        // The session still has the raw pointer after this, so it must not be pumped again until
        // setPlayer has given it another player.
        player.reset();
        ContentTest::TearDown();
    }
    void makePlayer(const char* name = "Bo", uint32_t packId = PACK_ID) {
        player = std::make_unique<NetworkPlayer>(&session, 1, name, 1, packId, PICTURE_ID);
        session.setPlayer(1, player.get());
    }
    // A peer message as the peer's session would have sent it.
    void receive(NetworkMessagePtr message) {
        // The number runs on over the whole test, whichever way the message was made, so the
        // session sees no gap and no repeat.
        wire.incoming.push_back(FromPeer(std::move(message), sequence++));
    }
    // What the peer's session sends, handed to this machine.
    void relay() {
        for (NetworkMessagePtr& m : peerWire.sent)
            receive(std::move(m));
        // The pointers left here have been moved from; without the clear the next relay would hand
        // them on again.
        peerWire.sent.clear();
    }
    void pump(int times = 1) {
        for (int i = 0; i < times; ++i)
            session.pump();
    }

    widgettest::EventLog events;
    // The wires come before the sessions, which take their addresses, and so outlive them.
    QueuedConnection wire, peerWire;
    NetworkSession session{&wire, NetworkPlayerRecord{"Ann", 0, 0, PACK_ID}, 2};
    NetworkSession peer{&peerWire, NetworkPlayerRecord{"Bo", 1, 0, PACK_ID}, 2};
    std::unique_ptr<NetworkPlayer> player;
    uint32_t sequence = 0;
};

TEST_F(NetworkPlayerTest, OneExchangeRunsInStepAndTimeLeftPassesWhileHeld) {
    makePlayer();
    peer.sendQuestion(makeQuestion(3));
    peer.sendTimeLeft(4000);
    peer.sendAnsweredRight(2);
    relay();
    // The time left does not pass yet, because the question before it in the sequence is still
    // held.
    pump(3);
    EXPECT_TRUE(events.types().empty()) << "held until the game asks";
    player->requestQuestion();
    pump();
    ASSERT_NE(player->getQuestion(), nullptr);
    EXPECT_EQ(player->getQuestion()->answerCount, 3);
    pump(3); // held again after the question; the time left still passes
    EXPECT_EQ(events.take(), (std::vector<EMEvent>{{EVENT_QUESTION_READY, 0, 0, 0},
                                                   {EVENT_TIMER_TICK, 4000, 0, 0}}));
    // Lifts the hold that came with the question, which lets the answer through.
    player->questionPresented();
    pump(2);
    EXPECT_EQ(events.take(), (std::vector<EMEvent>{{EVENT_ANSWERED_RIGHT, 2, 0, 0}}));
}

TEST_F(NetworkPlayerTest, EachPeerMessageBecomesItsEvent) {
    makePlayer();
    std::unique_ptr<QuestionList> list = std::make_unique<QuestionList>();
    for (int i = 0; i < 5; ++i) {
        auto q = std::make_unique<Question>(makeQuestion(4));
        list->insert(i, 1, q);
    }
    // The peer's agreement to play again is the peer's own: a = its player index.
    struct Case {
        std::function<void()> send;
        EMEvent event;
    } cases[] = {
        {[&] { peer.sendQuestionList(*list); }, {EVENT_QUESTION_LIST_READY, 0, 0, 0}},
        {[&] { peer.sendCategory(4); }, {EVENT_CATEGORY_CHOSEN, 4, 0, 0}},
        {[&] { peer.sendTimeUp(); }, {EVENT_TIME_UP, 0, 0, 0}},
        {[&] { peer.sendNewQuestion(); }, {EVENT_NEW_QUESTION, 0, 0, 0}},
        {[&] { peer.sendPlayAgain(); }, {EVENT_PLAY_AGAIN, 1, 0, 0}},
        {[&] { peer.sendQuit(); }, {EVENT_PEER_LOST, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        c.send();
        relay();
        // Lifts the hold for the one message just relayed; the cases reuse this request whatever
        // the message is.
        player->requestQuestionList();
        pump(2);
        // take also empties the log, so each case is compared with its own event alone.
        EXPECT_EQ(events.take(), std::vector<EMEvent>{c.event});
    }
    EXPECT_TRUE(session.isStopped());
}

TEST_F(NetworkPlayerTest, QuestionsAndListsArriveWhole) {
    makePlayer();
    auto list = std::make_unique<QuestionList>();
    // Question i has i answers, so the counts 1, 2, 3, 4 show that the entries arrive complete and
    // in order.
    for (int16_t i = 1; i <= 4; ++i) {
        auto q = std::make_unique<Question>(makeQuestion(i));
        list->insert(list->count(), 1, q);
    }
    peer.sendQuestionList(*list);
    peer.sendCategory(3);
    relay();
    // Asks for the list, and the pump after it delivers just that. The category behind it waits
    // until categoryChosen lifts the hold again.
    player->chooseCategory(nullptr);
    pump();
    ASSERT_NE(player->getQuestionList(), nullptr);
    ASSERT_EQ(player->getQuestionList()->count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(player->getQuestionList()->at(i)->answerCount, i + 1);
    player->categoryChosen(0);
    pump();
    EXPECT_EQ(events.take(), (std::vector<EMEvent>{{EVENT_QUESTION_LIST_READY, 0, 0, 0},
                                                   {EVENT_CATEGORY_CHOSEN, 3, 0, 0}}));
}

TEST_F(NetworkPlayerTest, SoundIdsKeptOnlyWhenThePeersPackSpeaksHere) {
    // Collection 4 is not installed, 5 is installed without sound, 6 with.
    for (uint16_t collection : {5, 6}) {
        FixturePack pack = smallPack(collection);
        pack.sound = collection == 6;
        writePack(program, "Pack" + std::to_string(collection), pack);
    }
    // The packs have to be written before this for the manager to find them.
    makeManager();
    for (uint16_t collection : {4, 5, 6}) {
        SCOPED_TRACE(collection);
        // The collection sits in the upper half of the pack id: 6 gives 6 << 16 = 393216.
        makePlayer("Bo", static_cast<uint32_t>(collection) << 16);
        EXPECT_EQ(player->canSpeak(), collection == 6);
        peer.sendQuestion(makeQuestion(2, 77));
        relay();
        player->requestQuestion();
        pump();
        ASSERT_NE(player->getQuestion(), nullptr);
        // The peer sends 77 in all three rounds; for collections 4 and 5 the player replaces it by
        // -1, in the question and in its answers.
        EXPECT_EQ(player->getQuestion()->question.soundId, collection == 6 ? 77 : -1);
        EXPECT_EQ(player->getQuestion()->answers[1]->soundId, collection == 6 ? 77 : -1);
        // The next round makes a new player, while both sessions and the sequence run on.
        player.reset();
    }
}

TEST_F(NetworkPlayerTest, NameCutTo255BytesPictureForEveryCategoryAndNoAwards) {
    const std::string name(300, 'n');
    makePlayer(name.c_str());
    EXPECT_EQ(std::string(player->getName()), name.substr(0, 255));
    // Categories 0 and 4 both give the one picture the player was made with.
    EXPECT_EQ(player->getCategoryPicture(0).getId(), player->getCategoryPicture(4).getId());
    EXPECT_FALSE(player->isHuman());
    EXPECT_FALSE(player->recordScore(100, 1));
    EXPECT_FALSE(player->hasAward(0, 0));
    EXPECT_EQ(player->getDestinationsReached(), 0);
}

// What a broken or hostile peer sends, after a question of its own when withQuestion.
struct UntakablePayload {
    const char* name;
    std::function<void(NetworkSession&)> send;
    bool withQuestion;
};

// GoogleTest finds this by the argument's namespace and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const UntakablePayload& c, std::ostream* out) {
    *out << c.name;
}

// The writer callbacks put bytes on the wire that a normal question or list would not produce. The
// question sent first has three answers, 0 to 2, so 3 is the first index past them.
const UntakablePayload untakablePayloads[] = {
    {"AnswerWithoutAQuestion", [](NetworkSession& s) { s.sendAnsweredRight(0); }, false},
    {"AnswerPastTheAnswers", [](NetworkSession& s) { s.sendAnsweredWrong(3); }, true},
    {"QuestionWithBytesAfterIt",
     [](NetworkSession& s) {
         s.sendQuestion([](UUWriter& w) {
             uint8_t extra = 1;
             return makeQuestion(2).write(w) && w.write(&extra, 1);
         });
     },
     false},
    {"QuestionCutShort",
     [](NetworkSession& s) {
         // Announces 40 bytes of text and then ends.
         s.sendQuestion([](UUWriter& w) {
             uint16_t length = 40;
             return UUWriteU16Array(w, &length, 1);
         });
     },
     false},
    {"ListOfTwoThatHoldsOne",
     [](NetworkSession& s) {
         // Entry 1 reports success without writing anything, so the count says 2 but the payload
         // holds one question.
         s.sendQuestionList(
             2, [](UUWriter& w, uint16_t i) { return i == 0 ? makeQuestion(2).write(w) : true; });
     },
     false},
};

class UntakablePeerPayload : public NetworkPlayerTest,
                             public testing::WithParamInterface<UntakablePayload> {};

// Each ends the game with one EVENT_PEER_LOST and nothing else.
TEST_P(UntakablePeerPayload, LosesThePeerOnce) {
    const UntakablePayload& c = GetParam();
    // Local to the test and registered in place of the fixture's player, which stays null here.
    NetworkPlayer bo(&session, 1, "Bo", 0, PACK_ID, PICTURE_ID);
    session.setPlayer(1, &bo);
    if (c.withQuestion)
        peer.sendQuestion(makeQuestion(3));
    c.send(peer);
    relay();
    // Lifts the hold before each pump, so the bad message gets through, and goes on pumping
    // afterwards to show that the loss is not reported again.
    for (int i = 0; i < 4; ++i) {
        bo.questionPresented();
        pump();
    }
    std::vector<int32_t> types = events.types();
    // Drops one ready event, and only where a good question was sent first; in the other cases a
    // ready event means the bad payload was accepted and fails the test.
    if (c.withQuestion && !types.empty() && types.front() == EVENT_QUESTION_READY)
        types.erase(types.begin());
    EXPECT_EQ(types, std::vector<int32_t>{EVENT_PEER_LOST});
}

INSTANTIATE_TEST_SUITE_P(NetworkPlayer, UntakablePeerPayload, testing::ValuesIn(untakablePayloads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NetworkMirror, NothingGoesOutCut) {
    QueuedConnection wire;
    NetworkSession session(&wire, NetworkPlayerRecord{"Ann", 0, 0, PACK_ID}, 2);
    QuestionList list;
    for (int i = 0; i < 5; ++i) {
        // Five questions of 900 characters make 4500 for the texts alone, too much for one
        // message, just as the single text of 5000 below.
        auto q = std::make_unique<Question>(makeQuestion(4, 1, 900));
        list.insert(i, 1, q);
    }
    EXPECT_FALSE(session.sendQuestionList(list));
    EXPECT_FALSE(session.sendQuestion(makeQuestion(1, 1, 5000)));
    QuestionList empty;
    EXPECT_FALSE(session.sendQuestionList(empty));
    EXPECT_TRUE(wire.sent.empty());
    EXPECT_FALSE(session.isStopped()) << "a message too big is not a lost peer";
}

} // namespace
