/*
 * Starts and stops the stage framework against real resource files and checks which folders it
 * searched, what it opened and what is left after a failure. Each test first prepares the
 * surroundings: the string table gives the file names, the files go into the program folder or the
 * fake disc, and the fake volume list decides whether that disc is seen. Only then does it call
 * MMStartFramework, which depends on all three. This state is global, so TearDown takes it down
 * again, also after a start that failed.
 */
#include "framework/af/AFErrorState.h"
#include "framework/af/AFPulseTaskManager.h"
#include "framework/mm/pictures/MMPictureCollection.h"
#include "framework/mm/sound/MMSoundLoader.h"
#include "framework/mm/sound/MMSoundReadAhead.h"
#include "framework/mm/stage/MMFramework.h"
#include "framework/mm/writer/PictureFileWriter.h"
#include "framework/mm/writer/ScriptFileWriter.h"
#include "framework/mm/writer/SoundFileWriter.h"
#include "framework/uu/UUFileSystem.h"
#include "framework/uu/testsupport/TempFolder.h"
#include "platform/kernel/StringTable.h"
#include "platform/kernel/VolumeProvider.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Reports just what a test put into mounted, so the drives of the machine running the tests play
// no part. The fixture shares ownership and can add discs after installing it.
struct FakeVolumes : VolumeProvider {
    std::vector<MountedVolume> mounted;
    std::vector<MountedVolume> volumes() override { return mounted; }
};

std::vector<uint8_t> scriptFile() {
    return ScriptFileWriter(901).write();
}
// One picture of 2 by 1 pixels at 4 bytes each makes the 8 bytes of pixel data. The 902 comes back
// in the tests as 902 << 16, the id they look the collection up by.
std::vector<uint8_t> pictureFile() {
    PictureFileWriter writer(902);
    PictureSource picture;
    picture.width = 2;
    picture.height = 1;
    picture.pixels = std::vector<uint8_t>(8, 0x40);
    writer.addPicture(picture);
    return writer.write();
}
std::vector<uint8_t> soundFile() {
    SoundFileWriter writer(903);
    SoundSource sound;
    sound.data = std::vector<uint8_t>(64, 0);
    writer.addSound(sound);
    return writer.write();
}

// Resource files named by the string table (lower case), written in upper case into the
// program folder (the test program's) or onto a fake disc labelled "ZVG2".
class MMFrameworkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AFClearError();
        // The process id keeps test programs that run at the same time from overwriting each
        // other's files in a shared program folder.
        const std::string tag = std::to_string(getpid());
        // The position is the kind that put() takes: 0 script, 1 picture, 2 sound.
        names = {"zvs" + tag + ".mms", "zvp" + tag + ".mmp", "zva" + tag + ".mma"};
        UUPath program;
        ASSERT_TRUE(UUGetProgramFolder(program));
        programFolder = program.text();
        volumes = std::make_shared<FakeVolumes>();
        VolumeProvider::install(volumes);
        installTable(true);
    }
    void TearDown() override {
        // Stops first, so that the framework is done with the files before they are deleted. Some
        // tests get here already stopped or never started, so a second stop has to be harmless.
        MMStopFramework();
        for (const std::string& n : written)
            std::filesystem::remove(n);
        VolumeProvider::install(nullptr);
        StringTable::install({});
        AFClearError();
    }

    void installTable(bool withPictures) {
        entries = {{475, "ZVG2"}, {16248, names[0].c_str()}, {18248, names[2].c_str()}};
        if (withPictures)
            entries.push_back({17248, names[1].c_str()});
        StringTable::install(entries);
    }
    // The table holds the lower case name, so a file written here is found only if the lookup
    // ignores case. The folder is joined without a separator and has to end in one.
    void put(const std::string& folder, int kind, const std::vector<uint8_t>& bytes) {
        std::string upper = names[kind];
        for (char& c : upper)
            c = static_cast<char>(toupper(c));
        const std::string path = folder + upper;
        ASSERT_TRUE(writeResourceFile(path, bytes));
        written.push_back(path);
    }
    void putAll(const std::string& folder) {
        put(folder, 0, scriptFile());
        put(folder, 1, pictureFile());
        put(folder, 2, soundFile());
    }
    // The default label differs in case from the table's "ZVG2", so the match must ignore case as
    // well.
    void insertDisc(const std::string& label = "zvg2") {
        volumes->mounted.push_back({disc.path().text(), label, "iso9660", DRIVE_CDROM});
    }
    // Copies the paths out as text, so that tests compare names and order instead of pointers.
    std::vector<std::string> searchFolders() const {
        std::vector<std::string> out;
        for (UUPath* p : MMGetSearchFolders())
            out.push_back(p->text());
        return out;
    }

    std::vector<std::string> names;
    std::vector<StringTableEntry> entries;
    std::string programFolder;
    std::shared_ptr<FakeVolumes> volumes;
    TempFolder disc;
    std::vector<std::string> written;
};

TEST_F(MMFrameworkTest, OpensFilesInTheProgramFolderAndStopsAgain) {
    putAll(programFolder);
    ASSERT_TRUE(MMStartFramework()) << AFGetErrorCode();
    EXPECT_EQ(searchFolders(), (std::vector<std::string>{programFolder}));
    EXPECT_NE(MMPictureCollectionForId(902 << 16), nullptr);
    for (int32_t i : {0, 1})
        EXPECT_TRUE(MMGetPulseTaskManager(i) != nullptr && MMGetPulseTaskManager(i)->isRunning());
    // The second of the two task managers doubles as the read-ahead manager, so both must be gone
    // after the stop.
    EXPECT_EQ(MMSoundReadAheadManager(), MMGetPulseTaskManager(1));
    MMStopFramework();
    EXPECT_EQ(MMPictureCollectionForId(902 << 16), nullptr);
    EXPECT_EQ(MMGetPulseTaskManager(1), nullptr);
    EXPECT_EQ(MMSoundReadAheadManager(), nullptr);
    ASSERT_TRUE(MMStartFramework()); // the collections were given back
}

TEST_F(MMFrameworkTest, FindsTheFilesOnTheDiscByItsLabel) {
    // A mounted volume with the wrong label must not show up among the search folders.
    volumes->mounted.push_back({"/", "OTHER", "ext4", DRIVE_FIXED});
    insertDisc();
    putAll(disc.path().text());
    ASSERT_TRUE(MMStartFramework()) << AFGetErrorCode();
    EXPECT_EQ(searchFolders(), (std::vector<std::string>{programFolder, disc.path().text()}));
}

TEST_F(MMFrameworkTest, TheProgramFolderWinsOverTheDisc) {
    insertDisc();
    putAll(programFolder);
    // If this copy were the one opened, the start would fail on its 40 zero bytes.
    put(disc.path().text(), 2, std::vector<uint8_t>(40, 0)); // a broken twin on the disc
    EXPECT_TRUE(MMStartFramework()) << AFGetErrorCode();
}

TEST_F(MMFrameworkTest, MissingSoundFileFailsWithItsNameAndUndoesTheRest) {
    insertDisc("SOMETHING ELSE");
    put(programFolder, 0, scriptFile());
    put(programFolder, 1, pictureFile());
    put(disc.path().text(), 2, soundFile()); // on a disc with another label
    EXPECT_FALSE(MMStartFramework());
    const AFErrorState error = AFGetErrorState();
    EXPECT_EQ(error.code, MME_SOUND_RESOURCE_FILE_NOT_FOUND);
    // The error carries the name as the table spells it, in lower case.
    EXPECT_EQ(std::string(error.name), names[2]);
    EXPECT_EQ(MMPictureCollectionForId(902 << 16), nullptr);
    EXPECT_TRUE(MMGetSearchFolders().isEmpty());
    EXPECT_EQ(MMGetPulseTaskManager(0), nullptr);
}

TEST_F(MMFrameworkTest, AGroupWithoutNamesOpensNothingAndAFileThatDoesNotReadFails) {
    installTable(false);
    put(programFolder, 0, scriptFile());
    put(programFolder, 2, soundFile());
    EXPECT_TRUE(MMStartFramework());
    EXPECT_EQ(MMPictureCollectionForId(902 << 16), nullptr);
    MMStopFramework();

    installTable(true);
    // The file is found this time but its content is not a picture file, so the error must be
    // something other than "not found".
    put(programFolder, 1, std::vector<uint8_t>(100, 7));
    EXPECT_FALSE(MMStartFramework());
    EXPECT_NE(AFGetErrorCode(), AFE_NO_ERROR);
    EXPECT_NE(AFGetErrorCode(), MME_PICTURE_RESOURCE_FILE_NOT_FOUND);
}

} // namespace
