// Everyone who plays on this computer: the users in name order, up to four of
// them signed in at the keyboard, the set-up password and the Internet-play
// permission, read from the users file when the list is made and written back
// when it ends and whenever the set-up scene saves. The users file lives in
// the per-user data folder and is always saved whole (UUSaveWholeFile), so a
// crash or a full disk never loses what was saved; a new file is private to
// the user, and an existing one keeps its permissions. The game's one is its
// stage thread's world's; owns its users.
#pragma once

#include "game/content/questions/SetupPassword.h"
#include "game/content/questions/User.h"
#include "game/content/questions/UserNames.h"
#include "game/records/RecordFields.h"

#include "framework/uu/UUPath.h"

#include <cstdint>
#include <memory>
#include <vector>

class UserList {
  public:
    static constexpr int32_t kMaxSignedIn = 4;
    // The users record of the game's script file: the users file's name and the
    // default player name per edition.
    static constexpr uint32_t kUsersScript = GameScripts::USERS;
    // The head of the file: last user index, password, option flag.
    static constexpr int64_t kHeadSize = 2 + 33 + 4;
    // The largest users file read: the head, then four users' records with the most pack
    // records a record's count (an i16) gives, about 33 MB. The file keeps every user who
    // ever signed in, but a user has a pack record per pack played (about 900 bytes with
    // the demo's three packs), so even thousands of users stay far below it; a larger file
    // is refused before it is read.
    static constexpr int64_t kMaxFileSize =
        kHeadSize + kMaxSignedIn * (User::kFixedFileSize +
                                    int64_t{User::kMaxPackInfos} * UserPackInfo::kFileSize);

    // Reads the users file when it exists and is not empty; a file that does
    // not read, is larger than kMaxFileSize or could not be saved at the end (a
    // folder, a file without write permission) ends the run with DISK_IO_ERROR
    // naming the file and the reason, and is never written over.
    UserList();
    // Saves, then deletes every user.
    ~UserList();

    // The game's list, in the stage thread's world; null while there is none.
    static UserList* current();

    // Writes the whole file, hashing a password read as plain text; a failure
    // ends the run with DISK_IO_ERROR, naming the file that failed and the reason,
    // and leaves the file as it was. False (nothing written) after a failed load.
    bool save();

    int16_t userCount() const { return static_cast<int16_t>(users_.size()); }
    User* getUserAt(int16_t position) const;
    void deleteUser(int16_t position);
    // The position of the user of that name, ignoring case; -1 when none.
    int16_t findUser(const char* name) const;
    // Inserts before the first user whose name sorts after it (ignoring case).
    int16_t insertSorted(std::unique_ptr<User> user);

    int16_t signedInCount() const { return signedInCount_; }
    User* getFirstSignedInUser() const { return signedInCount_ > 0 ? signedIn_[0] : nullptr; }
    User* getSignedInUser(int32_t slot) const;
    // Signs the listed user of that name in, or a new user; false when someone
    // signed in has the name already or four users are signed in.
    bool signIn(const char* name);
    void signOutExtraUsers();
    // The name's next variant that no listed user has (ignoring case).
    UserName makeUniqueName(const char* name) const;
    // The current pack of the first user whose name does not sort before the
    // name; the default pack when there is none.
    uint32_t getPackOfUserNamed(const char* name) const;

    // True, and unlocked, when the text is the set-up password.
    bool checkPassword(const char* typed);
    // Sets a new set-up password (at most 32 characters; empty for none).
    bool setPassword(const char* text);
    bool hasPassword() const { return SetupPasswordIsSet(password_); }
    bool isUnlocked() const { return unlocked_ != 0; }

    bool internetAllowed() const { return optionFlag_ != 0; }
    void setInternetAllowed(bool allowed) { optionFlag_ = allowed ? 1 : 0; }
    int16_t lastUserIndex() const { return lastUserIndex_; }
    const char* defaultPlayerName() const { return defaultPlayerName_.data(); }
    const UUPath& dataFolder() const { return folder_; }
    const char* fileName() const { return fileName_; }
    bool loadFailed() const { return loadFailed_; }

    UserList(const UserList&) = delete;
    UserList& operator=(const UserList&) = delete;

  private:
    bool load();
    // Marks the load failed and ends the run with DISK_IO_ERROR for the file; false.
    bool refuseFile(uint32_t systemError);
    bool parse(const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> serialize() const;
    bool isSignedIn(const char* name) const;

    UUPath folder_;
    char fileName_[260] = "";
    std::vector<std::unique_ptr<User>> users_;
    int16_t lastUserIndex_ = -1;
    int16_t signedInCount_ = 0;
    User* signedIn_[kMaxSignedIn] = {};
    UserName defaultPlayerName_{};
    SetupPasswordField password_{};
    uint8_t optionFlag_ = 1;
    uint8_t unlocked_ = 1;
    bool loadFailed_ = false;
};

// Signs the typed name in; while someone signed in has it, its next unique
// variant. False only when four users are signed in already.
bool signInUser(UserList& users, const char* typed);
