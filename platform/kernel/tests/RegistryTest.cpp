/*
 * Tests the registry calls and the RegistryStore and RegistryHive classes below them, which keep
 * each root key as a text file such as HKCU.reg in a settings folder. Values set through a key
 * handle or the store are checked by reading them back and by comparing the file itself. Much of
 * the rest spoils that file, its folder or its lock file first, then checks that a change either
 * succeeds or leaves the old content and reports why. Child processes are used where the code
 * under test may die, wait, lose privileges or compete with another writer.
 */
#include "platform/kernel/Registry.h"
#include "platform/kernel/CodePages.h"
#include "platform/kernel/RegistryStore.h"
#include "platform/kernel/TerminationSignals.h"
#include "platform/kernel/testsupport/HeldFileLock.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <grp.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The environment variable leads the registry functions to a settings folder inside the temporary
// one. That folder does not exist yet; the first write makes it. Tests that build a RegistryStore
// themselves pass the folder directly.
class Registry : public testing::Test {
  protected:
    void SetUp() override { setenv("ZENTRIVO_CONFIG", (folder / "settings").c_str(), 1); }
    void TearDown() override { unsetenv("ZENTRIVO_CONFIG"); }

    // Opens the key one level at a time, closing each parent, as the
    // framework's registry key does.
    HKEY createByLevels(HKEY root, const std::string& path) {
        HKEY parent = root;
        std::size_t start = 0;
        while (start < path.size()) {
            std::size_t end = path.find('\\', start);
            std::string level =
                path.substr(start, end == std::string::npos ? std::string::npos : end - start);
            HKEY child = nullptr;
            EXPECT_EQ(RegCreateKeyExA(parent, level.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                      KEY_ALL_ACCESS, nullptr, &child, nullptr),
                      ERROR_SUCCESS);
            EXPECT_EQ(RegCloseKey(parent), ERROR_SUCCESS);
            parent = child;
            // Steps over the backslash, or to the end of the path after the last level, which ends
            // the loop.
            start = end == std::string::npos ? path.size() : end + 1;
        }
        return parent;
    }

    // Failures come back as marker texts, so a test can tell a missing key from a missing value in
    // one comparison. It suits strings stored with their terminator and at most 255 characters
    // long, since the text is taken up to the first null byte.
    static std::string readString(HKEY root, const char* path, const char* name) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(root, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
            return "<no key>";
        char buffer[256];
        DWORD size = sizeof buffer, type = 0;
        LONG error =
            RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
        RegCloseKey(key);
        return error == ERROR_SUCCESS && type == REG_SZ ? std::string(buffer) : "<no value>";
    }

    static LONG setString(HKEY key, const char* name, const std::string& text) {
        return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>(text.size() + 1));
    }

    TempFolder folder;
};

TEST_F(Registry, KeysMadeLevelByLevelHoldStringValues) {
    HKEY key = createByLevels(HKEY_CURRENT_USER, "Software\\Zentrivo\\Application\\Paths");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(setString(key, "Folder", "GamePks"), ERROR_SUCCESS);
    EXPECT_EQ(setString(key, "Path", "/games/"), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    // Key and value names are found whatever their case, while the file below keeps the case they
    // were made with.
    EXPECT_EQ(readString(HKEY_CURRENT_USER, "software\\ZENTRIVO\\Application\\Paths", "folder"),
              "GamePks");
    EXPECT_EQ(readString(HKEY_CURRENT_USER, "Software\\Zentrivo\\Application\\Paths", "Path"),
              "/games/");
    // The two roots are separate hives: the same path under the other one does not exist.
    EXPECT_EQ(readString(HKEY_LOCAL_MACHINE, "Software\\Zentrivo\\Application\\Paths", "Path"),
              "<no key>");
    // A key made on the way has its own section even without values, and a backslash in a key path
    // is written as it is.
    EXPECT_EQ(folder.read("settings/HKCU.reg"),
              "Windows Registry Editor Version 5.00\n\n"
              "[HKEY_CURRENT_USER\\Software]\n\n"
              "[HKEY_CURRENT_USER\\Software\\Zentrivo]\n\n"
              "[HKEY_CURRENT_USER\\Software\\Zentrivo\\Application]\n\n"
              "[HKEY_CURRENT_USER\\Software\\Zentrivo\\Application\\Paths]\n"
              "\"Folder\"=\"GamePks\"\n"
              "\"Path\"=\"/games/\"\n");

    // Creating an existing key opens it, and the disposition is how the caller learns which of the
    // two happened.
    DWORD disposition = 0;
    HKEY again = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Zentrivo", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &again, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(again);
}

TEST_F(Registry, ValuesKeepTheirTypesAndBytes) {
    HKEY key = createByLevels(HKEY_LOCAL_MACHINE, "Software\\Typed");
    DWORD number = 0xCAFE0042;
    const BYTE blob[] = {0, 1, 0xFF, 0x22};
    // A quote, a backslash and a line break are the characters that a quoted line of text cannot
    // hold as they are. sizeof counts the terminator as well.
    const char odd[] = "quote \" back \\ line\nend";
    ASSERT_EQ(
        RegSetValueExA(key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4),
        ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "Blob", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "Odd", 0, REG_SZ, reinterpret_cast<const BYTE*>(odd), sizeof odd),
              ERROR_SUCCESS);
    // Two bytes without a terminator: the store must give back exactly two and not add the missing
    // null.
    ASSERT_EQ(RegSetValueExA(key, "Bare", 0, REG_SZ, reinterpret_cast<const BYTE*>("ab"), 2),
              ERROR_SUCCESS);
    // A null name sets the key's default value, which the table below reads back under the empty
    // name.
    ASSERT_EQ(setString(key, nullptr, "default"), ERROR_SUCCESS);
    ASSERT_EQ(setString(key, "Empty", ""), ERROR_SUCCESS);
    RegCloseKey(key);

    // The expected bytes are given with their length because several contain null bytes. The
    // number 0xCAFE0042 is stored low byte first, as 42 00 FE CA, and "default" with length 8
    // takes in its terminator.
    struct Case {
        const char* name;
        DWORD type;
        std::string bytes;
    } cases[] = {
        {"Number", REG_DWORD, std::string("\x42\x00\xFE\xCA", 4)},
        {"Blob", REG_BINARY, std::string("\x00\x01\xFF\x22", 4)},
        {"Odd", REG_SZ, std::string(odd, sizeof odd)},
        {"Bare", REG_SZ, "ab"},
        {"", REG_SZ, std::string("default", 8)},
        {"Empty", REG_SZ, std::string(1, '\0')},
    };
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Typed", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    for (const Case& c : cases) {
        BYTE buffer[64];
        // The size goes in as the room in the buffer and comes out as the bytes of the value, so
        // it is set afresh for each value.
        DWORD type = 0, size = sizeof buffer;
        ASSERT_EQ(RegQueryValueExA(key, c.name, nullptr, &type, buffer, &size), ERROR_SUCCESS)
            << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size), c.bytes) << c.name;
    }
    RegCloseKey(key);
}

// Makes a code page the program's for a while.
class ProgramCodePage {
  public:
    // Remembers the current code page and restores it in the destructor. The object has to stay
    // alive over the calls it is meant for, hence the inner blocks in the tests.
    explicit ProgramCodePage(UINT codePage) : saved_(GetACP()) { SetProgramCodePage(codePage); }
    ~ProgramCodePage() { SetProgramCodePage(saved_); }

  private:
    UINT saved_;
};

TEST_F(Registry, TextSavedInOneCodePageReadsInAnother) {
    HKEY key =
        createByLevels(HKEY_CURRENT_USER, "Software\\Korvath\\Product Registration\\General");
    {
        // Texts are converted by the code page in force at the time of the call, so the value has
        // to be set while this object lives.
        ProgramCodePage english(1252);
        ASSERT_EQ(setString(key, "lastName", "M\xFCller"), ERROR_SUCCESS);
    }
    {
        ProgramCodePage japanese(932);
        ASSERT_EQ(setString(key, "city", "\x93\x8C\x8B\x9E"), ERROR_SUCCESS); // 東京
    }
    RegCloseKey(key);
    // The file holds Unicode, so texts saved under two code pages stand next to each other in it.
    std::string hive = folder.read("settings/HKCU.reg");
    EXPECT_NE(hive.find("\"lastName\"=\"Müller\"\n\"city\"=\"東京\"\n"), std::string::npos) << hive;

    const char* general = "Software\\Korvath\\Product Registration\\General";
    // A character the reader's code page lacks turns into a question mark: ü is not in 932, and
    // the two characters of the city are not in 1252. The stored text is not harmed by such a
    // read.
    struct Read {
        UINT codePage;
        const char* name;
        std::string text;
    } reads[] = {
        {1252, "lastName", "M\xFCller"},
        {932, "lastName", "M?ller"},
        {932, "city", "\x93\x8C\x8B\x9E"},
        {1252, "city", "??"},
    };
    for (const Read& read : reads) {
        ProgramCodePage current(read.codePage);
        EXPECT_EQ(readString(HKEY_CURRENT_USER, general, read.name), read.text)
            << read.name << " in " << read.codePage;
        // The size asked for is the text's in this code page.
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, general, 0, KEY_READ, &key), ERROR_SUCCESS);
        // With no buffer the call gives the size alone. It must be that of the converted text: the
        // city takes 4 + 1 bytes in 932 but 2 + 1 in 1252.
        DWORD size = 0;
        EXPECT_EQ(RegQueryValueExA(key, read.name, nullptr, nullptr, nullptr, &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(size, read.text.size() + 1) << read.name << " in " << read.codePage;
        RegCloseKey(key);
    }
}

TEST_F(Registry, HiveWrittenBeforeUnicodeStillReads) {
    // Its texts are the bytes the programs gave: Windows-1252, or a path's UTF-8.
    folder.write("settings/HKCU.reg", "REGEDIT4\r\n\r\n"
                                      "[HKEY_CURRENT_USER\\General]\r\n"
                                      "\"lastName\"=\"M\xFCller\"\r\n"
                                      "[HKEY_CURRENT_USER\\Caf\xE9]\r\n"
                                      "\"Path\"=\"/home/j\xC3\xB6rg\xC3\x81/\"\r\n"
                                      "\"Odd\"=hex(1):e9,0a,00\r\n");
    // The path keeps its UTF-8 bytes under 1252 because each byte is taken for one character on
    // the way in and turned back into the same byte on the way out.
    struct Read {
        UINT codePage;
        const char *key, *name;
        std::string text;
    } reads[] = {
        {1252, "General", "lastName", "M\xFCller"},
        {932, "General", "lastName", "M?ller"},
        {1252, "Caf\xE9", "Path", "/home/j\xC3\xB6rg\xC3\x81/"},
        {1252, "Caf\xE9", "Odd", "\xE9\n"},
    };
    // Run before and after the file is rewritten, so the same expectations hold for the old format
    // and the new one.
    auto readAll = [&] {
        for (const Read& read : reads) {
            ProgramCodePage current(read.codePage);
            EXPECT_EQ(readString(HKEY_CURRENT_USER, read.key, read.name), read.text)
                << read.name << " in " << read.codePage;
        }
    };
    readAll();

    // The next change writes it as UTF-8 and every value still reads the same.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "General", 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // Setting one value rewrites the whole file, including the key that was not touched.
    ASSERT_EQ(setString(key, "New", "n"), ERROR_SUCCESS);
    RegCloseKey(key);
    // Each old byte is written as the UTF-8 of its Windows-1252 character, so the path's C3 B6
    // appears as "Ã¶". In the hex value the single byte e9 becomes c3,a9, while 0a and 00 stay.
    EXPECT_EQ(folder.read("settings/HKCU.reg"), "Windows Registry Editor Version 5.00\n\n"
                                                "[HKEY_CURRENT_USER\\General]\n"
                                                "\"lastName\"=\"Müller\"\n"
                                                "\"New\"=\"n\"\n\n"
                                                "[HKEY_CURRENT_USER\\Café]\n"
                                                "\"Path\"=\"/home/jÃ¶rgÃ\u0081/\"\n"
                                                "\"Odd\"=hex(1):c3,a9,0a,00\n");
    readAll();
}

TEST_F(Registry, QueryAndAccessErrors) {
    HKEY key = createByLevels(HKEY_LOCAL_MACHINE,
                              "Software\\Korvath and Zentrivo\\Zentrivo\\Zedaz 2\\1.0");
    setString(key, "Version", "1.0");
    RegCloseKey(key);

    // Starts as null and must still be null after the failed open, so a caller is not left with a
    // handle that was not opened.
    HKEY missing = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Nobody", 0, KEY_READ, &missing),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "htmlfile", 0, KEY_READ, &missing),
              ERROR_FILE_NOT_FOUND);

    // Opened with the right to query alone, which the refused write further down depends on.
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                            "Software\\Korvath and Zentrivo\\Zentrivo\\Zedaz 2\\1.0", 0,
                            KEY_QUERY_VALUE, &key),
              ERROR_SUCCESS);
    DWORD size = 0, type = 0;
    EXPECT_EQ(RegQueryValueExA(key, "Version", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    // "1.0" has three characters and a terminator.
    EXPECT_EQ(size, 4u);
    BYTE small[2];
    size = sizeof small;
    // A buffer that is too small gives an error and still reports the 4 bytes needed, so the
    // caller can try again with enough room.
    EXPECT_EQ(RegQueryValueExA(key, "Version", nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 4u);
    size = sizeof small;
    EXPECT_EQ(RegQueryValueExA(key, "Executable Directory", nullptr, &type, small, &size),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(setString(key, "Version", "2.0"), ERROR_ACCESS_DENIED) << "opened for reading only";
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A closed handle is refused by a second close and by a write alike.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(setString(key, "Version", "2.0"), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, HandWrittenHiveKeepsWhatParses) {
    // Lines that do not parse are dropped one by one and the good lines around them still count.
    // The last section names another root than this file is for, so its value must not turn up as
    // a key of this hive.
    folder.write("settings/HKLM.reg", "REGEDIT4\r\n\r\n"
                                      "[HKEY_LOCAL_MACHINE\\Software\\Game]\r\n"
                                      "\"Good\"=\"yes\"\r\n"
                                      "\"Broken=\"no\r\n"
                                      "garbage line\r\n"
                                      "\"Count\"=dword:0000000a\r\n"
                                      "[HKEY_CURRENT_USER\\Elsewhere]\r\n"
                                      "\"Stray\"=\"x\"\r\n");
    EXPECT_EQ(readString(HKEY_LOCAL_MACHINE, "Software\\Game", "Good"), "yes");
    EXPECT_EQ(readString(HKEY_LOCAL_MACHINE, "Software\\Game", "Broken"), "<no value>");
    EXPECT_EQ(readString(HKEY_LOCAL_MACHINE, "Elsewhere", "Stray"), "<no key>");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Game", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD count = 0, size = 4;
    EXPECT_EQ(
        RegQueryValueExA(key, "Count", nullptr, nullptr, reinterpret_cast<BYTE*>(&count), &size),
        ERROR_SUCCESS);
    // dword digits are hexadecimal, so 0000000a is 10.
    EXPECT_EQ(count, 10u);
    RegCloseKey(key);
}

TEST_F(Registry, TwoProcessesWritingAtOnceLoseNothing) {
    // Both children change the same file 40 times. If one of them read it, and the other saved
    // before the first wrote back, a value would be lost; the test finds that by looking for all
    // 80 at the end.
    constexpr int valuesEach = 40;
    // Serves as a starting gate: nothing is written to it, and the children wait in read() until
    // its last write end is closed.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t children[2];
    for (int child = 0; child < 2; ++child) {
        children[child] = fork();
        ASSERT_GE(children[child], 0);
        if (children[child] == 0) {
            char start;
            // The child has to close its own copy of the write end, or its read would wait for
            // itself and not return.
            close(go[1]);
            // A result of 0 is the end of the pipe, which is the signal to start.
            if (read(go[0], &start, 1) != 0)
                _exit(3);
            HKEY key = nullptr;
            if (RegCreateKeyExA(HKEY_CURRENT_USER, "Shared", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                &key, nullptr))
                _exit(2);
            for (int i = 0; i < valuesEach; ++i) {
                // The value is its own name, such as p1v39, so the final loop can also tell a
                // mixed-up value from a right one.
                std::string name = "p" + std::to_string(child) + "v" + std::to_string(i);
                if (setString(key, name.c_str(), name) != ERROR_SUCCESS)
                    _exit(1);
            }
            // _exit ends the child here, without going back into the copy of the test runner that
            // fork made.
            _exit(0);
        }
    }
    close(go[0]);
    close(go[1]); // both children start now
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int child = 0; child < 2; ++child)
        for (int i = 0; i < valuesEach; ++i) {
            std::string name = "p" + std::to_string(child) + "v" + std::to_string(i);
            // The parent reads what other processes wrote, so this also shows that changes made
            // outside this process are seen.
            EXPECT_EQ(readString(HKEY_CURRENT_USER, "Shared", name.c_str()), name);
        }
}

TEST_F(Registry, CrashBeforeRenameLeavesTheOldHiveWhole) {
    std::string settings = folder / "settings";
    RegistryStore store(settings);
    ASSERT_EQ(store.setValue(RegistryStore::Hive::CurrentUser, "Game",
                             {"Kept", REG_SZ, {'o', 'l', 'd', 0}}),
              ERROR_SUCCESS);
    // Taken before the child starts, as the exact content the crash must leave.
    std::string before = folder.read("settings/HKCU.reg");

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The second argument is a function the store calls on its way to replacing the file. Here
        // it ends the process with status 0, so getting as far as the _exit(1) below means that it
        // was not called.
        RegistryStore dying(settings, [] { _exit(0); });
        dying.setValue(RegistryStore::Hive::CurrentUser, "Game",
                       {"Lost", REG_SZ, {'n', 'e', 'w', 0}});
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the child stopped before the rename";

    EXPECT_EQ(folder.read("settings/HKCU.reg"), before);
    EXPECT_EQ(readString(HKEY_CURRENT_USER, "Game", "Lost"), "<no value>");

    // The next writer is not held up by what the crash left behind.
    ASSERT_EQ(store.setValue(RegistryStore::Hive::CurrentUser, "Game", {"Next", REG_SZ, {'n', 0}}),
              ERROR_SUCCESS);
    EXPECT_EQ(readString(HKEY_CURRENT_USER, "Game", "Kept"), "old");
    EXPECT_EQ(readString(HKEY_CURRENT_USER, "Game", "Next"), "n");
}

TEST_F(Registry, HiveThatCannotBeReadIsNotReplaced) {
    std::string settings = folder / "settings";
    RegistryStore store(settings);
    ASSERT_EQ(store.setValue(RegistryStore::Hive::CurrentUser, "Game", {"Made", REG_SZ, {'y', 0}}),
              ERROR_SUCCESS);
    // Reading this hive fails with an I/O error, even for root.
    std::string hive = settings + "/HKCU.reg";
    // The name has to be free before symlink() can use it.
    ASSERT_EQ(unlink(hive.c_str()), 0);
    // Reading this from the start fails because nothing is mapped at address 0. Taking that
    // failure for an empty hive would make the store write a new file over the user's settings.
    ASSERT_EQ(symlink("/proc/self/mem", hive.c_str()), 0);

    EXPECT_NE(store.setValue(RegistryStore::Hive::CurrentUser, "Game", {"New", REG_SZ, {'n', 0}}),
              ERROR_SUCCESS);
    // readlink adds no terminator, so the array is zeroed and one byte is kept back. A result
    // above 0 also proves that the name is still a link.
    char target[64] = {};
    EXPECT_GT(readlink(hive.c_str(), target, sizeof target - 1), 0) << "the hive was replaced";
    EXPECT_STREQ(target, "/proc/self/mem");
}

// A hive as a user may have left it, and what two changes leave of it.
struct HiveKind {
    const char* what;
    std::function<void(const TempFolder&)> make; // makes settings/HKCU.reg
    // Folder permissions decide, and they do not bind root: the changes are
    // made by an ordinary user.
    bool ordinaryUser;
    DWORD error;        // of each change
    const char* reason; // the one report on standard error, or none
    // Checks what is left once both changes have been tried; it may first have to restore
    // permissions to be able to look.
    std::function<void(const TempFolder&)> kept;
};

const std::string oldHive =
    "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Game]\n\"Old\"=\"kept\"\n";

// New values are added to the end of their key, so the old text must remain as an unbroken
// beginning and the two additions must follow each other.
bool holdsTheChanges(const std::string& hive) {
    return hive.starts_with(oldHive) &&
           hive.find("\"New1\"=\"1\"\n\"New2\"=\"2\"\n") != std::string::npos;
}

std::string linkTarget(const std::string& link) {
    char target[256] = {};
    return readlink(link.c_str(), target, sizeof target - 1) > 0 ? target : "<not a link>";
}

// Follows links, so for a linked hive it gives the mode of the real file. A file that cannot be
// examined gives 0.
mode_t modeOf(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// The first two kinds must accept the changes through the link; the other three must refuse both
// changes and keep what is there.
std::vector<HiveKind> hiveKinds() {
    return {
        {"a link to a hive elsewhere",
         [](const TempFolder& f) {
             f.write("elsewhere/real.reg", oldHive);
             // An uncommon mode, so that a replacement file made with default permissions would be
             // noticed.
             chmod((f / "elsewhere/real.reg").c_str(), 0640);
             std::filesystem::create_directories(f / "settings");
             // A relative target counts from the folder of the link, not from the current folder
             // of the process.
             symlink("../elsewhere/real.reg", (f / "settings/HKCU.reg").c_str());
         },
         false, ERROR_SUCCESS, nullptr,
         [](const TempFolder& f) {
             EXPECT_EQ(linkTarget(f / "settings/HKCU.reg"), "../elsewhere/real.reg");
             EXPECT_TRUE(holdsTheChanges(f.read("elsewhere/real.reg")));
             EXPECT_EQ(modeOf(f / "elsewhere/real.reg"), 0640u);
             // The unfinished file must not remain beside the real hive once the change is done.
             EXPECT_FALSE(std::filesystem::exists(f / "elsewhere/real.reg.new"));
         }},
        {"a link to a hive not made yet",
         [](const TempFolder& f) {
             std::filesystem::create_directories(f / "elsewhere");
             std::filesystem::create_directories(f / "settings");
             // The target does not exist, so the first change has to create it there and leave the
             // link in place.
             symlink((f / "elsewhere/later.reg").c_str(), (f / "settings/HKCU.reg").c_str());
         },
         false, ERROR_SUCCESS, nullptr,
         [](const TempFolder& f) {
             EXPECT_EQ(linkTarget(f / "settings/HKCU.reg"), f / "elsewhere/later.reg");
             EXPECT_NE(f.read("elsewhere/later.reg").find("\"New2\"=\"2\""), std::string::npos);
         }},
        {"read-only",
         [](const TempFolder& f) {
             f.write("settings/HKCU.reg", oldHive);
             // The folder stays writable, so a renamed file could still take the place of this
             // one. The mode of the file itself must be what refuses, and that holds for root too,
             // as this kind does not switch user.
             chmod((f / "settings/HKCU.reg").c_str(), 0444);
         },
         false, ERROR_ACCESS_DENIED, "Permission denied",
         [](const TempFolder& f) {
             EXPECT_EQ(f.read("settings/HKCU.reg"), oldHive);
             EXPECT_EQ(modeOf(f / "settings/HKCU.reg"), 0444u);
         }},
        {"a folder",
         [](const TempFolder& f) { std::filesystem::create_directories(f / "settings/HKCU.reg"); },
         false, ERROR_ACCESS_DENIED, "Is a directory",
         [](const TempFolder& f) {
             EXPECT_TRUE(std::filesystem::is_directory(f / "settings/HKCU.reg"));
             EXPECT_TRUE(std::filesystem::is_empty(f / "settings/HKCU.reg"));
         }},
        {"in a read-only folder",
         [](const TempFolder& f) {
             f.write("settings/HKCU.reg", oldHive);
             // Nothing can be created in such a folder, neither a lock file nor a new hive.
             chmod((f / "settings").c_str(), 0555);
         },
         true, ERROR_ACCESS_DENIED, "Permission denied",
         [](const TempFolder& f) {
             // Gives the owner write permission back, without which an ordinary user could not
             // delete the folder's content afterwards.
             chmod((f / "settings").c_str(), 0700);
             EXPECT_EQ(f.read("settings/HKCU.reg"), oldHive);
             std::filesystem::directory_iterator entries(f / "settings");
             // Exactly one entry, the hive, so the refused changes left no other file there.
             EXPECT_EQ(std::distance(begin(entries), end(entries)), 1) << "files left beside it";
         }},
    };
}

// The number that Linux systems customarily give the user without rights; it serves as the group
// here too.
constexpr uid_t nobody = 65534;

void giveToNobody(const TempFolder& folder) {
    // lchown changes a link itself and not what it points to, so nothing outside the folder
    // changes owner.
    ASSERT_EQ(lchown(folder.path().c_str(), nobody, nobody), 0);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
        ASSERT_EQ(lchown(entry.path().c_str(), nobody, nobody), 0);
}

// Runs the changes in a child process, as an ordinary user when asked and the
// test runs as root; the exit status says whether each change gave error.
int changeInChild(const std::string& settings, bool ordinaryUser, DWORD error) {
    pid_t child = fork();
    if (child == 0) {
        // The order matters: once the user id is given up, the process may no longer change its
        // groups. If one step fails the child ends with 2, so the changes are not made as root by
        // mistake.
        if (ordinaryUser && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0))
            _exit(2);
        // One store makes both changes in one process, so a failure that happens twice must still
        // be reported once.
        RegistryStore store(settings);
        for (const char* name : {"New1", "New2"}) {
            // The fourth character of the name becomes the text: New1 holds "1" and New2 holds
            // "2", as the checks of the file expect.
            RegistryHive::Value value{name, REG_SZ, {static_cast<BYTE>(name[3]), 0}};
            if (store.setValue(RegistryStore::Hive::CurrentUser, "Game", value) != error)
                _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    // A failed fork or a child ended by a signal gives -1, which differs from the child's own
    // statuses.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(RegistryHiveKinds, EachKeepsWhatItHeldAndIsReportedOnce) {
    for (const HiveKind& kind : hiveKinds()) {
        SCOPED_TRACE(kind.what);
        TempFolder folder;
        kind.make(folder);
        // The child that gives up root needs to own the files, or it would be refused for that and
        // not for the folder's mode. Without root the user already owns them.
        if (kind.ordinaryUser && geteuid() == 0)
            giveToNobody(folder);

        // The capture redirects the descriptor itself, so it also catches what the child writes
        // after the fork.
        testing::internal::CaptureStderr();
        int status = changeInChild(folder / "settings", kind.ordinaryUser, kind.error);
        std::string report = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 0) << "1: another error, 2: could not become an ordinary user";
        EXPECT_EQ(report, kind.reason ? folder / "settings/HKCU.reg" +
                                            ": settings cannot be saved: " + kind.reason + "\n"
                                      : "");
        kind.kept(folder);
    }
}

struct DamagedHive {
    const char* what;
    std::string text;
    // Counted from 1, the first line that does not parse; the warning must name it.
    std::size_t badLine;
    std::vector<std::string> parsed; // values of key Game that parse, each holding its own name
};

// Puts the byte order mark for low byte first in front and a null byte after each character, which
// is right for the plain ASCII texts used here.
std::string utf16(const std::string& text) {
    std::string out = "\xff\xfe";
    for (char c : text)
        out += std::string{c, '\0'};
    return out;
}

std::string randomBytes(std::size_t count) {
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(16);
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += static_cast<char>(random() & 0xFF);
    return out;
}

std::vector<DamagedHive> damagedHives() {
    const std::string head = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Game]\n\"A\"=\"A\"\n";
    std::string tenValues = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Game]\r\n";
    for (int i = 0; i < 10; ++i)
        tenValues += "\"V" + std::to_string(i) + "\"=\"V" + std::to_string(i) + "\"\r\n";
    return {
        {"cut short inside a line", head + "\"B\"=\"B\"\n\"C\"=\"C", 6, {"A", "B"}},
        {"random bytes", head + randomBytes(4096), 5, {"A"}},
        {"a 10 MB garbage line",
         head + std::string(10 << 20, 'x') + "\n\"B\"=\"B\"\n",
         5,
         {"A", "B"}},
        {"saved as UTF-16", utf16(tenValues), 1, {}},
        {"a value outside any key",
         "REGEDIT4\n\"Stray\"=\"x\"\n[HKEY_CURRENT_USER\\Game]\n\"A\"=\"A\"\n",
         2,
         {"A"}},
    };
}

TEST_F(Registry, DamagedHiveIsKeptAsideBeforeTheFirstWrite) {
    for (const DamagedHive& damaged : damagedHives()) {
        SCOPED_TRACE(damaged.what);
        TempFolder settings;
        RegistryStore store(settings.path());
        settings.write("HKCU.reg", damaged.text);
        // Reading comes first, to show that the good values are available from the damaged file
        // and that a read alone changes nothing on disk.
        for (const std::string& name : damaged.parsed)
            EXPECT_TRUE(store.value(RegistryStore::Hive::CurrentUser, "Game", name));
        EXPECT_FALSE(std::filesystem::exists(settings / "HKCU.reg.damaged-1"))
            << "reading keeps no copy";

        testing::internal::CaptureStderr();
        EXPECT_EQ(
            store.setValue(RegistryStore::Hive::CurrentUser, "Game", {"New", REG_SZ, {'n', 0}}),
            ERROR_SUCCESS);
        std::string message = testing::internal::GetCapturedStderr();
        // The copy is compared byte for byte, since lines that do not parse would otherwise be
        // lost when the hive is rewritten.
        EXPECT_EQ(settings.read("HKCU.reg.damaged-1"), damaged.text);
        EXPECT_NE(message.find(settings / "HKCU.reg:"), std::string::npos) << message;
        EXPECT_NE(message.find("line " + std::to_string(damaged.badLine) + " "), std::string::npos)
            << message;
        EXPECT_NE(message.find(settings / "HKCU.reg.damaged-1"), std::string::npos) << message;
        for (const std::string& name : damaged.parsed) {
            auto kept = store.value(RegistryStore::Hive::CurrentUser, "Game", name);
            ASSERT_TRUE(kept) << name;
            // The last byte is the terminator, which is left out of the comparison.
            EXPECT_EQ(std::string(kept->data.begin(), kept->data.end() - 1), name);
        }
        EXPECT_TRUE(store.value(RegistryStore::Hive::CurrentUser, "Game", "New"));

        // The hive parses whole now: the next write keeps no further copy.
        testing::internal::CaptureStderr();
        EXPECT_EQ(
            store.setValue(RegistryStore::Hive::CurrentUser, "Game", {"Next", REG_SZ, {'n', 0}}),
            ERROR_SUCCESS);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(std::filesystem::exists(settings / "HKCU.reg.damaged-2"));
    }
}

TEST_F(Registry, AnEarlierDamagedCopyIsNeverWrittenOver) {
    TempFolder settings;
    RegistryStore store(settings.path());
    settings.write("HKCU.reg.damaged-1", "first");
    // "second" is no valid line, so the hive counts as damaged and needs a copy. Number 1 is
    // taken, and the copy must move on to number 2.
    settings.write("HKCU.reg", "REGEDIT4\nsecond\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(store.setValue(RegistryStore::Hive::CurrentUser, "Game", {"New", REG_SZ, {'n', 0}}),
              ERROR_SUCCESS);
    // Ends the capture; the text of the warning is checked in the test before this one.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(settings.read("HKCU.reg.damaged-1"), "first");
    EXPECT_EQ(settings.read("HKCU.reg.damaged-2"), "REGEDIT4\nsecond\n");
}

TEST_F(Registry, HiveThatIsANamedPipeIsRefusedWithoutWaiting) {
    TempFolder settings;
    std::string hive = settings / "HKCU.reg";
    ASSERT_EQ(mkfifo(hive.c_str(), 0600), 0);
    // Opening a named pipe for reading normally waits for a writer, and none will come. Doing it
    // in a child lets the test time out instead of hanging.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RegistryStore store(settings.path());
        // Both operations must come back: the read finds no value and the write is refused because
        // the file is not a regular one.
        bool refused = !store.value(RegistryStore::Hive::CurrentUser, "Game", "A") &&
                       store.setValue(RegistryStore::Hive::CurrentUser, "Game",
                                      {"A", REG_SZ, {'a', 0}}) == ERROR_NOT_REGULAR_FILE;
        _exit(refused ? 0 : 1);
    }
    int status = 0;
    pid_t ended = 0;
    // Looks every 10 ms for up to 10 seconds; with WNOHANG, waitpid gives 0 as long as the child
    // is still running.
    for (int wait = 0; wait < 1000 && ended == 0; ++wait) {
        ended = waitpid(child, &status, WNOHANG);
        if (ended == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the store waited on the pipe";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    struct stat after {};
    // lstat looks at the name itself, so a regular file put in place of the pipe would show.
    ASSERT_EQ(lstat(hive.c_str(), &after), 0);
    EXPECT_TRUE(S_ISFIFO(after.st_mode)) << "the pipe was replaced";
}

TEST_F(Registry, AHeldLockIsWaitedForABoundedTimeThenNamed) {
    std::string settings = folder / "settings";
    RegistryStore store(settings);
    ASSERT_EQ(store.setValue(RegistryStore::Hive::CurrentUser, "Game", {"A", REG_SZ, {'a', 0}}),
              ERROR_SUCCESS);
    const std::string hive = settings + "/HKCU.reg";
    {
        // Let go while the change waits: the change is made.
        HeldFileLock held(hive + ".lock");
        // The lock is let go after 200 ms, so the change succeeds only if the store keeps trying
        // for longer than that.
        std::thread letGo([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            held.release();
        });
        EXPECT_EQ(store.setValue(RegistryStore::Hive::CurrentUser, "Game", {"B", REG_SZ, {'b', 0}}),
                  ERROR_SUCCESS);
        // Joined before the block ends, because the thread uses held and a thread that is still
        // joinable must not be destroyed.
        letGo.join();
    }
    // This one stays held to the end of the test, so the next change has to give up by itself.
    HeldFileLock held(hive + ".lock");
    testing::internal::CaptureStderr();
    EXPECT_EQ(store.setValue(RegistryStore::Hive::CurrentUser, "Game", {"C", REG_SZ, {'c', 0}}),
              ERROR_SHARING_VIOLATION);
    const std::string report = testing::internal::GetCapturedStderr();
    const std::string reason = hive + ".lock is held by another program";
    EXPECT_EQ(report, hive + ": settings cannot be saved: " + reason + "\n");
    // The same failure is kept for the program to ask for: the place is the hive, while the reason
    // names the lock file.
    EXPECT_EQ(RegLastSaveFailure().error, ERROR_SHARING_VIOLATION);
    EXPECT_EQ(RegLastSaveFailure().place, hive);
    EXPECT_EQ(RegLastSaveFailure().reason, reason);
    // The lock is still held here, so reading must work without it.
    EXPECT_EQ(readString(HKEY_CURRENT_USER, "Game", "B"), "b");
    EXPECT_EQ(readString(HKEY_CURRENT_USER, "Game", "C"), "<no value>");
}

// The lock file is never followed through a link; the failure names it, not the hive.
TEST_F(Registry, ALinkWhereTheLockShouldBeIsNamedAndNotFollowed) {
    const std::string settings = folder / "settings";
    RegistryStore store(settings);
    ASSERT_EQ(store.setValue(RegistryStore::Hive::CurrentUser, "Game", {"A", REG_SZ, {'a', 0}}),
              ERROR_SUCCESS);
    const std::string hive = settings + "/HKCU.reg";
    folder.write("victim", "mine");
    // The first change left its lock file behind, which makes room for a link of the same name
    // once it is deleted.
    ASSERT_EQ(unlink((hive + ".lock").c_str()), 0);
    ASSERT_EQ(symlink((folder / "victim").c_str(), (hive + ".lock").c_str()), 0);
    testing::internal::CaptureStderr();
    EXPECT_NE(store.setValue(RegistryStore::Hive::CurrentUser, "Game", {"B", REG_SZ, {'b', 0}}),
              ERROR_SUCCESS);
    const std::string reason = hive + ".lock is a symbolic link";
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              hive + ": settings cannot be saved: " + reason + "\n");
    EXPECT_EQ(RegLastSaveFailure().place, hive);
    EXPECT_EQ(RegLastSaveFailure().reason, reason);
    // Neither content nor hive may change: the file behind the link is as it was, and the new
    // value was not saved.
    EXPECT_EQ(folder.read("victim"), "mine");
    EXPECT_EQ(readString(HKEY_CURRENT_USER, "Game", "B"), "<no value>");
}

// A termination signal ends the wait at once: the change fails as cancelled, not as held
// after the whole wait.
TEST_F(Registry, ATerminationSignalEndsTheWaitForAHeldLock) {
    std::string settings = folder / "settings";
    // Makes the settings folder and the hive, so the lock file has a place to be held in.
    ASSERT_EQ(RegistryStore(settings).setValue(RegistryStore::Hive::CurrentUser, "Game",
                                               {"A", REG_SZ, {'a', 0}}),
              ERROR_SUCCESS);
    HeldFileLock held(settings + "/HKCU.reg.lock");
    int waiting[2];
    ASSERT_EQ(pipe(waiting), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Has to come before the byte is sent. Until then SIGTERM has its default effect and would
        // kill the child, which the parent would see as not having exited.
        HandleTerminationSignals([] {});
        if (write(waiting[1], "w", 1) != 1)
            _exit(2);
        DWORD error = RegistryStore(settings).setValue(RegistryStore::Hive::CurrentUser, "Game",
                                                       {"B", REG_SZ, {'b', 0}});
        // A sharing violation here would mean that the child sat out the whole wait and missed the
        // signal.
        _exit(error == ERROR_OPERATION_ABORTED ? 0 : 1);
    }
    char ready = 0;
    ASSERT_EQ(read(waiting[0], &ready, 1), 1);
    kill(child, SIGTERM); // before its wait or during it, alike
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "1: the change did not end as cancelled";
    close(waiting[0]);
    close(waiting[1]);
}

TEST_F(Registry, ValuesSetTogetherAreSavedInOneChangeOrNotAtAll) {
    // The lengths count the terminator: "Zo\xEB" with length 4 is three characters and a null
    // byte.
    const std::vector<RegValueWrite> values = {
        {"Software\\Wizard\\General", "firstName", REG_SZ, std::string("Zo\xEB", 4)},
        {"Software\\Wizard\\General", "q13", REG_SZ, std::string("42", 3)},
        {"Software\\Wizard\\Quiz", "q26", REG_SZ, std::string("0", 2)},
    };
    std::vector<RegValueWrite> broken = values;
    // The faulty entry, with a tab in its name, comes last, so a version that saved entry by entry
    // would already have written the good ones. The check below finds not even their key.
    broken.push_back({"Software\\Wizard\\Quiz", "bad\tname", REG_SZ, std::string("x", 2)});
    EXPECT_EQ(RegSetValues(HKEY_CURRENT_USER, broken), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(readString(HKEY_CURRENT_USER, "Software\\Wizard\\General", "q13"), "<no key>");

    EXPECT_EQ(RegSetValues(HKEY_CURRENT_USER, values), ERROR_SUCCESS);
    EXPECT_EQ(readString(HKEY_CURRENT_USER, "Software\\Wizard\\General", "firstName"),
              std::string("Zo\xEB"));
    EXPECT_EQ(readString(HKEY_CURRENT_USER, "Software\\Wizard\\General", "q13"), "42");
    EXPECT_EQ(readString(HKEY_CURRENT_USER, "Software\\Wizard\\Quiz", "q26"), "0");
    // After a change that was saved, there is no save failure to report.
    EXPECT_EQ(RegLastSaveFailure().error, ERROR_SUCCESS);
    // This root has no place to save to here, so the handle is refused before the values matter.
    EXPECT_EQ(RegSetValues(HKEY_CLASSES_ROOT, values), ERROR_INVALID_HANDLE);
}

TEST(RegistryHiveText, KeyWithTwentyThousandValuesReadsBack) {
    constexpr int kValues = 20000;
    std::string text = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Big]\n";
    // Each value is written as eight digits, seven zeros and the last digit of its number, so
    // Value9999 is dword:00000009.
    for (int i = 0; i < kValues; ++i)
        text += "\"Value" + std::to_string(i) +
                "\"=dword:" + std::string(8 - std::to_string(i % 10).size(), '0') +
                std::to_string(i % 10) + "\n";
    RegistryHive hive("HKEY_CURRENT_USER");
    // 0 stands for no bad line. Writing the hive out must then give the same text, with the values
    // in the order they were read.
    EXPECT_EQ(hive.parse(text), 0u);
    EXPECT_EQ(hive.text(), text);
    // The first, one in the middle and the last, looked up in another case than they are stored
    // in. The low byte comes first, so it alone holds the digit.
    for (int i : {0, 9999, kValues - 1}) {
        auto value = hive.value("big", "VALUE" + std::to_string(i));
        ASSERT_TRUE(value) << i;
        EXPECT_EQ(value->data[0], i % 10);
    }
    // The number just past the last one must not be found.
    EXPECT_FALSE(hive.value("Big", "Value" + std::to_string(kValues)));
}

TEST(RegistryStoreFolder, SettingsFolderFollowsTheEnvironment) {
    // The program's own variable is used as it stands. XDG_CONFIG_HOME gets "zentrivo" added, and
    // HOME gets ".config/zentrivo". The variable tried before is removed first, and the changed
    // answers show that the environment is read again at each call.
    setenv("ZENTRIVO_CONFIG", "/x/config", 1);
    EXPECT_EQ(RegistryStore::settingsFolder(), "/x/config");
    unsetenv("ZENTRIVO_CONFIG");
    setenv("XDG_CONFIG_HOME", "/x/xdg", 1);
    EXPECT_EQ(RegistryStore::settingsFolder(), "/x/xdg/zentrivo");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/x/home", 1);
    EXPECT_EQ(RegistryStore::settingsFolder(), "/x/home/.config/zentrivo");
}

} // namespace
