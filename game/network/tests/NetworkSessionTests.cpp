/*
 * Tests the session's own rules on phases, order, holding and loss by feeding it single messages
 * with a chosen type, sequence number and sender. SessionFixture puts them on the link's incoming
 * queue and pumps; the outcome is read from the posted events, the messages on the link and the
 * calls noted by RecordingPlayer. The set-up takes a hello and then a record, and toGame runs
 * through both, so game tests number their messages from 2. The second half is a table of peer
 * faults and broken connections that must all end in the same way.
 */
#include "game/events/EMEventType.h"
#include "game/network/NetworkSession.h"
#include "game/network/testsupport/QueuedConnection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Takes the place of the game's player and writes down each call as text, so one comparison covers
// both order and values. It sets no hold of its own, unlike the real player, so one lifted hold
// lets several messages through.
class RecordingPlayer : public NetworkPeerPlayer {
  public:
    void timerTick(uint32_t ms) override { calls.push_back("tick " + std::to_string(ms)); }
    void timeUp() override { calls.push_back("time up"); }
    // Accepts the question without reading its payload, so the tests here need no valid question
    // bytes.
    bool receiveQuestion(NetworkPayloadReader&) override {
        calls.push_back("question");
        return true;
    }
    bool receiveQuestionList(NetworkPayloadReader&, uint16_t count) override {
        calls.push_back("list " + std::to_string(count));
        return true;
    }
    bool peerAnswered(bool right, uint16_t answer) override {
        calls.push_back((right ? "right " : "wrong ") + std::to_string(answer));
        // Returning false tells the session that the answer does not fit, which it treats as a
        // lost peer. With four answers 0 to 3 pass and 4 is refused, after the call has been
        // noted.
        return answer < answerCount;
    }
    void peerChoseCategory(uint16_t entry) override {
        calls.push_back("category " + std::to_string(entry));
    }
    void peerPlaysAgain() override { calls.push_back("again"); }
    void peerRequestedNewQuestion() override { calls.push_back("new"); }

    std::vector<std::string> calls;
    uint16_t answerCount = 4;
};

// The sender is fixed at 1 while the index inside the record is free, so a case can make the two
// disagree.
NetworkMessagePtr record(uint32_t sequence, int16_t index, const std::string& name = "Bo") {
    return PeerMessage(NETWORK_PLAYER_RECORD, sequence, 1, [&](UUWriter& writer) {
        return NetworkPlayerRecord{name, index, 0, 7}.write(writer);
    });
}

struct SessionFixture {
    QueuedConnection link;
    std::vector<int32_t> events;
    // The session's time, which moves only when a test adds to it, so time limits are tested
    // without waiting.
    uint32_t clock = 1000;
    // The local player has index 0, so messages come from sender 1. The callbacks write to events
    // and read clock, which therefore stand before this member.
    NetworkSession session{&link, NetworkPlayerRecord{"Ann", 0, 1, 7}, 2,
                           [this](const EMEvent& e) { events.push_back(e.type); },
                           [this] { return clock; }};
    RecordingPlayer player;

    void give(NetworkMessagePtr m) { link.incoming.push_back(std::move(m)); }
    void pump(int cycles = 1) {
        for (int i = 0; i < cycles; ++i)
            session.pump();
    }
    // Uses up sequence numbers 0 and 1, one message per cycle, hence the two pumps.
    void toGame() {
        give(PeerMessage(NETWORK_HELLO, 0));
        give(record(1, 1));
        pump(2);
        ASSERT_EQ(session.getPhase(), NetworkSession::READY);
        session.setPlayer(1, &player);
        session.beginGame();
        session.awaitPeer(1);
        // Lifts the hold, so game messages arrive without a request; a test that needs the hold
        // sets it again.
        session.setPeerWaiting(1, false);
        // Leaves out what the set-up posted and sent, so tests see only the game's part.
        events.clear();
        link.sent.clear();
    }
};

} // namespace

TEST(NetworkSession, GuestAnswersHelloWithItsRecordAndTakesTheHosts) {
    SessionFixture f;
    f.give(PeerMessage(NETWORK_HELLO, 0));
    f.give(record(1, 1, "Host"));
    f.pump();
    // After one cycle the hello has been answered with the own record and no hello in return,
    // while the host's record still waits for the next cycle.
    ASSERT_EQ(f.link.sent.size(), 1u);
    EXPECT_EQ(f.link.sent[0]->type, uint32_t{NETWORK_PLAYER_RECORD});
    EXPECT_EQ(f.session.getPhase(), NetworkSession::RECORDS);
    f.pump();
    EXPECT_EQ(f.events, (std::vector<int32_t>{EVENT_RECORD_SENT, EVENT_ALL_RECORDS}));
    ASSERT_NE(f.session.getPeerRecord(1), nullptr);
    EXPECT_EQ(f.session.getPeerRecord(1)->name, "Host");
}

TEST(NetworkSession, HostSendsHelloThenRecordAndOwnCopiesAreDropped) {
    SessionFixture f;
    ASSERT_TRUE(f.session.sendHello());
    // Both messages go out within the call, without a pump, and the phase moves on to the records.
    ASSERT_EQ(f.link.sent.size(), 2u);
    EXPECT_EQ(f.link.sent[0]->type, uint32_t{NETWORK_HELLO});
    EXPECT_EQ(f.link.sent[0]->length, 0u);
    EXPECT_EQ(f.session.getPhase(), NetworkSession::RECORDS);
    f.give(PeerMessage(NETWORK_QUIT, 0, 0)); // own index: dropped
    // The first message taken from a peer sets where its numbering starts, so 5 is accepted here.
    f.give(record(5, 1));
    f.pump();
    EXPECT_EQ(f.events, (std::vector<int32_t>{EVENT_RECORD_SENT, EVENT_ALL_RECORDS}));
}

TEST(NetworkSession, GameMessagesWaitForOrderAndHoldButTimeLeftPasses) {
    SessionFixture f;
    f.toGame();
    f.session.setPeerWaiting(1, true);
    // Given out of order on purpose: 3 arrives before 2 and has to wait for it. The time left then
    // passes the hold, while the answer stays back through all three cycles.
    f.give(PeerMessageWith(NETWORK_ANSWERED_RIGHT, 3, uint16_t{2}));
    f.give(PeerMessageWith(NETWORK_TIME_LEFT, 2, uint32_t{1500}));
    f.pump(3);
    EXPECT_EQ(f.player.calls, (std::vector<std::string>{"tick 1500"}));
    f.session.setPeerWaiting(1, false);
    f.give(PeerMessage(NETWORK_TIME_UP, 4));
    f.give(PeerMessageWith(NETWORK_CATEGORY, 5, uint16_t{4}));
    // One cycle delivers the held answer alone, which makes two calls; the time up and the
    // category follow in the next cycles.
    f.pump();
    EXPECT_EQ(f.player.calls.size(), 2u) << "one message per cycle";
    f.pump(3);
    EXPECT_EQ(f.player.calls,
              (std::vector<std::string>{"tick 1500", "right 2", "time up", "category 4"}));
    EXPECT_TRUE(f.events.empty());
}

TEST(NetworkSession, EmptyMessagesAndTheAnswerHaveTheirLengths) {
    SessionFixture f;
    f.toGame();
    f.session.sendAnsweredWrong(3);
    // Sending the own quit does not stop the session: the messages after it still go out.
    f.session.sendQuit();
    f.session.sendTimeUp();
    f.session.sendPlayAgain();
    f.session.sendNewQuestion();
    ASSERT_TRUE(
        f.session.sendQuestionList(5, [](UUWriter& w, uint16_t) { return w.write("q", 1); }));
    std::vector<uint32_t> lengths;
    for (auto& m : f.link.sent)
        lengths.push_back(m->length);
    EXPECT_EQ(lengths, (std::vector<uint32_t>{5, 0, 0, 0, 0, 10}));
    const NetworkMessage& list = *f.link.sent.back();
    // The payload opens with two 'I' bytes and then the count, low byte first, so 5 becomes 5, 0.
    // The five entries of one byte each take another 5 of the 10 bytes.
    EXPECT_EQ(std::vector<uint8_t>(list.payload, list.payload + 4),
              (std::vector<uint8_t>{'I', 'I', 5, 0}));
    // Five is the longest list; a sixth entry is refused although the writer reports success.
    EXPECT_FALSE(f.session.sendQuestionList(6, [](UUWriter&, uint16_t) { return true; }));
}

TEST(NetworkSession, AFailedOwnRecordIsOneLossAndNoRecordSent) {
    SessionFixture f;
    f.link.failSends = true;
    // The hello makes the session send its record, and that send fails. The further cycles show
    // that the loss is posted once, with no EVENT_RECORD_SENT before it.
    f.give(PeerMessage(NETWORK_HELLO, 0));
    f.pump(3);
    EXPECT_EQ(f.events, (std::vector<int32_t>{EVENT_PEER_LEFT_SETUP}));
    EXPECT_TRUE(f.session.isStopped());
}

namespace {

// Each case: what the peer does in the set-up (before) or in the game; exactly one loss event.
struct HostileCase {
    const char* name;
    // Decides whether toGame runs first and which loss event is expected.
    bool inGame;
    std::function<void(SessionFixture&)> act;
};

// The value cases use the first value out of range: answer 4 of 0 to 3, category 5, lists of 0 and
// 6. A time left of 8 bytes is refused for its length, as 4 are expected.
const HostileCase hostileCases[] = {
    {"QuitInHello", false, [](auto& f) { f.give(PeerMessage(NETWORK_QUIT, 0)); }},
    {"RecordBeforeHello", false, [](auto& f) { f.give(record(0, 1)); }},
    {"QuitInRecords", false,
     [](auto& f) {
         f.give(PeerMessage(NETWORK_HELLO, 0));
         f.give(PeerMessage(NETWORK_QUIT, 1));
     }},
    {"AnswerInsteadOfRecord", false,
     [](auto& f) {
         f.give(PeerMessage(NETWORK_HELLO, 0));
         f.give(PeerMessageWith(NETWORK_ANSWERED_RIGHT, 1, uint16_t{0}));
     }},
    {"RecordIndexMinusOne", false,
     [](auto& f) {
         f.give(PeerMessage(NETWORK_HELLO, 0));
         // The sender is 1 but the record claims index -1.
         f.give(record(1, -1));
     }},
    {"RecordIndexNotTheSender", false,
     [](auto& f) {
         f.give(PeerMessage(NETWORK_HELLO, 0));
         f.give(record(1, 0));
     }},
    {"SenderOutOfRange", false, [](auto& f) { f.give(PeerMessage(NETWORK_HELLO, 0, 9)); }},
    {"SenderPastTheGamesTwoPlayers", false,
     [](auto& f) { f.give(PeerMessage(NETWORK_HELLO, 0, 3)); }},
    {"SequenceBelowTheExpected", false,
     [](auto& f) {
         f.give(PeerMessage(NETWORK_HELLO, 5));
         // After 5 the session expects 6, so 4 lies behind it and cannot be a message that is
         // merely early.
         f.give(PeerMessage(NETWORK_HELLO, 4));
     }},
    {"DuplicateSequence", false,
     [](auto& f) {
         f.give(PeerMessage(NETWORK_HELLO, 5));
         // With 6 missing, the first 7 has to wait in the queue, and the second 7 then repeats a
         // number already queued.
         f.give(PeerMessage(NETWORK_TIME_UP, 7));
         f.give(PeerMessage(NETWORK_TIME_UP, 7));
     }},
    {"QueueFlood", false,
     [](auto& f) {
         // Puts in one message more than QUEUE_LIMIT before the first cycle runs.
         for (uint32_t i = 1; i <= NetworkSession::QUEUE_LIMIT + 1; ++i)
             f.give(PeerMessage(NETWORK_TIME_UP, i));
     }},
    {"ConnectionLostInSetUp", false, [](auto& f) { f.link.lost = true; }},
    {"NoRecordWithin30s", false,
     [](auto& f) {
         f.give(PeerMessage(NETWORK_HELLO, 0));
         // Takes the hello at clock 1000, so the session is waiting for the record when the clock
         // moves. Reaching SETUP_LIMIT exactly already counts as too late.
         f.pump();
         f.clock += NetworkSession::SETUP_LIMIT;
     }},
    {"QuitInGame", true, [](auto& f) { f.give(PeerMessage(NETWORK_QUIT, 2)); }},
    {"AnswerNotOnTheQuestion", true,
     [](auto& f) { f.give(PeerMessageWith(NETWORK_ANSWERED_WRONG, 2, uint16_t{4})); }},
    {"CategoryEntry5", true,
     [](auto& f) { f.give(PeerMessageWith(NETWORK_CATEGORY, 2, uint16_t{5})); }},
    {"ListOf0", true,
     [](auto& f) { f.give(PeerMessageWith(NETWORK_QUESTION_LIST, 2, uint16_t{0})); }},
    {"ListOf6", true,
     [](auto& f) { f.give(PeerMessageWith(NETWORK_QUESTION_LIST, 2, uint16_t{6})); }},
    {"AnswerWithoutPayload", true, [](auto& f) { f.give(PeerMessage(NETWORK_ANSWERED_RIGHT, 2)); }},
    {"TimeLeftTooLong", true,
     [](auto& f) { f.give(PeerMessageWith(NETWORK_TIME_LEFT, 2, uint64_t{1})); }},
    {"SendFailsInGame", true,
     [](auto& f) {
         // Two sends fail in a row, yet a single loss event may come of it.
         f.link.failSends = true;
         f.session.sendTimeUp();
         f.session.sendTimeUp();
     }},
    {"ConnectionLostInGame", true, [](auto& f) { f.link.lost = true; }},
};

void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.name;
}

class HostilePeer : public testing::TestWithParam<HostileCase> {};

} // namespace

TEST_P(HostilePeer, GivesOneLossEventAndStopsTheSession) {
    const HostileCase& c = GetParam();
    SessionFixture f;
    if (c.inGame)
        f.toGame();
    c.act(f);
    // More cycles than a case needs, so a second loss event would show up as well.
    f.pump(5);
    const int32_t expected = c.inGame ? EVENT_PEER_LOST : EVENT_PEER_LEFT_SETUP;
    std::vector<int32_t> losses;
    for (int32_t e : f.events)
        if (e != EVENT_RECORD_SENT)
            losses.push_back(e);
    EXPECT_EQ(losses, std::vector<int32_t>{expected});
    EXPECT_TRUE(f.session.isStopped());
    // A stopped session refuses to send, even a quit.
    EXPECT_FALSE(f.session.sendQuit());
}

INSTANTIATE_TEST_SUITE_P(NetworkSession, HostilePeer, testing::ValuesIn(hostileCases),
                         [](const auto& info) { return std::string(info.param.name); });
