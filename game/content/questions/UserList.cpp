/*
 * Holds the users of the users file from the constructor, which loads them, to the destructor,
 * which saves them. Both ways pass through memory: load reads the file whole and parse takes it
 * apart, while serialize collects the bytes that save writes. A file that is refused sets
 * loadFailed_, and save then leaves it alone. The signed-in slots borrow pointers to users owned
 * by users_, so a user has to leave the slots before being deleted. lastUserIndex_ is a position
 * in users_ and is adjusted when users are inserted or removed.
 */
#include "game/content/questions/UserList.h"

#include "game/content/questions/GamePackManager.h"
#include "game/content/questions/GameWide.h"
#include "game/events/StageWorld.h"

#include "framework/af/AFErrorState.h"
#include "framework/mm/pictures/MMBitmapBackingFile.h"
#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/uu/UUFile.h"
#include "framework/uu/UUFileSystem.h"
#include "framework/uu/UUMemory.h"
#include "framework/uu/UUStrings.h"

namespace {

// A stream that collects what is written, so the file is written in one piece.
class ByteCollector : public UUWriter {
  public:
    int32_t getError() override { return error_; }
    void setError(int32_t value) override { error_ = value; }
    // Writing to memory reports success each time, since a failed allocation throws from insert.
    bool write(const void* buffer, uint32_t n) override {
        const auto* from = static_cast<const uint8_t*>(buffer);
        bytes.insert(bytes.end(), from, from + n);
        return true;
    }
    std::vector<uint8_t> bytes;

  private:
    int32_t error_ = 0;
};

bool sameName(const char* a, const char* b) {
    return UUCompareIgnoringCase(a, b) == 0;
}

} // namespace

// The file name and folder have to be set before load uses them.
UserList::UserList() {
    MMScriptHandle script(kUsersScript);
    UUCopyString(
        script.getText(script.findField(UsersFields::PLAYER_NAME, 0, GameWide::editionIndex), 2),
        defaultPlayerName_.data(), static_cast<int32_t>(defaultPlayerName_.size()));
    UUCopyString(script.getText(script.findField(UsersFields::FILE_NAME, 0, 0), 2), fileName_,
                 sizeof fileName_);
    MMBitmapBackingFile::userDataFolder(folder_);
    load();
    // Has to follow load, which fills in the password. Without one the list starts unlocked.
    unlocked_ = hasPassword() ? 0 : 1;
}

UserList::~UserList() {
    save();
}

UserList* UserList::current() {
    return StageWorld::find(&StageWorld::users);
}

bool UserList::load() {
    // A file that could not be saved at the end is refused now, before anything is lost.
    if (!UUCanSaveFile(folder_, fileName_))
        return refuseFile(UULastFileError());
    int64_t size = 0;
    // A missing or empty file is no failure: the list starts without users and a later save writes
    // the file.
    if (!UUGetFileSize(folder_, fileName_, size) || size == 0)
        return true;
    // The size is checked before the buffer is allocated and before it is narrowed to 32 bits for
    // the read.
    if (size > kMaxFileSize)
        return refuseFile(UU_ERROR_FILE_TOO_LARGE);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    UUFile file;
    bool read = file.initForReading(folder_, fileName_) &&
                file.read(bytes.data(), static_cast<uint32_t>(size));
    // Taken before the file is closed, so that it is the error of the read that gets reported.
    auto error = static_cast<uint32_t>(file.getError());
    file.close();
    if (!read)
        return refuseFile(error);
    // Users parsed before a bad record stay in users_, but loadFailed_ keeps them from being saved
    // over the file.
    return parse(bytes) || refuseFile(UU_ERROR_BAD_FORMAT);
}

// Returns false in every case, so that load can report the error and fail in one statement.
bool UserList::refuseFile(uint32_t systemError) {
    // What could not be read is kept on disc as it is.
    loadFailed_ = true;
    GameQuitWithError(DISK_IO_ERROR, folder_, fileName_, systemError);
    return false;
}

bool UserList::parse(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> copy(bytes);
    UUMemory in(copy.data(), static_cast<uint32_t>(copy.size()));
    int16_t last = -1;
    int32_t option = 0;
    if (!UUReadU16Array(in, reinterpret_cast<uint16_t*>(&last), 1) ||
        !in.read(password_.data(), 33) ||
        !UUReadU32Array(in, reinterpret_cast<uint32_t*>(&option), 1))
        return false;
    optionFlag_ = option != 0 ? 1 : 0;
    // A password written as plain text is kept as it stands until the next save hashes it.
    if (!SetupPasswordIsSet(password_))
        password_.fill(0);
    // The file holds no count of users; records follow one another to its end. Leftover bytes that
    // do not form a whole record therefore fail the parse.
    while (in.position() < in.size()) {
        std::unique_ptr<User> user = User::read(in);
        if (!user)
            return false;
        users_.push_back(std::move(user));
    }
    // Can be checked only now, since the bound is the number of users read. With 3 users an index
    // of 2 stands and 3 becomes -1.
    lastUserIndex_ = last >= -1 && last < userCount() ? last : -1;
    return true;
}

std::vector<uint8_t> UserList::serialize() const {
    ByteCollector out;
    int16_t index = lastUserIndex_;
    // The first signed-in user takes precedence over lastUserIndex_, which signIn moves to whoever
    // signed in latest.
    if (User* first = getFirstSignedInUser())
        index = findUser(first->getName());
    int32_t option = optionFlag_ ? 1 : 0;
    UUWriteU16Array(out, reinterpret_cast<const uint16_t*>(&index), 1);
    out.write(password_.data(), 33);
    UUWriteU32Array(out, reinterpret_cast<const uint32_t*>(&option), 1);
    for (const auto& user : users_)
        user->write(out);
    return out.bytes;
}

bool UserList::save() {
    // What is in memory after a refused file may be partial, and writing it would replace the
    // player's data.
    if (loadFailed_)
        return false;
    // When hashing fails, a password of plain text is written as it was read.
    SetupPasswordHashInPlace(password_);
    // Must come after the hashing, because serialize copies password_ into the bytes as it stands.
    std::vector<uint8_t> bytes = serialize();
    if (UUSaveWholeFile(folder_, fileName_, bytes.data(), static_cast<uint32_t>(bytes.size())))
        return true;
    GameQuitWithError(DISK_IO_ERROR, folder_, fileName_, UULastFileError());
    return false;
}

User* UserList::getUserAt(int16_t position) const {
    return position >= 0 && position < userCount() ? users_[static_cast<size_t>(position)].get()
                                                   : nullptr;
}

// Clears each reference to the user before the erase at the end destroys it.
void UserList::deleteUser(int16_t position) {
    User* user = getUserAt(position);
    if (!user)
        return;
    int16_t kept = 0;
    // Closes the gap in the slots while keeping their order: A, B, C without B becomes A, C and a
    // null.
    for (int16_t slot = 0; slot < signedInCount_; ++slot)
        if (signedIn_[slot] != user)
            signedIn_[kept++] = signedIn_[slot];
    for (int16_t slot = kept; slot < kMaxSignedIn; ++slot)
        signedIn_[slot] = nullptr;
    signedInCount_ = kept;
    // The index follows its user: if it is 5 and position 3 is deleted, it becomes 4. If it names
    // the deleted user, it becomes -1.
    if (lastUserIndex_ == position)
        lastUserIndex_ = -1;
    else if (lastUserIndex_ > position)
        --lastUserIndex_;
    users_.erase(users_.begin() + position);
}

// Upper and lower case count as equal, so "ann" finds "Ann".
int16_t UserList::findUser(const char* name) const {
    for (int16_t i = 0; i < userCount(); ++i)
        if (sameName(users_[static_cast<size_t>(i)]->getName(), name))
            return i;
    return -1;
}

// Expects users_ to be in name order already; the new user goes behind those whose names compare
// equal. The signed-in pointers stay valid, as the vector moves unique_ptrs and not the users
// themselves.
int16_t UserList::insertSorted(std::unique_ptr<User> user) {
    int16_t position = 0;
    while (position < userCount() &&
           UUCompareIgnoringCase(users_[static_cast<size_t>(position)]->getName(),
                                 user->getName()) <= 0)
        ++position;
    users_.insert(users_.begin() + position, std::move(user));
    // With the index at 2, an insertion at 2 pushes that user to 3. An index of -1 is below every
    // position and stays.
    if (lastUserIndex_ >= position)
        ++lastUserIndex_;
    return position;
}

User* UserList::getSignedInUser(int32_t slot) const {
    return slot >= 0 && slot < kMaxSignedIn ? signedIn_[slot] : nullptr;
}

bool UserList::isSignedIn(const char* name) const {
    for (int16_t slot = 0; slot < signedInCount_; ++slot)
        if (sameName(signedIn_[slot]->getName(), name))
            return true;
    return false;
}

bool UserList::signIn(const char* name) {
    // False has two meanings here, no free slot or a name already signed in; signInUser rules out
    // the first before it calls.
    if (signedInCount_ >= kMaxSignedIn || isSignedIn(name))
        return false;
    int16_t position = findUser(name);
    // An unknown name creates a user. insertSorted may shift lastUserIndex_, but it is set to the
    // new position below in any case.
    if (position < 0)
        position = insertSorted(std::make_unique<User>(name));
    signedIn_[signedInCount_++] = getUserAt(position);
    lastUserIndex_ = position;
    return true;
}

void UserList::signOutExtraUsers() {
    for (int32_t slot = 1; slot < kMaxSignedIn; ++slot)
        signedIn_[slot] = nullptr;
    // The user in slot 0 stays signed in, so the count is 1, or 0 when that slot is empty.
    signedInCount_ = signedIn_[0] ? 1 : 0;
}

UserName UserList::makeUniqueName(const char* name) const {
    // The callback treats the name of any user in the list as taken, signed in or not.
    return makeUniqueUserName(name, defaultPlayerName_.data(),
                              [this](const char* n) { return findUser(n) >= 0; });
}

uint32_t UserList::getPackOfUserNamed(const char* name) const {
    for (const auto& user : users_)
        if (UUCompareIgnoringCase(user->getName(), name) >= 0)
            return user->getCurrentPack();
    return GameWide::packManager ? GameWide::packManager->getDefaultPackId() : 0xFFFFFFFF;
}

bool UserList::checkPassword(const char* typed) {
    bool right = SetupPasswordMatches(password_, typed);
    // A wrong password leaves unlocked_ as it was, so a list already unlocked is not locked again.
    if (right)
        unlocked_ = 1;
    return right;
}

bool UserList::setPassword(const char* text) {
    char cut[33];
    UUCopyString(text, cut, sizeof cut);
    // Hashing goes to a local field, so password_ keeps its old value when it fails.
    SetupPasswordField field;
    if (!SetupPasswordHash(cut, field))
        return false;
    password_ = field;
    return true;
}

bool signInUser(UserList& users, const char* typed) {
    UserName name{};
    UUCopyString(typed, name.data(), static_cast<int32_t>(name.size()));
    // The slot count is tested before each attempt, so a failed signIn means the name is already
    // signed in. A changed name is then tried, at most 1000 times. A known user who is not signed
    // in succeeds at the first attempt under the existing record.
    for (int32_t attempt = 0; attempt < 1000 && users.signedInCount() < UserList::kMaxSignedIn;
         ++attempt) {
        if (users.signIn(name.data()))
            return true;
        name = users.makeUniqueName(name.data());
    }
    return false;
}
