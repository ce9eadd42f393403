/*
 * Keeps a player's state and carries it to and from one record in a byte stream. The static read
 * builds the object field by field and hands it out after clampReadValues has pulled stray values
 * into range; write sends the same fields in the same order. The pack methods size progress
 * records from the counts the pack manager reports, and without a manager neither setCurrentPack
 * nor addPackInfo changes anything. openQuestionBank has to run before questions can be drawn,
 * since takeQuestion and takeQuestions pass this user on to the bank.
 */
#include "game/content/questions/User.h"

#include "game/content/questions/GamePackManager.h"
#include "game/content/questions/GameWide.h"
#include "game/content/questions/ModeInfo.h"
#include "game/content/questions/QuestionBank.h"
#include "game/events/StageWorld.h"
#include "game/records/RecordFields.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/uu/UUStrings.h"

#include <algorithm>

namespace {

// Signed and unsigned integers of one size may share storage, so the casts in these four helpers
// keep the bits: -1 travels as 0xFFFF and comes back as -1.
bool readI16s(UUReader& reader, int16_t* values, int32_t count) {
    return UUReadU16Array(reader, reinterpret_cast<uint16_t*>(values), count);
}
bool readI32s(UUReader& reader, int32_t* values, int32_t count) {
    return UUReadU32Array(reader, reinterpret_cast<uint32_t*>(values), count);
}
bool writeI16s(UUWriter& writer, const int16_t* values, int32_t count) {
    return UUWriteU16Array(writer, reinterpret_cast<const uint16_t*>(values), count);
}
bool writeI32s(UUWriter& writer, const int32_t* values, int32_t count) {
    return UUWriteU32Array(writer, reinterpret_cast<const uint32_t*>(values), count);
}

int32_t screenNameCount() {
    return MMScriptHandle(GameScripts::SCREEN_NAMES).countRows(0, 0, ScreenNamesFields::NAMES);
}

// The destinations of the edition's journey (the environment editions name the edition's
// environment list); 0 when the game has none.
int32_t environmentCount() {
    MMScriptHandle editions(GameScripts::ENVIRONMENT_EDITIONS);
    const uint16_t lists = EnvironmentEditionsFields::LISTS;
    if (editions.findField(lists, 0, GameWide::editionIndex) < 0)
        return 0;
    return MMScriptHandle(
               static_cast<uint32_t>(editions.getFieldResource(lists, 0, GameWide::editionIndex)))
        .countRows(0, 0, EnvironmentListFields::ENVIRONMENTS);
}

GamePackManager* packs() {
    return GameWide::packManager;
}

} // namespace

User::User(const char* name) {
    UUCopyString(name, name_, kNameSize);
    speech = GameWide::editionIndex < 3 ? 1 : 0;
    // A new user's edition values: the users record's lists from the first music track.
    MMScriptHandle users(GameScripts::USERS);
    // Relies on the track lists having consecutive field numbers: the traditional one fills
    // editionValues[0] and the others follow. Each list is read at the row of the current edition.
    for (uint16_t list = UsersFields::TRADITIONAL_TRACK; list <= UsersFields::COMPETITION_TRACK;
         ++list)
        editionValues[list - UsersFields::TRADITIONAL_TRACK] =
            users.getFieldU16(list, 0, GameWide::editionIndex);
    int32_t names = screenNameCount();
    // With no screen names the index is 0 and no random number is drawn, which avoids an upper
    // bound of -1.
    screenNameIndex = static_cast<int16_t>(names > 0 ? GameRandom().range(0, names - 1) : 0);
}

User::~User() = default;

std::unique_ptr<User> User::read(UUReader& reader) {
    std::unique_ptr<User> user(new User);
    // The private default constructor leaves newUser at 1, which holds only for users made from a
    // name.
    user->newUser = 0;
    uint8_t preferences[4];
    int16_t positions[2 * kModes];
    int16_t infoCount = 0;
    int16_t carry[2];
    // The chain stops at the first failed read, and its order is the file format: a field moved
    // here must move in write too. A negative count of pack records is refused.
    bool ok = reader.read(user->name_, kNameSize) && readI16s(reader, &user->screenNameIndex, 1) &&
              readI32s(reader, &user->volumeStep, 1) && reader.read(preferences, 4) &&
              readI16s(reader, user->bestScore, kModes) && readI32s(reader, &user->gameMode, 1) &&
              readI32s(reader, &user->challengeArrangement, 1) &&
              readI32s(reader, &user->competitionArrangement, 1) &&
              readI16s(reader, &user->playerCount, 1) && readI16s(reader, positions, 2 * kModes) &&
              readI16s(reader, &user->crisisIndex, 1) &&
              readI16s(reader, &user->destinationsReached, 1) &&
              UUReadU32Array(reader, user->awards, 2) && readI16s(reader, &infoCount, 1) &&
              infoCount >= 0;
    for (int16_t i = 0; ok && i < infoCount; ++i) {
        std::unique_ptr<UserPackInfo> info = UserPackInfo::read(reader);
        ok = info != nullptr;
        if (ok)
            user->packInfos_.push_back(std::move(info));
    }
    // These fields lie behind the pack records, whose number varies, so they can be read only once
    // the loop has consumed every record.
    ok = ok && UUReadU32Array(reader, &user->currentPack_, 1) &&
         UUReadU32Array(reader, &user->carryOverReserved, 1) && readI16s(reader, carry, 2) &&
         UUReadU16Array(reader, user->editionValues, 3);
    if (!ok)
        return nullptr;
    // The name is raw bytes from the stream and may lack its zero; setting the last byte keeps
    // getName a terminated string.
    user->name_[kNameSize - 1] = 0;
    user->speech = preferences[0];
    user->singleTry = preferences[1];
    user->reservedPreferences[0] = preferences[2];
    user->reservedPreferences[1] = preferences[3];
    // Destination and step alternate in the array: mode 1 takes positions[2] and positions[3].
    for (int32_t m = 0; m < kModes; ++m)
        user->mapPosition[m] = {positions[2 * m], positions[2 * m + 1]};
    user->savedScore = carry[0];
    user->savedValue = carry[1];
    user->clampReadValues();
    return user;
}

// Runs after a complete read, so a stray value costs a player that one setting and not the whole
// record.
void User::clampReadValues() {
    // The bound is at least 1, so index 0 passes even when there are no screen names.
    if (screenNameIndex < 0 || screenNameIndex >= std::max(screenNameCount(), 1))
        screenNameIndex = 0;
    if (gameMode < 0 || gameMode >= kModes)
        gameMode = GAME_MODE_TRADITIONAL;
    if (playerCount < 1 || playerCount > 4)
        playerCount = 2;
    int32_t destinations = environmentCount();
    // A position is reset as a pair: {3, 5} becomes {0, 0} because of its step alone. When the
    // environment list is empty there is no upper bound to test, and the destination is checked
    // only for being negative.
    for (MapPosition& position : mapPosition)
        if (position.destination < 0 ||
            (destinations > 0 && position.destination >= destinations) || position.step < 0 ||
            position.step > 4)
            position = {0, 0};
    if (crisisIndex < 0 || crisisIndex > 4)
        crisisIndex = 0;
}

// flagWord, newUser and the question bank are not written; they last only as long as the object.
bool User::write(UUWriter& writer) const {
    uint8_t preferences[4] = {speech, singleTry, reservedPreferences[0], reservedPreferences[1]};
    int16_t positions[2 * kModes];
    for (int32_t m = 0; m < kModes; ++m) {
        positions[2 * m] = mapPosition[m].destination;
        positions[2 * m + 1] = mapPosition[m].step;
    }
    int16_t infoCount = static_cast<int16_t>(packInfos_.size());
    int16_t carry[2] = {savedScore, savedValue};
    bool ok = writer.write(name_, kNameSize) && writeI16s(writer, &screenNameIndex, 1) &&
              writeI32s(writer, &volumeStep, 1) && writer.write(preferences, 4) &&
              writeI16s(writer, bestScore, kModes) && writeI32s(writer, &gameMode, 1) &&
              writeI32s(writer, &challengeArrangement, 1) &&
              writeI32s(writer, &competitionArrangement, 1) && writeI16s(writer, &playerCount, 1) &&
              writeI16s(writer, positions, 2 * kModes) && writeI16s(writer, &crisisIndex, 1) &&
              writeI16s(writer, &destinationsReached, 1) && UUWriteU32Array(writer, awards, 2) &&
              writeI16s(writer, &infoCount, 1);
    // After a failure the remaining records are skipped, since ok is tested before each write.
    for (const auto& info : packInfos_)
        ok = ok && info->write(writer);
    return ok && UUWriteU32Array(writer, &currentPack_, 1) &&
           UUWriteU32Array(writer, &carryOverReserved, 1) && writeI16s(writer, carry, 2) &&
           UUWriteU16Array(writer, editionValues, 3);
}

void User::setCurrentPack(uint32_t packId) {
    GamePackManager* manager = packs();
    if (!manager)
        return;
    if (!manager->hasPack(packId))
        packId = manager->getDefaultPackId();
    // The default pack may not be installed either, so the id is tested again after the
    // replacement.
    if (!manager->hasPack(packId))
        return;
    // A record that already exists is resized to the counts the manager reports now, which may
    // differ from those it was made with.
    if (UserPackInfo* info = findPackInfo(packId))
        info->resize(manager->getCategoryCount(packId),
                     static_cast<uint16_t>(manager->getQuestionCount(packId)),
                     static_cast<uint16_t>(manager->getExtraQuestionCount(packId)));
    else
        addPackInfo(packId);
    currentPack_ = packId;
}

uint32_t User::getCurrentPack() {
    GamePackManager* manager = packs();
    // Passing the missing id on is deliberate: setCurrentPack swaps it for the default pack. If
    // that is not installed either, currentPack_ stays and is returned as it is.
    if (manager && !manager->hasPack(currentPack_))
        setCurrentPack(currentPack_);
    return currentPack_;
}

// The records are held through unique_ptr, so the pointer returned outlives growth of the vector
// and ends only when that record is removed.
UserPackInfo* User::findPackInfo(uint32_t packId) const {
    for (const auto& info : packInfos_)
        if (info->packId() == packId)
            return info.get();
    return nullptr;
}

// currentPack_ is left alone. After the current pack's record is removed, getCurrentPackInfo gives
// null until a record is added again.
void User::removePackInfo(uint32_t packId) {
    std::erase_if(packInfos_, [packId](const auto& info) { return info->packId() == packId; });
}

// Does not look for an existing record of the pack. Call it only when findPackInfo gives null, as
// setCurrentPack does; a second record would stay hidden, because the search returns the first.
void User::addPackInfo(uint32_t packId) {
    GamePackManager* manager = packs();
    if (!manager || !manager->hasPack(packId))
        return;
    packInfos_.push_back(std::make_unique<UserPackInfo>(
        packId, manager->getCategoryCount(packId),
        static_cast<uint16_t>(manager->getQuestionCount(packId)),
        static_cast<uint16_t>(manager->getExtraQuestionCount(packId))));
    currentPack_ = packId;
}

// The pack is settled through getCurrentPack before the bank is made, as that call may switch to
// the default pack. Without a manager the old bank is gone and none replaces it.
void User::openQuestionBank() {
    closeQuestionBank();
    uint32_t pack = getCurrentPack();
    if (GamePackManager* manager = packs())
        bank_ = manager->createQuestionBank(pack);
}

void User::closeQuestionBank() {
    bank_.reset();
}

std::unique_ptr<Question> User::takeQuestion() {
    return bank_ ? bank_->pickQuestion(*this, gameMode) : nullptr;
}

std::unique_ptr<QuestionList> User::takeQuestions(int32_t count) {
    // Without a bank the caller gets an empty list, whereas takeQuestion gives null.
    return bank_ ? bank_->pickQuestionList(*this, count) : std::make_unique<QuestionList>();
}

MMPictureReference User::getCategoryPicture(int32_t category) const {
    return bank_ ? bank_->getCategoryPicture(category) : MMPictureReference();
}

// Three bits per award run across two 32-bit words: award 10 at level 2 is bit 32, the lowest bit
// of awards[1]. Bits outside 0 to 63 are ignored here and read as not granted in hasAward.
void User::grantAward(int32_t award, int32_t level) {
    int32_t bit = award * 3 + level;
    if (bit >= 0 && bit < 64)
        awards[bit / 32] |= 1u << (bit % 32);
}

bool User::hasAward(int32_t award, int32_t level) const {
    int32_t bit = award * 3 + level;
    return bit >= 0 && bit < 64 && (awards[bit / 32] >> (bit % 32) & 1) != 0;
}

void User::setPlayArrangement(int32_t value) {
    // The mode's entry points at the member that stores its arrangement. A null pointer means the
    // mode keeps none, so the value is dropped here and getPlayArrangement gives 0.
    if (int32_t User::*arrangement = modeInfo(gameMode).arrangement)
        this->*arrangement = value;
}

int32_t User::getPlayArrangement() const {
    const int32_t User::*arrangement = modeInfo(gameMode).arrangement;
    return arrangement != nullptr ? this->*arrangement : 0;
}

void User::setFlag(int32_t bit) {
    // The shift binds tighter than the or, so a single bit is added and the others stay. A bit
    // outside 0 to 15 is ignored.
    if (bit >= 0 && bit < 16)
        flagWord = static_cast<uint16_t>(flagWord | 1u << bit);
}

bool User::testFlag(int32_t bit) const {
    return bit >= 0 && bit < 16 && (flagWord >> bit & 1) != 0;
}

void User::advanceMapPosition(int32_t mode, int32_t environmentCount) {
    if (mode < 0 || mode >= kModes)
        return;
    MapPosition& position = mapPosition[mode];
    // The step is raised before the test: 3 becomes 4 and returns here, while 4 becomes 5 and
    // falls through to the next destination.
    if (++position.step < 5)
        return;
    position.step = 0;
    ++position.destination;
    // With 3 environments, {2, 4} moves on to {0, 0}. A count of 0 also gives destination 0.
    if (position.destination >= environmentCount)
        position.destination = 0;
}

int16_t User::advanceCrisis() {
    // A negative index also restarts at 0, so the result lies in 0 to 4 when the old index was at
    // most 4 and equally when it was above.
    crisisIndex = static_cast<int16_t>(crisisIndex >= 4 || crisisIndex < 0 ? 0 : crisisIndex + 1);
    return crisisIndex;
}
