/*
 * Checks the Windows-named file calls against real files in a temporary folder, then the system
 * messages and the code-page conversions. Files go in through TempFolder or openFile, often under
 * one letter case, and are looked up under another; reading them back through TempFolder shows
 * which file on disk was touched. Failures are checked in pairs, the call's result and then
 * GetLastError straight after it, because a later call may change that value. listNames runs a
 * whole folder search and returns the names in the order found.
 */
#include "platform/kernel/Files.h"
#include "platform/kernel/CodePages.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

HANDLE openFile(const std::string& path, DWORD creation,
                DWORD access = GENERIC_READ | GENERIC_WRITE) {
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ, nullptr, creation,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(Files, ReadsWritesAndSeeks) {
    TempFolder folder;
    HANDLE file = openFile(folder / "a.dat", CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    std::string data(160, 'x');
    EXPECT_TRUE(WriteFile(file, data.data(), 160, &done, nullptr));
    EXPECT_EQ(done, 160u);
    EXPECT_EQ(GetFileSize(file, nullptr), 160u);

    // A read past the end succeeds with what there was.
    EXPECT_EQ(SetFilePointer(file, -60, nullptr, FILE_END), 100u);
    char buffer[100];
    // The seek left the position at 100 of 160, so 60 of the 100 bytes asked for are there.
    EXPECT_TRUE(ReadFile(file, buffer, 100, &done, nullptr));
    EXPECT_EQ(done, 60u);

    // Moving before the start fails and leaves the position.
    EXPECT_EQ(SetFilePointer(file, -161, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    // A move by 0 from the current position changes nothing and returns where the file stands.
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 160u);

    EXPECT_EQ(SetFilePointer(file, 10, nullptr, FILE_BEGIN), 10u);
    // The file is cut at the current position, so the seek to 10 has to come first.
    EXPECT_TRUE(SetEndOfFile(file));
    EXPECT_EQ(GetFileSize(file, nullptr), 10u);
    EXPECT_TRUE(FlushFileBuffers(file));
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_FALSE(ReadFile(file, buffer, 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(FlushFileBuffers(file));
}

TEST(Files, CreationModes) {
    TempFolder folder;
    folder.write("old.dat", "0123456789");

    HANDLE file = openFile(folder / "old.dat", CREATE_ALWAYS);
    // The open succeeds and still sets an error number, which tells the caller that the file was
    // there before.
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(GetFileSize(file, nullptr), 0u) << "CREATE_ALWAYS truncates";
    CloseHandle(file);

    file = openFile(folder / "new.dat", OPEN_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // A file newly made by OPEN_ALWAYS sets the last error to success, so an older number cannot
    // be taken for "already existed".
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(file);

    // The step before left new.dat behind. CREATE_NEW refuses it with ERROR_FILE_EXISTS, not the
    // ERROR_ALREADY_EXISTS that goes with a successful open.
    EXPECT_EQ(openFile(folder / "new.dat", CREATE_NEW), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
}

TEST(Files, OpenFailuresReportTheSystemError) {
    TempFolder folder;
    folder.write("sub/x.dat", "x");
    // POSIX reports ENOENT both for a missing file and for a missing folder on the way to it, but
    // callers here must get two different numbers. POSIX also opens a folder for reading, so the
    // refusal of "sub" has to be made separately.
    struct Case {
        std::string path;
        DWORD creation;
        DWORD error;
    } cases[] = {
        {folder / "missing.dat", OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {folder / "nofolder/x.dat", OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
        {folder / "nofolder/x.dat", CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
        {folder / "sub", OPEN_EXISTING, ERROR_ACCESS_DENIED},
        {"", OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(openFile(c.path, c.creation, GENERIC_READ), INVALID_HANDLE_VALUE) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
}

TEST(Files, NamesAreFoundWithoutRegardToCase) {
    TempFolder folder;
    folder.write("Pack/Data/ZentrScr.MMS", "script");

    HANDLE file = openFile(folder / "pack/DATA/zentrscr.mms", OPEN_EXISTING, GENERIC_READ);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char buffer[6];
    DWORD done = 0;
    ReadFile(file, buffer, 6, &done, nullptr);
    EXPECT_EQ(std::string(buffer, done), "script");
    CloseHandle(file);

    // Creating writes over the existing file of another case, or makes the
    // given name inside the folder found ignoring case.
    file = openFile(folder / "PACK/data/ZENTRSCR.MMS", CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    WriteFile(file, "new", 3, &done, nullptr);
    CloseHandle(file);
    // Read under the first spelling: the new content shows that no second file was made beside it.
    EXPECT_EQ(folder.read("Pack/Data/ZentrScr.MMS"), "new");
    file = openFile(folder / "PACK/data/Fresh.txt", CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    EXPECT_EQ(GetFileAttributesA((folder / "Pack/Data/Fresh.txt").c_str()), FILE_ATTRIBUTE_NORMAL);

    EXPECT_EQ(GetFileAttributesA((folder / "PACK").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesA((folder / "pack/nothing").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    EXPECT_TRUE(DeleteFileA((folder / "pack/data/fresh.TXT").c_str()));
    EXPECT_FALSE(DeleteFileA((folder / "pack/data/fresh.TXT").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // A folder is found by its name but not deleted, which gives access denied rather than not
    // found.
    EXPECT_FALSE(DeleteFileA((folder / "Pack").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

std::vector<std::string> listNames(const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    // A search that finds nothing gives an empty list.
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(found.cFileName);
    while (FindNextFileA(search, &found));
    // The loop ends on any failure; this number tells the end of the list from a real error, and
    // is read before FindClose can change it.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(search));
    return names;
}

TEST(FolderSearch, ListsEntriesSortedIgnoringCase) {
    TempFolder folder;
    folder.write("Packs/beta.mms", "12345");
    folder.write("Packs/Alpha.MMS", "1");
    folder.write("Packs/alpha2.txt", "");
    folder.write("Packs/Gamma/inner", "");

    // "*.*" also takes names without a dot, such as Gamma. Plain byte order would put Gamma before
    // alpha2.txt; ignoring case, it comes last.
    EXPECT_EQ(
        listNames(folder / "packs/*.*"),
        (std::vector<std::string>{".", "..", "Alpha.MMS", "alpha2.txt", "beta.mms", "Gamma"}));
    EXPECT_EQ(listNames(folder / "Packs/*.mms"),
              (std::vector<std::string>{"Alpha.MMS", "beta.mms"}));
    // A pattern without wildcards finds one entry and reports the name as the disk spells it.
    EXPECT_EQ(listNames(folder / "Packs/BETA.MMS"), (std::vector<std::string>{"beta.mms"}));

    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder / "Packs/beta.mms").c_str(), &found);
    EXPECT_EQ(found.nFileSizeLow, 5u);
    EXPECT_EQ(found.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
    FindClose(search);
    search = FindFirstFileA((folder / "Packs/gamma").c_str(), &found);
    EXPECT_EQ(found.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
    FindClose(search);
}

TEST(FolderSearch, EmptyMissingAndUnmatched) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "Empty");
    EXPECT_EQ(listNames(folder / "Empty/*.*"), (std::vector<std::string>{".", ".."}));

    WIN32_FIND_DATAA found;
    EXPECT_EQ(FindFirstFileA((folder / "Missing/*.*").c_str(), &found), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    // The "." and ".." entries do not match "*.mms", so the folder exists but nothing fits: file
    // not found, where a missing folder gives path not found.
    EXPECT_EQ(FindFirstFileA((folder / "Empty/*.mms").c_str(), &found), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(Files, DosDateAndTime) {
    // 2026-12-18 12:34:56 UTC.
    std::uint64_t ticks = (1797597296ULL + 11644473600ULL) * 10000000ULL;
    // A FILETIME counts 100 ns ticks from 1601, which is 11644473600 s before 1970; the two casts
    // split the count into its low and high 32 bits.
    FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    WORD date = 0, clock = 0;
    ASSERT_TRUE(FileTimeToDosDateTime(&time, &date, &clock));
    // Years since 1980 stand above bit 9, the month above bit 5 and the day below: 46, 12 and 18
    // give 23954.
    EXPECT_EQ(date, ((2026 - 1980) << 9) | (12 << 5) | 18);
    // Seconds are kept in steps of two, so 56 is stored as 28.
    EXPECT_EQ(clock, (12 << 11) | (34 << 5) | 28);

    std::uint64_t before1980 = (315532799ULL + 11644473600ULL) * 10000000ULL;
    // One second before 1980 began, the earliest year the date field can hold.
    FILETIME early{static_cast<DWORD>(before1980), static_cast<DWORD>(before1980 >> 32)};
    EXPECT_FALSE(FileTimeToDosDateTime(&early, &date, &clock));
}

TEST(Files, ProgramPathAndCurrentFolder) {
    char path[4096];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(std::string(path).substr(std::string(path).rfind('/') + 1), "platform_kernel_tests");

    char small[5];
    // Five bytes hold four characters and the final 0. The cut path is still terminated, and the
    // return value is the buffer's size.
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, 5), 5u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(small), std::string(path, 4));

    // A buffer too small returns the size with the final 0, a successful call the length without
    // it; hence needed - 1 on success and needed again when one byte is short.
    DWORD needed = GetCurrentDirectoryA(0, nullptr);
    std::vector<char> current(needed);
    EXPECT_EQ(GetCurrentDirectoryA(needed, current.data()), needed - 1);
    EXPECT_EQ(GetCurrentDirectoryA(needed - 1, current.data()), needed);
}

TEST(SystemErrors, MessagesForKnownNumbersOnly) {
    char buffer[256];
    DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    EXPECT_GT(
        FormatMessageA(flags, nullptr, ERROR_FILE_NOT_FOUND, 0, buffer, sizeof buffer, nullptr),
        0u);
    EXPECT_EQ(FormatMessageA(flags, nullptr, 99999, 0, buffer, sizeof buffer, nullptr), 0u);
    // A message that does not fit gives 0, not a shortened text.
    EXPECT_EQ(FormatMessageA(flags, nullptr, ERROR_FILE_NOT_FOUND, 0, buffer, 3, nullptr), 0u);
}

} // namespace

TEST(CodePages, Windows1252HasNoLeadBytes) {
    EXPECT_EQ(GetACP(), 1252u);
    // The counter is an int because a BYTE would wrap from 255 to 0 and the loop would not end.
    for (int byte = 0; byte < 256; ++byte)
        EXPECT_FALSE(IsDBCSLeadByte(static_cast<BYTE>(byte))) << byte;
}

TEST(CodePages, TextGoesToAndFromUtf8) {
    struct Case {
        UINT codePage;
        std::string text, utf8;
    } roundTrips[] = {
        {1252, "M\xFCller \x80", "Müller €"},
        {932, "\x8E\x52\x93\x63 \xB1", "山田 ｱ"},
        // The five bytes Windows-1252 leaves undefined, as in a path's UTF-8 bytes.
        {1252, "\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D"},
    };
    for (const Case& c : roundTrips) {
        EXPECT_EQ(Utf8FromCodePage(c.codePage, c.text), c.utf8) << c.codePage;
        EXPECT_EQ(CodePageFromUtf8(c.codePage, c.utf8), c.text) << c.codePage;
    }

    // Neither way does a character that does not fit take its neighbours with it.
    Case oneWay[] = {
        {932, "M?ller", "Müller"},
        {1252, "?? ok", "山田 ok"},
        {1252, "a?-??", "a\xFF-\xE3\x81"}, // not UTF-8
    };
    for (const Case& c : oneWay)
        EXPECT_EQ(CodePageFromUtf8(c.codePage, c.utf8), c.text) << c.utf8;
    // 0xFC leads a pair in code page 932, but 0xFC 'l' is none.
    EXPECT_EQ(Utf8FromCodePage(932, "M\xFCller"), "M\uFFFDller");
    // A lead byte at the end of the text has no second byte and becomes one replacement character.
    EXPECT_EQ(Utf8FromCodePage(932, "end\x8E"), "end\uFFFD");
}
