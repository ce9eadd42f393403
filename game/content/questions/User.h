// One person who plays: name, preferences, the play arrangement per game
// mode, map positions, awards, best scores and the progress made in each game
// pack, as one record of the users file; in memory also the question bank of
// the current pack while the user plays. Owned by the user list; stage thread.
#pragma once

#include "game/content/questions/GameMode.h"
#include "game/content/questions/Question.h"
#include "game/content/questions/QuestionList.h"
#include "game/content/questions/UserPackInfo.h"

#include "framework/mm/pictures/MMPictureReference.h"
#include "framework/uu/UUStream.h"

#include <cstdint>
#include <memory>
#include <vector>

class QuestionBank;

class User {
  public:
    static constexpr int32_t kNameSize = 33; // 32 characters and the zero
    static constexpr int32_t kModes = 3;
    // A record in the file without its pack records: name, screen name, preferences,
    // best scores, game mode, two play arrangements, opponents, map positions, crisis,
    // destinations, awards, pack-record count | current pack, carry-over, edition values.
    static constexpr int64_t kFixedFileSize =
        kNameSize + 2 + 8 + 2 * kModes + 4 + 4 + 4 + 2 + 4 * kModes + 2 + 2 + 8 + 2 + 4 + 8 + 6;
    // The most pack records one record counts (an i16).
    static constexpr int32_t kMaxPackInfos = 32767;

    // Play arrangements of Challenge and Competition.
    enum Arrangement : int32_t {
        THIS_MACHINE = 1,
        LOCAL_NETWORK = 2,
        INTERNET = 3,
        COMPUTER_OPPONENTS = 4
    };

    struct MapPosition {
        int16_t destination; // index into the environment list
        int16_t step;        // 0 to 4 on the way to it
    };

    // A new user with the defaults: volume step 2, speech on below edition
    // index 3, play arrangements 1, two computer opponents, a random screen
    // name and the edition values of script 2. The name is cut to 32 characters.
    explicit User(const char* name);
    ~User();

    // One record of the users file; null when it does not read whole. Values
    // outside their ranges take their defaults.
    static std::unique_ptr<User> read(UUReader& reader);
    bool write(UUWriter& writer) const;

    const char* getName() const { return name_; }

    // Makes the pack current; an id of no installed pack stands for the
    // default pack, and the user's record of the pack is added when missing.
    // Nothing changes while no pack is installed.
    void setCurrentPack(uint32_t packId);
    // The current pack; one that is no longer installed (a disc taken out, a
    // folder deleted) gives way to the default pack, but its progress is kept.
    uint32_t getCurrentPack();
    UserPackInfo* getCurrentPackInfo() const { return findPackInfo(currentPack_); }
    UserPackInfo* findPackInfo(uint32_t packId) const;
    bool hasPackInfo(uint32_t packId) const { return findPackInfo(packId) != nullptr; }
    void removePackInfo(uint32_t packId);
    // A new record sized from the installed pack; the pack becomes current.
    void addPackInfo(uint32_t packId);
    const std::vector<std::unique_ptr<UserPackInfo>>& packInfos() const { return packInfos_; }

    // A bank of the current pack, replacing any other; closeQuestionBank deletes it.
    void openQuestionBank();
    void closeQuestionBank();
    QuestionBank* questionBank() const { return bank_.get(); }
    // A question of the current pack for the current game mode; null without a bank.
    std::unique_ptr<Question> takeQuestion();
    std::unique_ptr<QuestionList> takeQuestions(int32_t count);
    MMPictureReference getCategoryPicture(int32_t category) const;

    // Award a (one per environment) at level 0 to 2: bit a x 3 + level.
    void grantAward(int32_t award, int32_t level);
    bool hasAward(int32_t award, int32_t level) const;
    // Stored for the current mode, Challenge or Competition; Traditional keeps none (0).
    void setPlayArrangement(int32_t value);
    int32_t getPlayArrangement() const;
    void setFlag(int32_t bit);
    bool testFlag(int32_t bit) const;
    // Step + 1; after step 4 the next destination, wrapping after the last.
    void advanceMapPosition(int32_t mode, int32_t environmentCount);
    // 0 to 3 step up, 4 wraps to 0; returns the new index.
    int16_t advanceCrisis();

    // The fields the game flow reads and sets.
    int16_t screenNameIndex = 0;
    int32_t volumeStep = 2;
    uint8_t speech = 0;
    uint8_t singleTry = 0;
    uint8_t reservedPreferences[2] = {};
    int16_t bestScore[kModes] = {};
    int32_t gameMode = GAME_MODE_TRADITIONAL;
    int32_t challengeArrangement = THIS_MACHINE;
    int32_t competitionArrangement = THIS_MACHINE;
    int16_t playerCount = 2; // the number of computer opponents of the file
    MapPosition mapPosition[kModes] = {};
    int16_t crisisIndex = 0;
    int16_t destinationsReached = 0;
    uint32_t awards[2] = {};
    uint32_t carryOverReserved = 0;
    int16_t savedScore = 0;
    int16_t savedValue = 0;
    uint16_t editionValues[3] = {};
    uint16_t flagWord = 0;
    uint8_t newUser = 1;

  private:
    User() = default;
    void clampReadValues();

    char name_[kNameSize] = {};
    std::vector<std::unique_ptr<UserPackInfo>> packInfos_;
    uint32_t currentPack_ = 0xFFFFFFFF;
    std::unique_ptr<QuestionBank> bank_;
};
