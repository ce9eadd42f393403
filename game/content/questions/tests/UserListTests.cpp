// Users and the users file: its bytes, reading damaged files, writing it in
// one piece, signing in, unique names, trimming and the set-up password.
#include "game/content/testsupport/ContentFixture.h"

#include "game/content/questions/UserList.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/stat.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Builds the expected or damaged bytes of a users file field by field. Each call appends and
// returns the builder, so a chain of calls reads in file order.
class FileBytes {
  public:
    FileBytes& u8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    // The low byte goes first whatever the host's byte order; le32 builds on this by appending its
    // low half first.
    FileBytes& le16(uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    FileBytes& le32(uint32_t v) { return le16(v & 0xFFFF).le16(v >> 16); }
    // Fills a field of fixed size: short text is padded with zeros, and text that fills the field
    // has no closing zero, which some tests rely on.
    FileBytes& text(const std::string& t, size_t size) {
        Bytes field(size, 0);
        std::memcpy(field.data(), t.data(), std::min(t.size(), size));
        bytes.insert(bytes.end(), field.begin(), field.end());
        return *this;
    }
    Bytes bytes;
};

// The head: last user index, no password, Internet play allowed.
FileBytes head(int16_t last) {
    FileBytes f;
    // 2 + 33 + 4 = 39 bytes, the head size used throughout these tests. An index of -1, stored as
    // 0xFFFF, stands for no last user.
    f.le16(static_cast<uint16_t>(last)).text("", 33).le32(1);
    return f;
}

// A new user's record as the file keeps it, without pack records.
void newUserRecord(FileBytes& f, const std::string& name, int16_t screenName) {
    // The record comes to 107 bytes: 43 on this line, 20 on the next, 12 in the loop and 32 after
    // it. The count of pack records is at offset 87, and any pack records belong right after it,
    // before the current pack, which is 0xFFFFFFFF for none. Tests that patch or split a record
    // depend on these offsets.
    f.text(name, 33).le16(static_cast<uint16_t>(screenName)).le32(2).u8(1).u8(0).u8(0).u8(0);
    f.le16(0).le16(0).le16(0).le32(0).le32(1).le32(1).le16(2);
    for (int i = 0; i < 6; ++i)
        f.le16(0);
    f.le16(0)
        .le16(0)
        .le32(0)
        .le32(0)
        .le16(0)
        .le32(0xFFFFFFFF)
        .le32(0)
        .le16(0)
        .le16(0)
        .le16(22)
        .le16(32)
        .le16(42);
}

class UserListTest : public ContentTest {
  protected:
    std::string usersFile() const { return data.file("Users.dat"); }
    void writeUsers(const Bytes& bytes) {
        std::ofstream out(usersFile(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    // A file that can't be opened reads as no bytes, so a comparison with expected content fails
    // instead of passing unnoticed.
    Bytes readUsers() const {
        std::ifstream in(usersFile(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> names(const UserList& users) {
        std::vector<std::string> out;
        for (int16_t i = 0; i < users.userCount(); ++i)
            out.push_back(users.getUserAt(i)->getName());
        return out;
    }
};

TEST_F(UserListTest, AFirstStartHasNoUsersAndWritesANewUserAsTheFileKeepsIt) {
    // Kept outside the block because the screen name is picked at sign-in and is needed for the
    // expected bytes after the list is gone.
    int16_t screenName = 0;
    {
        UserList users;
        EXPECT_EQ(users.userCount(), 0);
        EXPECT_EQ(users.lastUserIndex(), -1);
        EXPECT_TRUE(users.internetAllowed());
        EXPECT_TRUE(users.isUnlocked());
        EXPECT_STREQ(users.defaultPlayerName(), "Player");
        ASSERT_TRUE(signInUser(users, "Ann"));
        screenName = users.getFirstSignedInUser()->screenNameIndex;
        EXPECT_TRUE(users.getFirstSignedInUser()->newUser);
    }
    // Nothing called save() above: the new user must be in the file once the list has been
    // destroyed.
    EXPECT_EQ(AFGetErrorCode(), AFE_NO_ERROR);
    FileBytes expected = head(0);
    newUserRecord(expected, "Ann", screenName);
    EXPECT_EQ(readUsers(), expected.bytes);
    EXPECT_FALSE(std::filesystem::exists(data.file("Users.dat.new")));

    // Only the 39-byte head: no users.
    writeUsers(head(-1).bytes);
    UserList users;
    EXPECT_EQ(users.userCount(), 0);
    EXPECT_EQ(AFGetErrorCode(), AFE_NO_ERROR);
}

TEST_F(UserListTest, FourUsersWithProgressReadBackAsTheyWereSaved) {
    writePack(program, "Pack", smallPack());
    ASSERT_TRUE(makeManager());
    Bytes saved;
    {
        UserList users;
        for (const char* name : {"Dan", "bea", "Cid", "Al"})
            ASSERT_TRUE(signInUser(users, name));
        // The list is sorted by name without regard to case, not by order of sign-in, so "bea"
        // comes between "Al" and "Cid".
        EXPECT_EQ(names(users), (std::vector<std::string>{"Al", "bea", "Cid", "Dan"}));
        User* bea = users.getUserAt(1);
        // Gives bea a progress record for the pack, which getCurrentPackInfo() hands out below.
        // The pack has to be known to the manager first, hence the pack written at the start.
        bea->setCurrentPack(3u << 16);
        bea->getCurrentPackInfo()->recordAnswer(4, 1, true);
        bea->getCurrentPackInfo()->setCategoryEnabled(2, 0);
        bea->grantAward(5, 2);
        bea->gameMode = GAME_MODE_CHALLENGE;
        bea->setPlayArrangement(User::COMPUTER_OPPONENTS);
        bea->advanceMapPosition(GAME_MODE_CHALLENGE, 10);
        users.setInternetAllowed(false);
        // Leaves the first user signed in, Dan. He is last in the sorted list, which is why the
        // index read back below is 3.
        users.signOutExtraUsers();
        EXPECT_EQ(users.signedInCount(), 1);
        EXPECT_TRUE(users.save());
        saved = readUsers();
    }
    // Destroying the list after an explicit save must leave the same bytes.
    EXPECT_EQ(readUsers(), saved);
    // Four records of 107 bytes after the 39-byte head, plus one pack record of 264 bytes for bea;
    // the other three users have none.
    EXPECT_EQ(saved.size(), 39u + 4 * 107 + 264);
    UserList users;
    EXPECT_EQ(names(users), (std::vector<std::string>{"Al", "bea", "Cid", "Dan"}));
    EXPECT_EQ(users.lastUserIndex(), 3) << "the first signed-in user's position";
    EXPECT_FALSE(users.internetAllowed());
    User* bea = users.getUserAt(1);
    EXPECT_FALSE(bea->newUser);
    EXPECT_EQ(bea->getCurrentPack(), 3u << 16);
    UserPackInfo* info = bea->getCurrentPackInfo();
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->wasEverAsked(4));
    EXPECT_EQ(info->score(1).right, 1);
    EXPECT_EQ(info->score(1).asked, 1);
    EXPECT_FALSE(info->isCategoryEnabled(2));
    EXPECT_EQ(info->score(3).asked, -1);
    // An award is identified by both numbers: granting (5, 2) must not make (5, 1) appear.
    EXPECT_TRUE(bea->hasAward(5, 2));
    EXPECT_FALSE(bea->hasAward(5, 1));
    EXPECT_EQ(bea->getPlayArrangement(), User::COMPUTER_OPPONENTS);
    EXPECT_EQ(bea->mapPosition[GAME_MODE_CHALLENGE].step, 1);
}

TEST_F(UserListTest, AFileCutAnywhereIsError37AndIsNeverWrittenOver) {
    FileBytes whole = head(0);
    newUserRecord(whole, "Ann", 1);
    newUserRecord(whole, "Bob", 2);
    for (size_t cut = 1; cut < whole.bytes.size(); ++cut) {
        // The head holds no count of users, so a file that ends on a record boundary, at 39 or 146
        // bytes, is a good file with fewer users and can't be told from a cut one.
        if (cut == 39 || cut == 39 + 107)
            continue; // whole records
        Bytes damaged(whole.bytes.begin(), whole.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        writeUsers(damaged);
        // The error outlives the list that set it, so it is cleared to make sure that each round
        // reports its own.
        AFClearError();
        {
            UserList users;
            EXPECT_TRUE(users.loadFailed()) << cut;
            EXPECT_EQ(AFGetErrorCode(), DISK_IO_ERROR) << cut;
            EXPECT_FALSE(users.save());
        }
        // Compared after the list is destroyed, so this covers both the refused save() and
        // whatever the destructor does.
        EXPECT_EQ(readUsers(), damaged) << cut;
    }
}

// The head and four users, each counting the most pack records a record can: the largest
// file read, its pack records left as holes that read as zeros.
void writeLargestFile(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    // The :: is needed: the new variable hides the function from its own initializer onwards.
    const Bytes head = ::head(-1).bytes;
    out.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
    for (const char* name : {"Al", "Bea", "Cid", "Dan"}) {
        FileBytes user;
        newUserRecord(user, name, 0);
        const size_t count = 87; // where a new user's record keeps its count of pack records
        // 0xFF, 0x7F is 0x7FFF, or 32767, the highest count a signed 16-bit field can hold. It has
        // to agree with the kMaxPackInfos records skipped below, or the reader would look for the
        // rest of the user in the wrong place.
        user.bytes[count] = 0xFF;
        user.bytes[count + 1] = 0x7F;
        out.write(reinterpret_cast<const char*>(user.bytes.data()), std::streamsize(count + 2));
        out.seekp(std::streamoff(User::kMaxPackInfos) * UserPackInfo::kFileSize, std::ios::cur);
        // The remaining 18 bytes of the record go after the hole. Writing them also gives the file
        // its full length, since seeking alone doesn't extend it.
        out.write(reinterpret_cast<const char*>(user.bytes.data()) + count + 2,
                  std::streamsize(user.bytes.size() - count - 2));
    }
}

TEST_F(UserListTest, AFileLargerThanTheLargestTheFormatHoldsIsRefusedUnreadAndLeftUntouched) {
    writeLargestFile(usersFile());
    // Shows that the bound is the exact size of the largest good file, which must still load; one
    // byte more is then the smallest size to refuse.
    ASSERT_EQ(std::filesystem::file_size(usersFile()), uint64_t(UserList::kMaxFileSize));
    {
        UserList users;
        EXPECT_EQ(AFGetErrorCode(), AFE_NO_ERROR);
        ASSERT_EQ(users.userCount(), 4);
        EXPECT_EQ(users.getUserAt(3)->packInfos().size(), size_t(User::kMaxPackInfos));
    }
    // Past the bound, and past 4 GiB with a good file in its first 146 bytes (a size kept
    // in 32 bits would read those alone): sparse files, refused before they are read.
    FileBytes good = head(0);
    newUserRecord(good, "Ann", 1);
    for (uint64_t size :
         {uint64_t(UserList::kMaxFileSize) + 1, (uint64_t{1} << 32) + good.bytes.size()}) {
        SCOPED_TRACE(size);
        // Rewritten for each size because the round before left the file extended.
        writeUsers(good.bytes);
        std::filesystem::resize_file(usersFile(), size);
        // An unchanged time shows that the file wasn't rewritten, even with the same content.
        const auto written = std::filesystem::last_write_time(usersFile());
        AFClearError();
        {
            UserList users;
            EXPECT_TRUE(users.loadFailed());
            EXPECT_EQ(users.userCount(), 0);
            const AFErrorState error = AFGetErrorState();
            EXPECT_EQ(error.code, DISK_IO_ERROR);
            EXPECT_EQ(error.systemError, uint32_t(UU_ERROR_FILE_TOO_LARGE));
        }
        EXPECT_EQ(std::filesystem::file_size(usersFile()), size);
        EXPECT_EQ(std::filesystem::last_write_time(usersFile()), written);
        // Reads just the first 146 bytes; readUsers() would pull more than 4 GiB into memory in
        // the second round.
        std::ifstream in(usersFile(), std::ios::binary);
        Bytes start(good.bytes.size());
        in.read(reinterpret_cast<char*>(start.data()), std::streamsize(start.size()));
        EXPECT_EQ(start, good.bytes);
    }
}

// The error names the file that failed and the system's reason.
TEST_F(UserListTest, EveryFailureOfTheUsersFileNamesTheFileAndTheReason) {
    const std::string message =
        "Unable to load or save data to disk. Please reinstall ZENTRIVO.\n\n";
    FileBytes whole = head(0);
    newUserRecord(whole, "Ann", 1);
    // Three bytes short, so the loss is inside Ann's record and not on a record boundary, where
    // the file would be accepted.
    writeUsers(Bytes(whole.bytes.begin(), whole.bytes.end() - 3)); // cut short
    {
        UserList users;
        EXPECT_EQ(AFFormatErrorReport(AFGetErrorState()),
                  message + usersFile() + ": The data is not in the expected format.");
    }
    // Found at the start, so nothing played is lost at the end; the file is left as it is.
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;
    } cases[] = {
        {"a folder",
         [&] {
             std::filesystem::remove(usersFile());
             std::filesystem::create_directory(usersFile());
         },
         "It is a folder, not a file."},
        {"a file without write permission",
         [&] {
             std::filesystem::remove_all(usersFile());
             writeUsers(head(-1).bytes);
             chmod(usersFile().c_str(), 0444);
         },
         "Permission denied."},
    };
    // The cases run in order on the same path, and each clears away what the one before left: the
    // second uses remove_all because the first put a folder there. It sets the mode after writing,
    // since the file couldn't be filled once it was read-only.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const auto before = std::filesystem::status(usersFile());
        AFClearError();
        {
            UserList users;
            // The read-only file has good content and could be read, yet loading must fail: that
            // it can't be written has to come out when the list is made, not at the first save.
            EXPECT_TRUE(users.loadFailed());
            EXPECT_EQ(AFFormatErrorReport(AFGetErrorState()),
                      message + usersFile() + ": " + c.reason);
        }
        // Neither a folder nor a read-only file may be replaced or have its mode changed, also not
        // when the list is destroyed.
        EXPECT_EQ(std::filesystem::status(usersFile()).type(), before.type());
        EXPECT_EQ(std::filesystem::status(usersFile()).permissions(), before.permissions());
    }
}

TEST_F(UserListTest, SavingWritesANewFileWholeOrLeavesTheOldOne) {
    FileBytes old = head(-1);
    newUserRecord(old, "Ann", 1);
    writeUsers(old.bytes);
    // What a crash between writing and replacing left behind is removed at the next save;
    // a folder at that name stands in no save's way.
    std::ofstream(data.file(".Users.dat.new-crashed")) << "half a file";
    // A folder at the plain "Users.dat.new" name would block a save that used this fixed name for
    // its new file.
    std::filesystem::create_directory(data.file("Users.dat.new"));
    {
        UserList users;
        EXPECT_EQ(names(users), (std::vector<std::string>{"Ann"}));
        // Changes the list so that there is something to write; the save at the end of the block
        // also has to clear away the leftover file.
        ASSERT_TRUE(signInUser(users, "Bob"));
    }
    EXPECT_EQ(AFGetErrorCode(), AFE_NO_ERROR);
    EXPECT_EQ(readUsers().size(), 39u + 2 * 107);
    EXPECT_FALSE(std::filesystem::exists(data.file(".Users.dat.new-crashed")));

    // A file that can no longer be written when it is saved: DISK_IO_ERROR naming it, the
    // file untouched.
    Bytes before = readUsers();
    {
        UserList users;
        ASSERT_TRUE(signInUser(users, "Cy"));
        // Done after loading on purpose: a file that is read-only from the start fails at load, as
        // tested above, and would not reach this path. Putting a new file in place of the old one
        // needs rights to the folder, not to the file, so the save has to respect the file's own
        // mode by itself.
        chmod(usersFile().c_str(), 0400);
        EXPECT_FALSE(users.save());
        EXPECT_EQ(AFFormatErrorReport(AFGetErrorState()),
                  "Unable to load or save data to disk. Please reinstall ZENTRIVO.\n\n" +
                      usersFile() + ": Permission denied.");
    }
    EXPECT_EQ(readUsers(), before);
}

// The file holds the set-up password's hash: it stays private, and what another user
// planted in the folder is never written through.
TEST_F(UserListTest, TheUsersFileStaysPrivateAndAPlantedLinkIsNotFollowed) {
    data.write("victim", "not the users file");
    // If the save opened this name and followed the link, the new content would end up in
    // "victim".
    std::filesystem::create_symlink(data.file("victim"), data.file("Users.dat.new"));
    {
        UserList users;
        ASSERT_TRUE(users.setPassword("secret"));
    }
    // The file is new here, so its mode is the save's own choice: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(std::filesystem::status(usersFile()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(readUsers().size(), 39u);
    std::ifstream victim(data.file("victim"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "not the users file");

    // A file the user opened to the group keeps its mode; one the user linked elsewhere is
    // written at the link's end, and the link stays.
    chmod(usersFile().c_str(), 0640);
    {
        UserList users;
        ASSERT_TRUE(signInUser(users, "Ann"));
    }
    // The save puts a new file in place, so the old mode has to be carried over to it, or 0640
    // would fall back to the private mode.
    EXPECT_EQ(std::filesystem::status(usersFile()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0640));
    std::filesystem::rename(usersFile(), data.file("kept.dat"));
    // The target is relative and so is resolved from the link's own folder, where the file was
    // just moved.
    std::filesystem::create_symlink("kept.dat", usersFile());
    {
        UserList users;
        ASSERT_TRUE(signInUser(users, "Bob"));
    }
    EXPECT_EQ(AFGetErrorCode(), AFE_NO_ERROR);
    EXPECT_TRUE(std::filesystem::is_symlink(usersFile()));
    // Reading goes through the link: both Ann and Bob must be in the file at its end.
    EXPECT_EQ(readUsers().size(), 39u + 2 * 107);
}

TEST_F(UserListTest, ValuesOutOfRangeTakeTheirDefaults) {
    // Index 7 with a single user in the file points at nobody and must read as -1.
    FileBytes f = head(7);
    // A name of 33 bytes without its zero, screen name 9 of 3, game mode 5,
    // player count 9, map step 7, crisis 6; one pack record of 99 categories
    // and 999 questions.
    f.text(std::string(33, 'z'), 33).le16(9).le32(2).u8(1).u8(0).u8(0).u8(0);
    f.le16(0).le16(0).le16(0).le32(5).le32(1).le32(1).le16(9);
    f.le16(0).le16(7).le16(0).le16(0).le16(0).le16(0);
    f.le16(6).le16(0).le32(0).le32(0).le16(1);
    FileBytes info;
    info.u8(1).u8(0).le16(99).le16(999).le16(0).le32(3u << 16);
    // The twelve bytes above are padded with zeros to a full pack record of 264 bytes, so that the
    // user's remaining fields start where the reader expects them.
    info.bytes.resize(264, 0);
    f.bytes.insert(f.bytes.end(), info.bytes.begin(), info.bytes.end());
    f.le32(3u << 16).le32(0).le16(0).le16(0).le16(0).le16(0).le16(0);
    writeUsers(f.bytes);
    UserList users;
    ASSERT_EQ(users.userCount(), 1);
    // Values out of range are not damage: the file loads without an error and each bad value is
    // replaced by itself.
    EXPECT_EQ(AFGetErrorCode(), AFE_NO_ERROR);
    EXPECT_EQ(users.lastUserIndex(), -1);
    User* user = users.getUserAt(0);
    // The field has 33 bytes, one of them for the closing zero, so the last letter is dropped and
    // 32 remain.
    EXPECT_EQ(std::string(user->getName()), std::string(32, 'z'));
    EXPECT_EQ(user->screenNameIndex, 0);
    EXPECT_EQ(user->gameMode, GAME_MODE_TRADITIONAL);
    EXPECT_EQ(user->playerCount, 2);
    EXPECT_EQ(user->mapPosition[0].step, 0);
    EXPECT_EQ(user->crisisIndex, 0);
    ASSERT_EQ(user->packInfos().size(), 1u);
    EXPECT_EQ(user->packInfos()[0]->categoryCount(), 0);
    EXPECT_EQ(user->packInfos()[0]->questionCount(), 0);

    // A negative count of pack records is no record at all.
    f.bytes[39 + 87] = 0xFF;
    f.bytes[39 + 88] = 0xFF;
    writeUsers(f.bytes);
    AFClearError();
    UserList broken;
    EXPECT_EQ(AFGetErrorCode(), DISK_IO_ERROR);
}

TEST_F(UserListTest, SignsInListedAndNewUsersUpToFour) {
    UserList users;
    ASSERT_TRUE(signInUser(users, "Anna"));
    users.signOutExtraUsers();
    // Names are compared without regard to case, so "ANNA" is the Anna who is signed in.
    EXPECT_FALSE(users.signIn("ANNA")) << "signed in already";
    ASSERT_TRUE(users.signIn("Bob"));
    ASSERT_TRUE(signInUser(users, "ANNA"));
    EXPECT_STREQ(users.getSignedInUser(2)->getName(), "ANNA #1");
    users.signOutExtraUsers();
    // Anna is still signed in, so the name needs a number. "ANNA #1" was signed out just now but
    // stays in the list, so its number is taken and the next one is used.
    ASSERT_TRUE(signInUser(users, "anna"));
    EXPECT_STREQ(users.getSignedInUser(1)->getName(), "anna #2") << "ANNA #1 is listed";
    // The sorted list is Anna, ANNA #1, anna #2, Bob, so the lookup gives position 1, again
    // without regard to case.
    EXPECT_EQ(users.findUser("anna #1"), 1);
    ASSERT_TRUE(users.signIn("ANNA #1"));
    ASSERT_TRUE(users.signIn("Cy"));
    EXPECT_EQ(users.signedInCount(), 4);
    EXPECT_FALSE(signInUser(users, "Dee")) << "four slots";
    // A refused sign-in must not leave the name behind in the list.
    EXPECT_EQ(users.findUser("Dee"), -1);

    // Deleting a signed-in user signs it out.
    users.deleteUser(users.findUser("Cy"));
    EXPECT_EQ(users.signedInCount(), 3);
    // Bob is listed but signed out and has chosen no pack; the lookup goes by name and gives the
    // value for none.
    EXPECT_EQ(users.getPackOfUserNamed("Bob"), 0xFFFFFFFFu);
}

TEST(UserNames, UniqueNamesStayWithin32CharactersAndEnd) {
    struct Case {
        std::string name;
        std::vector<std::string> taken;
        std::string unique;
    };
    // 30 characters and " #1" make 33, over the limit of 32, so the default name is used instead.
    std::string thirty(30, 'x');
    // 28 characters leave room for " #10", exactly 32 in all. With one more letter, going from #9
    // to #10 would need 33, and the default takes over.
    std::string twentyEight(28, 'y');
    for (const Case& c : std::vector<Case>{
             {"Sam", {}, "Sam #1"},
             {"Sam #1", {}, "Sam #2"},
             {"Sam #9", {}, "Sam #10"},
             {"Sam #99", {"Sam #100"}, "Sam #101"},
             {"Sam", {"Sam #1", "Sam #2"}, "Sam #3"},
             {thirty, {}, "Player #1"},
             {twentyEight, {}, twentyEight + " #1"},
             {twentyEight + " #9", {}, twentyEight + " #10"},
             {twentyEight + "y #9", {}, "Player #1"},
             {"Sam #x", {}, "Player #1"},
             {"Sam #", {}, "Player #1"},
         }) {
        auto taken = [&](const char* n) {
            return std::find(c.taken.begin(), c.taken.end(), n) != c.taken.end();
        };
        EXPECT_EQ(std::string(makeUniqueUserName(c.name.c_str(), "Player", taken).data()), c.unique)
            << c.name;
    }
    // A default name that can never take a variant still gives a name, and the search ends.
    UserName odd = makeUniqueUserName("Sam #x", "Team #A", [](const char*) { return true; });
    EXPECT_LE(std::strlen(odd.data()), 32u);
    UserName longDefault = makeUniqueUserName(thirty.c_str(), std::string(40, 'd').c_str(),
                                              [](const char*) { return false; });
    // The default of 40 letters is cut to 28 before the number is added, 31 characters in all.
    EXPECT_EQ(std::string(longDefault.data()), std::string(28, 'd') + " #1");
}

TEST(UserNames, TrimmingDropsBlanksAndControlsAtBothEnds) {
    struct Case {
        std::string typed;
        std::string trimmed;
    };
    // The byte 0xE9 is negative where char is signed and must not pass for a control character.
    // The last case fixes the order of the steps: cutting to 32 first leaves 31 letters and a
    // blank, and that blank must then be trimmed too.
    for (const Case& c : std::vector<Case>{{"  Zoe\t", "Zoe"},
                                           {"", ""},
                                           {" \x01 ", ""},
                                           {"Jos\xe9", "Jos\xe9"},
                                           {"\xe9l\xe9", "\xe9l\xe9"},
                                           {"Ann Lee", "Ann Lee"},
                                           {std::string(40, 'a'), std::string(32, 'a')},
                                           {std::string(31, 'a') + "  b", std::string(31, 'a')}})
        EXPECT_EQ(std::string(trimUserName(c.typed.c_str()).data()), c.trimmed) << c.typed;
}

TEST_F(UserListTest, TheSetupPasswordIsKeptAsASaltedHash) {
    {
        UserList users;
        // With no password set, the empty one is accepted.
        EXPECT_TRUE(users.checkPassword(""));
        ASSERT_TRUE(users.setPassword("Secret"));
        EXPECT_TRUE(users.hasPassword());
    }
    Bytes file = readUsers();
    ASSERT_EQ(file.size(), 39u);
    EXPECT_EQ(std::search(file.begin(), file.end(), "Secret", "Secret" + 6), file.end());
    // Byte 2 is the first of the password field, after the two-byte user index; a 1 there marks
    // the hashed form.
    EXPECT_EQ(file[2], 1);

    UserList users;
    EXPECT_FALSE(users.isUnlocked());
    // Unlike user names, the password is compared with regard to case.
    EXPECT_FALSE(users.checkPassword("secret"));
    EXPECT_FALSE(users.checkPassword(""));
    // A failed attempt must leave the set-up locked; a correct one unlocks it for as long as this
    // list is in use.
    EXPECT_FALSE(users.isUnlocked());
    EXPECT_TRUE(users.checkPassword("Secret"));
    EXPECT_TRUE(users.isUnlocked());

    // Two hashes of one password differ by their salt.
    SetupPasswordField a, b;
    ASSERT_TRUE(SetupPasswordHash("Secret", a));
    ASSERT_TRUE(SetupPasswordHash("Secret", b));
    EXPECT_NE(a, b);
    EXPECT_TRUE(SetupPasswordMatches(b, "Secret"));
    ASSERT_TRUE(users.setPassword(""));
    EXPECT_FALSE(users.hasPassword());
}

// A users file written as the format describes it, its password in plain text: the
// password is kept, unlocks the set-up, and the next save hashes it.
TEST_F(UserListTest, APasswordStoredAsPlainTextUnlocksAsItDidAndIsHashedAtTheNextSave) {
    // Fills the whole field and leaves no closing zero, so the password that unlocks it is the
    // first 32 characters.
    const std::string thirtyThree(33, 'P');
    struct Case {
        std::string stored;   // the field's bytes, up to its zero
        std::string password; // what unlocks it
    };
    for (const Case& c : std::vector<Case>{
             {"owl", "owl"}, {"Tr0ub4dor", "Tr0ub4dor"}, {thirtyThree, std::string(32, 'P')}}) {
        SCOPED_TRACE(c.stored);
        FileBytes file;
        file.le16(0).text(c.stored, 33).le32(1);
        newUserRecord(file, "Ann", 1);
        writeUsers(file.bytes);
        {
            UserList users;
            EXPECT_EQ(AFGetErrorCode(), AFE_NO_ERROR);
            EXPECT_TRUE(users.hasPassword());
            EXPECT_FALSE(users.isUnlocked());
            EXPECT_FALSE(users.checkPassword(""));
            // For the longest case this is 33 characters whose first 32 are right: typed text must
            // not be shortened until it matches.
            EXPECT_FALSE(users.checkPassword((c.password + "x").c_str()));
            EXPECT_FALSE(users.checkPassword(c.password.substr(1).c_str()));
            EXPECT_FALSE(users.isUnlocked());
            EXPECT_TRUE(users.checkPassword(c.password.c_str()));
            EXPECT_TRUE(users.isUnlocked());
        }
        // No user was changed and save() wasn't called, so the plain text alone must be reason
        // enough to write the file when the list is destroyed.
        Bytes saved = readUsers();
        ASSERT_EQ(saved.size(), file.bytes.size());
        EXPECT_EQ(saved[2], 1) << "hashed";
        EXPECT_EQ(std::search(saved.begin(), saved.end(), c.password.begin(), c.password.end()),
                  saved.end());
        // From byte 35 on, after the index and the password field, come the Internet setting and
        // Ann's record; hashing the password must not touch them.
        EXPECT_TRUE(std::equal(saved.begin() + 35, saved.end(), file.bytes.begin() + 35));
        UserList users;
        EXPECT_FALSE(users.isUnlocked());
        EXPECT_TRUE(users.checkPassword(c.password.c_str()));
    }
}

TEST(UserPackInfo, CountsProgressWithinItsLimits) {
    UserPackInfo info(3u << 16, 4, 300, 2);
    for (int q = 0; q < 300; ++q)
        info.markAsked(q);
    // 300 questions were marked, but the count stops at 256.
    EXPECT_EQ(info.getSeenCount().seen, 256);
    info.clearAsked(5);
    EXPECT_FALSE(info.isAsked(5));
    // Clearing a question lets it be asked again, while the record that it was asked at some time
    // stays.
    EXPECT_TRUE(info.wasEverAsked(5));
    // The pack has four categories, 0 to 3, so 4 is the first outside: it reads as disabled, with
    // -1 as its asked count.
    EXPECT_FALSE(info.isCategoryEnabled(4));
    EXPECT_EQ(info.score(4).asked, -1);
    // Both the question and the category are out of range, so the answer is dropped without
    // touching another category's score.
    info.recordAnswer(999, 25, true);
    EXPECT_EQ(info.score(0).asked, 0);
}

TEST_F(UserListTest, AVanishedPackGivesWayToTheDefaultButKeepsItsProgress) {
    writePack(disc, "Disc", smallPack(5));
    writePack(program, "Home", smallPack(3));
    ASSERT_TRUE(makeManager());
    User user("Ann");
    user.setCurrentPack(5u << 16);
    user.getCurrentPackInfo()->markAsked(2);
    discInserted = false;
    // After this scan pack 5 is gone. The current pack falls back to the one that is left, but the
    // progress record for pack 5 stays with the user for when the disc returns.
    manager->scan();
    EXPECT_EQ(user.getCurrentPack(), 3u << 16);
    ASSERT_TRUE(user.findPackInfo(5u << 16));
    EXPECT_TRUE(user.findPackInfo(5u << 16)->wasEverAsked(2));
    // 42 is no known pack, so asking for the current one again gives the pack that is there.
    user.setCurrentPack(42);
    EXPECT_EQ(user.getCurrentPack(), 3u << 16);

    user.advanceMapPosition(GAME_MODE_TRADITIONAL, 3);
    // With the call above this makes 15 advances: three destinations of five steps, 0 to 4. Each
    // fifth advance moves on to the next destination, and the fifteenth leads back to the start.
    for (int i = 0; i < 14; ++i)
        user.advanceMapPosition(GAME_MODE_TRADITIONAL, 3);
    EXPECT_EQ(user.mapPosition[0].destination, 0) << "step 4 of the last destination wraps";
    EXPECT_EQ(user.mapPosition[0].step, 0);
    // The crisis index runs through five values and returns to 0 after 4.
    for (int16_t expected : {1, 2, 3, 4, 0})
        EXPECT_EQ(user.advanceCrisis(), expected);
}

} // namespace
