// Game packs and the pack manager over writer-made pack folders on a disc
// and in the program folder.
#include "game/content/testsupport/ContentFixture.h"

#include "game/content/questions/QuestionBank.h"

#include <filesystem>

namespace {

using GamePackTest = ContentTest;

std::vector<uint32_t> packIds(const GamePackManager& manager) {
    std::vector<uint32_t> ids;
    for (int32_t i = 0; i < manager.packCount(); ++i)
        ids.push_back(manager.packAt(i)->packId());
    return ids;
}

TEST_F(GamePackTest, ScansTheDiscThenTheProgramFolderIntoAListSortedById) {
    writePack(disc, "Five", smallPack(5));
    writePack(disc, "Three", smallPack(3));
    FixturePack copy = smallPack(3);
    copy.categories.pop_back();
    writePack(program, "Copy", copy);
    writePack(program, "Seven", smallPack(7));
    testing::internal::CaptureStderr();
    GamePackManager* packs = makeManager();
    ASSERT_TRUE(packs);
    ASSERT_TRUE(packs->scan());
    // The copy passed over is named on the terminal, once.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string(program.folder("GamePks/Copy").text()) +
                  ": the game pack there is passed over: its collection number, 3, is also that "
                  "of the pack in " +
                  disc.folder("GamePks/Three").text() +
                  ", found first; give one of them a number of its own\n");
    EXPECT_EQ(AFGetErrorCode(), AFE_NO_ERROR);
    EXPECT_EQ(packIds(*packs), (std::vector<uint32_t>{3u << 16, 5u << 16, 7u << 16}));
    // The disc's pack hides the program folder's copy of the same id.
    GamePackBase* three = packs->findPack(3u << 16);
    EXPECT_EQ(three->categoryCount(), 3);
    EXPECT_STREQ(three->folder().text(), disc.folder("GamePks/Three").text());
    EXPECT_EQ(three->questionCount(), 6);
    EXPECT_EQ(three->extraQuestionCount(), 1);
    EXPECT_EQ(three->useCount(), 0);
    EXPECT_EQ(packs->findPackIndex(7u << 16), 2);
    EXPECT_EQ(packs->findPackIndex(9u << 16), -1);
    EXPECT_EQ(packs->getPackVersion(3u << 16), 2);

    // The pack pictures are copies in the picture cache; the encoded badge is
    // decoded with its skipped column transparent.
    EXPECT_EQ(three->picture(1).getId() >> 16, 99);
    EXPECT_EQ(three->picture(3).getSize().width, 4);
    EXPECT_EQ(three->pictureRect(), (MMRect{10, 20, 14, 23}));
    EXPECT_EQ(three->picture(3).isOpaqueAt({0, 0}), 255);
    EXPECT_EQ(three->picture(3).isOpaqueAt({1, 0}), 0);
}

// A pack the manager cannot use, made by breaking one thing about a small pack.
struct UnusablePack {
    const char* name;
    FixturePack (*make)();
};

void PrintTo(const UnusablePack& c, std::ostream* out) {
    *out << c.name;
}

const UnusablePack unusablePacks[] = {
    {"MixedCase",
     [] {
         FixturePack pack = smallPack(11);
         pack.scriptName = "Pack.Mms";
         return pack;
     }},
    {"NoPictures",
     [] {
         FixturePack pack = smallPack(12);
         pack.pictureFile = false;
         return pack;
     }},
    {"OtherEdition",
     [] {
         FixturePack pack = smallPack(13);
         pack.edition = 5;
         pack.editionBound = true;
         return pack;
     }},
    {"GameCollection", [] { return smallPack(0); }},
    {"TooManyCategories",
     [] {
         FixturePack pack = smallPack(14);
         pack.categories.resize(21, pack.categories[1]);
         return pack;
     }},
    {"TooManyQuestions",
     [] {
         FixturePack pack = smallPack(15);
         pack.categories[0].questions.resize(255, {"Q", {"A"}, ""});
         return pack;
     }},
};

class UnusablePackFolder : public GamePackTest, public testing::WithParamInterface<UnusablePack> {};

TEST_P(UnusablePackFolder, IsSkippedQuietly) {
    writePack(program, GetParam().name, GetParam().make());
    FixturePack unbound = smallPack(16);
    unbound.edition = 5;
    writePack(program, "Unbound", unbound);
    GamePackManager* packs = makeManager();
    ASSERT_TRUE(packs);
    EXPECT_EQ(packIds(*packs), (std::vector<uint32_t>{16u << 16}));
    EXPECT_EQ(AFGetErrorCode(), AFE_NO_ERROR) << "a broken pack is skipped quietly";
    EXPECT_EQ(packs->getDefaultPackId(), 16u << 16) << "no pack of the edition: the first";
}

INSTANTIATE_TEST_SUITE_P(GamePack, UnusablePackFolder, testing::ValuesIn(unusablePacks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GamePackTest, TakesTheFirstFileOfEachKindAndTheEditionsPackByDefault) {
    writePack(program, "A", smallPack(8));
    FixturePack second = smallPack(9);
    second.scriptName = "Second.mms";
    second.pictureName = "Second.mmp";
    second.edition = 1;
    writePack(program, "A", second); // A now holds Pack.mms (8) and Second.mms (9)
    FixturePack other = smallPack(4);
    other.edition = 1;
    writePack(program, "B", other);
    GamePackManager* packs = makeManager();
    ASSERT_TRUE(packs);
    EXPECT_EQ(packIds(*packs), (std::vector<uint32_t>{4u << 16, 8u << 16}));
    EXPECT_EQ(packs->getDefaultPackId(), 8u << 16) << "the pack made for the game's edition";
}

TEST_F(GamePackTest, NoPackAtStartIsError38ButARescanThatFindsNothingGoesOn) {
    EXPECT_EQ(makeManager(), nullptr);
    EXPECT_EQ(AFGetErrorCode(), NO_GAME_PACKS);
    AFClearError();

    writePack(disc, "Three", smallPack(3));
    ASSERT_TRUE(makeManager());
    std::filesystem::remove_all(disc.file("GamePks/Three"));
    writePack(disc, "Broken", smallPack(0));
    EXPECT_FALSE(manager->scan());
    EXPECT_EQ(manager->packCount(), 0);
    EXPECT_EQ(manager->getDefaultPackId(), 0xFFFFFFFFu);
    EXPECT_EQ(AFGetErrorCode(), AFE_NO_ERROR);
}

TEST_F(GamePackTest, ARescanDropsVanishedPacksAndReadsUpdatedOnesAgain) {
    writePack(disc, "Three", smallPack(3));
    writePack(program, "Five", smallPack(5));
    ASSERT_TRUE(makeManager());

    // A bank holds pack 5 open while its folder is deleted: it is dropped from
    // the list but lives on until the bank ends.
    std::unique_ptr<QuestionBank> bank = manager->createQuestionBank(5u << 16);
    ASSERT_TRUE(bank);
    std::filesystem::remove_all(program.file("GamePks/Five"));
    EXPECT_TRUE(manager->scan());
    EXPECT_EQ(packIds(*manager), (std::vector<uint32_t>{3u << 16}));
    EXPECT_EQ(bank->pack().useCount(), 1);
    bank.reset();

    // Pack 3 rewritten in place with a category fewer is read again.
    FixturePack smaller = smallPack(3);
    smaller.categories.pop_back();
    writePack(disc, "Three", smaller);
    EXPECT_TRUE(manager->scan());
    EXPECT_EQ(manager->getCategoryCount(3u << 16), 2);

    // With the disc out, its pack goes; back in, it comes back.
    discInserted = false;
    EXPECT_FALSE(manager->scan());
    discInserted = true;
    EXPECT_TRUE(manager->scan());
    EXPECT_EQ(packIds(*manager), (std::vector<uint32_t>{3u << 16}));
    EXPECT_EQ(AFGetErrorCode(), AFE_NO_ERROR);
}

} // namespace
