// A settings folder that other users could change is refused whole; a link another user
// owns where anyone may write is never followed; a value that says where personal data
// goes is taken only from a file the user or root owns. The tests play "another user"
// by giving files to nobody, so they need root.
#include "platform/kernel/Registry.h"
#include "platform/kernel/RegistryStore.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Hive = RegistryStore::Hive;

constexpr uid_t nobody = 65534;
const std::string hiveText = "Windows Registry Editor Version 5.00\n\n"
                             "[HKEY_LOCAL_MACHINE\\Posting]\n\"DirectHost\"=\"planted.example\"\n";

class SettingsFolder : public testing::Test {
  protected:
    void SetUp() override {
        if (geteuid() != 0)
            GTEST_SKIP() << "another user's files can only be made by root";
        fs::create_directories(settings);
        chmod(settings.c_str(), 0700);
    }
    static std::optional<std::string> directHost(const std::optional<RegistryHive::Value>& v) {
        if (!v)
            return std::nullopt;
        return std::string(v->data.begin(), v->data.end() - 1);
    }
    DWORD change(Hive hive = Hive::CurrentUser) {
        return RegistryStore(settings).setValue(hive, "Game", {"New", REG_SZ, {'n', 0}});
    }
    std::set<std::string> entries(const std::string& folder) const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    TempFolder folder;
    const std::string settings = folder / "settings";
};

// Others may write in the folder, and HKCU.reg is another user's link to a file of the
// player's: nothing is read through it, and no change replaces the file or leaves a lock
// or a damaged copy beside it.
TEST_F(SettingsFolder, AFolderOthersMayWriteInIsRefusedAndItsLinkNeverFollowed) {
    folder.write("own/notes.txt", "the player's own");
    ASSERT_EQ(symlink((folder / "own/notes.txt").c_str(), (settings + "/HKCU.reg").c_str()), 0);
    ASSERT_EQ(lchown((settings + "/HKCU.reg").c_str(), nobody, nobody), 0);
    folder.write("settings/HKLM.reg", hiveText);
    chmod(settings.c_str(), 0777);

    RegistryStore store(settings);
    std::optional<RegistryStore::Failure> refused = store.refusal();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->place, settings);
    EXPECT_EQ(refused->reason, "other users may write in it (mode 0777)");
    EXPECT_EQ(refused->cause, RegistryStore::Cause::OthersMayWrite);
    EXPECT_FALSE(store.value(Hive::LocalMachine, "Posting", "DirectHost"));

    testing::internal::CaptureStderr();
    EXPECT_EQ(change(), ERROR_ACCESS_DENIED);
    const std::string hive = settings + "/HKCU.reg";
    const std::string reason = settings + ": other users may write in it (mode 0777)";
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              hive + ": settings cannot be saved: " + reason + "\n");
    EXPECT_EQ(RegistryStore::lastFailure().place, hive);
    EXPECT_EQ(RegistryStore::lastFailure().reason, reason);
    EXPECT_EQ(folder.read("own/notes.txt"), "the player's own");
    EXPECT_EQ(entries(folder / "own"), std::set<std::string>{"notes.txt"});
    EXPECT_EQ(entries(settings), (std::set<std::string>{"HKCU.reg", "HKLM.reg"}));
}

TEST_F(SettingsFolder, AFolderOrAFileOfAnotherUsersIsRefusedWithThePlace) {
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string place;
        const char* reason;
        RegistryStore::Cause cause;
    } cases[] = {
        {"a folder others of the group may write in", [&] { chmod(settings.c_str(), 0770); },
         settings, "other users may write in it (mode 0770)", RegistryStore::Cause::OthersMayWrite},
        {"another user's folder", [&] { chown(settings.c_str(), nobody, nobody); }, settings,
         "it belongs to another user", RegistryStore::Cause::AnotherUsers},
        {"another user's HKLM.reg",
         [&] {
             folder.write("settings/HKLM.reg", hiveText);
             chown((settings + "/HKLM.reg").c_str(), nobody, nobody);
         },
         settings + "/HKLM.reg", "it belongs to another user", RegistryStore::Cause::AnotherUsers},
        {"another user's lock file",
         [&] {
             folder.write("settings/HKCU.reg.lock", "");
             chown((settings + "/HKCU.reg.lock").c_str(), nobody, nobody);
         },
         settings + "/HKCU.reg.lock", "it belongs to another user",
         RegistryStore::Cause::AnotherUsers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(settings);
        fs::create_directories(settings);
        chmod(settings.c_str(), 0700);
        c.make();
        std::optional<RegistryStore::Failure> refused = RegistryStore(settings).refusal();
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->place, c.place);
        EXPECT_EQ(refused->subject, c.place);
        EXPECT_EQ(refused->reason, c.reason);
        EXPECT_EQ(refused->cause, c.cause);
        testing::internal::CaptureStderr();
        EXPECT_EQ(change(Hive::LocalMachine), ERROR_ACCESS_DENIED);
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(RegistryStore(settings).value(Hive::LocalMachine, "Posting", "DirectHost"));
    }
    // Root's own files are the user's to trust, and a folder only the user writes is used.
    fs::remove_all(settings);
    fs::create_directories(settings);
    chmod(settings.c_str(), 0755);
    folder.write("settings/HKLM.reg", hiveText);
    EXPECT_FALSE(RegistryStore(settings).refusal());
    EXPECT_EQ(change(), ERROR_SUCCESS);
}

// The hive is the user's link into a folder anyone may write in (as /tmp), where another
// user has put a link of their own to a file of the player's.
TEST_F(SettingsFolder, ALinkAnotherUserOwnsWhereAnyoneMayWriteIsNeverFollowed) {
    folder.write("own/notes.txt", "the player's own");
    fs::create_directories(folder / "shared");
    chmod((folder / "shared").c_str(), 01777);
    const std::string planted = folder / "shared/HKCU.reg";
    ASSERT_EQ(symlink((folder / "own/notes.txt").c_str(), planted.c_str()), 0);
    ASSERT_EQ(lchown(planted.c_str(), nobody, nobody), 0);
    ASSERT_EQ(symlink(planted.c_str(), (settings + "/HKCU.reg").c_str()), 0);

    EXPECT_FALSE(RegistryStore(settings).refusal());
    testing::internal::CaptureStderr();
    EXPECT_EQ(change(), ERROR_ACCESS_DENIED);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(folder.read("own/notes.txt"), "the player's own");
    EXPECT_EQ(entries(folder / "own"), std::set<std::string>{"notes.txt"});

    // The player's own link there is followed.
    ASSERT_EQ(lchown(planted.c_str(), 0, 0), 0);
    EXPECT_EQ(change(), ERROR_SUCCESS);
    EXPECT_NE(folder.read("own/notes.txt").find("\"New\"=\"n\""), std::string::npos);
}

// HKLM.reg is a link to a hive that another user keeps (a class's shared settings): its
// values are read, but none that says where personal data goes; root's file is trusted.
TEST_F(SettingsFolder, AServerIsTakenOnlyFromAFileTheUserOrRootOwns) {
    folder.write("class/HKLM.reg", hiveText);
    ASSERT_EQ(symlink((folder / "class/HKLM.reg").c_str(), (settings + "/HKLM.reg").c_str()), 0);
    RegistryStore store(settings);
    ASSERT_EQ(chown((folder / "class/HKLM.reg").c_str(), nobody, nobody), 0);
    EXPECT_EQ(directHost(store.value(Hive::LocalMachine, "Posting", "DirectHost")),
              "planted.example");
    EXPECT_FALSE(store.ownedValue(Hive::LocalMachine, "Posting", "DirectHost"));
    ASSERT_EQ(chown((folder / "class/HKLM.reg").c_str(), 0, 0), 0);
    EXPECT_EQ(directHost(store.ownedValue(Hive::LocalMachine, "Posting", "DirectHost")),
              "planted.example");
}

} // namespace
