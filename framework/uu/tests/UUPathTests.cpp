/*
 * Fixes how paths are stored, joined, split and resolved, and how files are tested, sized, saved,
 * deleted and listed. A path is either unset, with empty text, or an absolute folder that ends in
 * "/"; a file is given as such a folder plus a separate name. Cases that need files build them
 * under a TempFolder. Failing calls are often checked for emptied outputs too, so callers never
 * see half a result.
 */
#include "framework/uu/UUFile.h"
#include "framework/uu/UUFileSystem.h"
#include "framework/uu/UUStrings.h"

#include "framework/uu/testsupport/TempFolder.h"
#include "platform/kernel/WinTypes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(UUPath, SetNormalisesOrClears) {
    struct Case {
        const char* text;
        const char* expected;
        // What set returns: 1 for these texts that start with "/", -1 for the empty or relative
        // ones, which leave the path unset.
        int32_t root;
    };
    for (Case c :
         {Case{"Games", "", -1}, Case{"/", "/", 1}, Case{"/usr/share", "/usr/share/", 1},
          Case{"/usr/share/", "/usr/share/", 1}, Case{"", "", -1}, Case{"games/x/", "", -1}}) {
        UUPath path;
        EXPECT_EQ(path.set(c.text), c.root) << c.text;
        EXPECT_STREQ(path.text(), c.expected) << c.text;
        EXPECT_EQ(path.isSet(), c.root > 0);
    }
}

TEST(UUPath, TooLongTextsFailInsteadOfBeingCut) {
    // With the added "/" and the closing 0, a text of UU_PATH_SIZE - 2 characters fills the buffer
    // exactly; one more is too many.
    std::string longest(UU_PATH_SIZE - 2, 'a');
    longest[0] = '/';
    UUPath fits;
    EXPECT_EQ(fits.set(longest.c_str()), 1); // the final "/" still fits
    std::string tooLong = longest + "b";
    UUPath cut;
    EXPECT_EQ(cut.set(tooLong.c_str()), -1);
    EXPECT_FALSE(cut.isSet());

    TempFolder temp;
    char full[UU_PATH_SIZE];
    std::string name(UU_PATH_SIZE, 'n');
    // The name would fit by itself but not behind the folder, so it is the join that fails, and it
    // leaves empty text rather than a cut path.
    name.resize(UU_PATH_SIZE - 2);
    EXPECT_FALSE(UUMakeFullPath(full, temp.path(), name.c_str()));
    EXPECT_STREQ(full, "");
}

TEST(UUPath, EqualityTreatsUnsetPathsAlike) {
    UUPath a, b;
    EXPECT_TRUE(UUPathsEqual(a, b));
    a.set("/x");
    EXPECT_FALSE(UUPathsEqual(a, b));
    b.set("/x/");
    // set turned "/x" into "/x/", so both spellings compare equal.
    EXPECT_TRUE(UUPathsEqual(a, b));
}

TEST(UUStrings, CopyReportsWhetherTheWholeTextFitted) {
    char buffer[4];
    // Four bytes hold three characters and the 0: "abcd" is cut to "abc" and the result says so.
    EXPECT_FALSE(UUCopyString("abcd", buffer, 4));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_TRUE(UUCopyString("ab", buffer, 4));
    // A null source copies as empty text and counts as fitting.
    EXPECT_TRUE(UUCopyString(nullptr, buffer, 4));
    EXPECT_STREQ(buffer, "");
    UUCopyString("ab", buffer, 4);
    // Copying a buffer onto itself must keep its text.
    EXPECT_TRUE(UUCopyString(buffer, buffer, 4));
    EXPECT_STREQ(buffer, "ab");
    EXPECT_TRUE(UUAppendString("c", buffer, 4));
    // "abc" already fills the buffer, so nothing of "d" gets in.
    EXPECT_FALSE(UUAppendString("d", buffer, 4));
    EXPECT_STREQ(buffer, "abc");
}

TEST(UUFileSystem, SplitsPaths) {
    char text[UU_PATH_SIZE] = "/a/b/";
    char name[UU_PATH_SIZE];
    // Works in place: the last component moves to name and text keeps the rest with its "/", so
    // "/a/b/" becomes "/a/".
    EXPECT_TRUE(UUSplitLastComponent(text, name));
    EXPECT_STREQ(name, "b");
    EXPECT_STREQ(text, "/a/");
    EXPECT_TRUE(UUSplitLastComponent(text, name));
    EXPECT_STREQ(name, "a");
    EXPECT_STREQ(text, "/");
    // The root has no component left to take off; name is emptied all the same.
    EXPECT_FALSE(UUSplitLastComponent(text, name));
    EXPECT_STREQ(name, "");

    UUPath parent;
    // Unlike the split of plain text, splitting the root as a UUPath succeeds, with "/" as the
    // name and no parent.
    EXPECT_TRUE(UUSplitPath(UUPath("/"), name, parent));
    EXPECT_STREQ(name, "/");
    EXPECT_FALSE(parent.isSet());
    EXPECT_TRUE(UUIsRoot(UUPath("/")));

    TempFolder temp;
    temp.makeFolder("a/b");
    EXPECT_TRUE(UUSplitPath(temp.folder("a/b"), name, parent));
    EXPECT_STREQ(name, "b");
    EXPECT_TRUE(UUPathsEqual(parent, temp.folder("a")));
    EXPECT_FALSE(UUSplitPath(temp.folder("missing"), name, parent));
}

TEST(UUFileSystem, ResolvesRelativeTexts) {
    TempFolder temp;
    temp.makeFolder("a/b");
    temp.makeFolder("a/sub");
    temp.write("a/x.dat", "x");
    UUPath b = temp.folder("a/b");
    struct Case {
        const char* text;
        bool ok;
        // Relative to the temporary folder; empty in the rows that fail.
        std::string folder;
        const char* name;
    };
    // All texts start from a/b. One ":" stands for that folder and a second one climbs, so
    // "::x.dat" means x.dat in a. A backslash separates like "/". A last part that is a folder,
    // such as sub, joins the folder and leaves no name, while new.dat need not exist. A missing
    // folder on the way, a doubled separator, a leading dot that is no marker, or a separator
    // after ":" fails.
    for (const Case& c : std::vector<Case>{
             {"..", true, "a", ""},
             {"../x.dat", true, "a", "x.dat"},
             {"..\\x.dat", true, "a", "x.dat"},
             {"::x.dat", true, "a", "x.dat"},
             {":", true, "a/b", ""},
             {"./../sub", true, "a/sub", ""},
             {".", true, "a/b", ""},
             {"../../a/sub/new.dat", true, "a/sub", "new.dat"},
             {"../missing/x.dat", false, "", ""},
             {"..//x.dat", false, "", ""},
             {".hidden", false, "", ""},
             {":../x.dat", false, "", ""},
             {":a/b", false, "", ""},
         }) {
        UUPath folder;
        char name[UU_PATH_SIZE];
        EXPECT_EQ(UUResolvePath(c.text, b, folder, name), c.ok) << c.text;
        if (c.ok)
            EXPECT_TRUE(UUPathsEqual(folder, temp.folder(c.folder))) << c.text << folder.text();
        else
            EXPECT_FALSE(folder.isSet()) << c.text;
        // A failed resolve empties the name as well as the folder.
        EXPECT_STREQ(name, c.name) << c.text;
    }
}

TEST(UUFileSystem, ParentMarkerFailsAtTheRoot) {
    UUPath folder;
    char name[UU_PATH_SIZE];
    // The root has no parent, so climbing fails instead of staying there.
    EXPECT_FALSE(UUResolvePath("::x.dat", UUPath("/"), folder, name));
    EXPECT_FALSE(UUResolvePath("../x.dat", UUPath("/"), folder, name));
}

TEST(UUFileSystem, ResolvesAbsoluteTexts) {
    TempFolder temp;
    temp.makeFolder("a");
    UUPath folder;
    char name[UU_PATH_SIZE];
    // An absolute text needs no base, so an unset one will do. As a is an existing folder, no name
    // is left over.
    EXPECT_TRUE(UUResolvePath(temp.file("a").c_str(), UUPath(), folder, name));
    EXPECT_TRUE(UUPathsEqual(folder, temp.folder("a")));
    EXPECT_STREQ(name, "");
    // f.txt was never written: only the folder before the name has to exist.
    EXPECT_TRUE(UUResolvePath(temp.file("a/f.txt").c_str(), UUPath(), folder, name));
    EXPECT_STREQ(name, "f.txt");
    EXPECT_FALSE(UUResolvePath(temp.file("no/f.txt").c_str(), UUPath(), folder, name));
    EXPECT_FALSE(folder.isSet());
    // A relative text has nothing to start from when the base is unset.
    EXPECT_FALSE(UUResolvePath("relative/f.txt", UUPath(), folder, name));
}

TEST(UUFileSystem, TestsSizesAndDeletesFiles) {
    TempFolder temp;
    temp.write("f.bin", "12345");
    int64_t size = 0;
    EXPECT_TRUE(UUFileExists(temp.path(), "f.bin"));
    EXPECT_TRUE(UUGetFileSize(temp.path(), "f.bin", size));
    EXPECT_EQ(size, 5);
    EXPECT_FALSE(UUGetFileSize(temp.path(), "g.bin", size));
    // Failure overwrites the 5 from the call before, so an old size cannot be mistaken for this
    // file's.
    EXPECT_EQ(size, -1);
    // Without a name the folder itself must not pass for a file.
    EXPECT_FALSE(UUFileExists(temp.path(), ""));
    EXPECT_FALSE(UUFileExists(UUPath(), "f.bin"));
    EXPECT_TRUE(UUDeleteFile(temp.path(), "f.bin"));
    EXPECT_FALSE(UUFileExists(temp.path(), "f.bin"));
    // Deleting a file that is already gone counts as success.
    EXPECT_TRUE(UUDeleteFile(temp.path(), "f.bin"));
}

// The save itself is the platform's; this is how its outcome reads through UU.
TEST(UUFileSystem, SavesAWholeFileOrSaysWhyNot) {
    TempFolder temp;
    EXPECT_TRUE(UUCanSaveFile(temp.path(), "users.dat"));
    ASSERT_TRUE(UUSaveWholeFile(temp.path(), "users.dat", "new", 3));
    // The saved file is open to its owner alone, with no rights for group or others.
    EXPECT_EQ(std::filesystem::status(temp.file("users.dat")).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    int64_t size = 0;
    EXPECT_TRUE(UUGetFileSize(temp.path(), "users.dat", size));
    EXPECT_EQ(size, 3);

    // A folder already has the name, so neither the check nor the save can succeed, and both leave
    // the same error code.
    temp.makeFolder("folder.dat");
    EXPECT_FALSE(UUCanSaveFile(temp.path(), "folder.dat"));
    EXPECT_EQ(UULastFileError(), ERROR_DIRECTORY_NOT_SUPPORTED);
    EXPECT_FALSE(UUSaveWholeFile(temp.path(), "folder.dat", "new", 3));
    EXPECT_EQ(UULastFileError(), ERROR_DIRECTORY_NOT_SUPPORTED);
    EXPECT_FALSE(UUSaveWholeFile(UUPath(), "users.dat", "new", 3));
}

// Copies each entry and asks to stop once stopAfter are held: with 2, the first call returns true
// and the second false.
class Collector : public UUDirectoryEntryProcessor {
  public:
    bool processEntry(const UUDirectoryEntry& entry) override {
        entries.push_back(entry);
        return static_cast<int>(entries.size()) < stopAfter;
    }
    std::vector<UUDirectoryEntry> entries;
    int stopAfter = 1000;
};

TEST(UUFileSystem, EnumeratesFolders) {
    TempFolder temp;
    Collector empty;
    // An empty folder is a complete listing, and the entries for the folder itself and its parent
    // do not appear.
    EXPECT_TRUE(UUEnumerateFolder(temp.path(), empty));
    EXPECT_TRUE(empty.entries.empty());

    temp.write("b.txt", "abc");
    temp.makeFolder("A");
    temp.write("c.txt", "");
    Collector all;
    EXPECT_TRUE(UUEnumerateFolder(temp.path(), all));
    ASSERT_EQ(all.entries.size(), 3u);
    // A was made after b.txt but is expected first: the order is by name, not by creation.
    EXPECT_STREQ(all.entries[0].name, "A");
    EXPECT_EQ(all.entries[0].isFile, 0);
    // A folder has no size or time to report, so it carries -1 and 0.
    EXPECT_EQ(all.entries[0].size, -1);
    EXPECT_EQ(all.entries[0].dosTime, 0u);
    EXPECT_STREQ(all.entries[1].name, "b.txt");
    EXPECT_EQ(all.entries[1].size, 3);
    EXPECT_NE(all.entries[1].dosTime, 0u);

    Collector stopping;
    stopping.stopAfter = 2;
    EXPECT_FALSE(UUEnumerateFolder(temp.path(), stopping));
    EXPECT_EQ(stopping.entries.size(), 2u);
    // False stands for a folder that cannot be listed as well as for a stop by the processor.
    EXPECT_FALSE(UUEnumerateFolder(temp.folder("missing"), stopping));
}

TEST(UUFileSystem, FindsTheProgramAndCurrentFolders) {
    UUPath folder;
    char name[UU_PATH_SIZE];
    ASSERT_TRUE(UUGetProgramPath(folder, name));
    // This is the test program's own file name, so renaming the program means changing this line.
    EXPECT_STREQ(name, "framework_uu_tests");
    EXPECT_TRUE(UUFolderExists(folder));
    EXPECT_TRUE(UUGetCurrentFolder(folder));
    EXPECT_TRUE(UUFolderExists(folder));
}

} // namespace
