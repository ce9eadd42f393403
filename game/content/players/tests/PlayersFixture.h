// The players' world in a test: the headless stage with a cast of six computer characters
// (C0 to C5, each with a 1 s answer performance 66 and pick performance 120) and the host,
// the writer-made game scripts with one game pack, a user list with one signed-in user on
// that pack, the opponent choice, a question display that reads as the test says, and a
// network mirror that records what is sent.
#pragma once

#include "framework/uu/UUStrings.h"
#include "game/content/characters/Character.h"
#include "game/content/characters/CharacterManager.h"
#include "game/content/players/ComputerOpponentChoice.h"
#include "game/content/players/NetworkMirror.h"
#include "game/content/players/PlayerSet.h"
#include "game/content/questions/UserList.h"
#include "game/content/testsupport/CastFixture.h"
#include "game/content/testsupport/ContentFixture.h"

#include <string>
#include <vector>

// The game's scripts and packs of the questions' fixture, set up and torn down by hand.
class PackContent : public ContentTest {
  public:
    using ContentTest::world;
    void TestBody() override {}
    void open(const FixturePack& pack) {
        SetUp();
        writePack(program, "Pack", pack);
        makeManager();
    }
    void close() { TearDown(); }
};

class FakeDisplay : public PlayerSet {
  public:
    bool isQuestionDisplayReading() const override { return reading; }
    int16_t getQuestionDisplayCount() const override { return count; }
    bool reading = false;
    int16_t count = 5;
};

// Each send as its name and value, with the number of events queued when it was made.
class RecordingMirror : public NetworkMirror {
  public:
    struct Sent {
        std::string what;
        int64_t value;
        int32_t queued;
    };
    explicit RecordingMirror(const EMEventQueue& queue) : queue_(queue) {}
    bool sendQuestion(const Question& q) override { return note("question", q.questionNumber); }
    bool sendQuestionList(const QuestionList& l) override { return note("list", l.count()); }
    bool sendAnsweredRight(uint16_t a) override { return note("right", a); }
    bool sendAnsweredWrong(uint16_t a) override { return note("wrong", a); }
    bool sendCategory(uint16_t e) override { return note("category", e); }
    bool sendTimeLeft(uint32_t ms) override { return note("time left", ms); }
    bool sendQuit() override { return note("quit", 0); }
    bool sendTimeUp() override { return note("time up", 0); }
    bool sendPlayAgain() override { return note("play again", 0); }
    bool sendNewQuestion() override { return note("new question", 0); }
    std::vector<Sent> sent;

  private:
    bool note(const char* what, int64_t value) {
        sent.push_back({what, value, queue_.count()});
        return true;
    }
    const EMEventQueue& queue_;
};

// One category of the given questions, each computer character k answering with chance + k.
inline FixturePack packOf(std::vector<FixtureQuestion> questions, uint16_t chance) {
    FixturePack pack;
    pack.categories = {{std::move(questions), chance, {}}};
    return pack;
}

class PlayersTest : public CastTest {
  public:
    static constexpr int32_t ANSWER_LENGTH = 1000; // ms of performances 66 and 120
    static constexpr uint32_t PACK_ID = 3u << 16;

  protected:
    void SetUp() override {
        CastTest::SetUp();
        const int32_t answer = addRecord(RecordWriter().i32(0, 66).i32(8, kLongSound));
        const int32_t pick = addRecord(RecordWriter().i32(0, 120).i32(8, kLongSound));
        RecordWriter list;
        for (int32_t id = 0; id < 7; ++id) {
            RecordWriter character;
            character.i32(0, id).text(1, "C" + std::to_string(id)).ref(2, kBodyScript);
            character.ref(5, answer).ref(5, pick);
            list.ref(id == 6 ? 0 : 1, addRecord(character));
        }
        setEdition(addRecord(list));
        openScripts();
        cast = std::make_unique<CharacterManager>(&stage, kScripts, 0);
        content.world.characters.lend(cast.get());
        content.world.opponents.make();
    }
    void TearDown() override {
        content.world.users.lend(nullptr);
        users.reset();
        content.close();
        content.world.characters.lend(nullptr);
        cast.reset();
        CastTest::TearDown();
    }

    // The pack installed and the user "Ann" signed in on it, with speech as given.
    void install(const FixturePack& pack, bool speech = false) {
        content.open(pack);
        users = std::make_unique<UserList>();
        content.world.users.lend(users.get());
        ASSERT_TRUE(users->signIn("Ann"));
        ann = users->getFirstSignedInUser();
        ann->setCurrentPack(PACK_ID);
        ann->speech = speech ? 1 : 0;
    }
    // The characters offered as opponents.
    void offer(std::initializer_list<int32_t> characters) {
        ComputerOpponentChoice& choice = ComputerOpponentChoice::get();
        choice.reset(static_cast<uint16_t>(characters.size()));
        for (int32_t c : characters)
            choice.setChosen(c, 1);
    }
    std::vector<EMEvent> eventsOf(int32_t type) const {
        std::vector<EMEvent> found;
        for (const EMEvent& e : recorder.events)
            if (e.type == type)
                found.push_back(e);
        return found;
    }
    bool performing(int32_t character, int32_t number) const {
        const Character* c = cast->getCharacter(character);
        return c->getCurrentPerformance() == number &&
               c->getPerformerInUse() != Character::NO_PERFORMER;
    }

    // Its world, installed over the cast's, holds the players' parts.
    PackContent content;
    std::unique_ptr<CharacterManager> cast;
    std::unique_ptr<UserList> users;
    User* ann = nullptr;
    FakeDisplay display;
};
