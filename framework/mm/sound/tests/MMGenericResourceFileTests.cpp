/*
 * Writes small sound and script containers to the fixture's folder, opens them with the resource
 * file classes and checks the values or the error that come back. The refusal tests start from the
 * intact container of soundFile() and overwrite or cut bytes at known offsets. Errors are compared
 * as a distance from the class's kErrorBase. The error state keeps the first error, so a test that
 * provokes one after another has to clear it in between.
 */
#include "framework/mm/resources/MMScriptFile.h"
#include "framework/mm/sound/MMSoundResourceFile.h"
#include "framework/mm/testsupport/ResourceFixtures.h"
#include "framework/mm/writer/ScriptFileWriter.h"
#include "framework/mm/writer/SoundFileWriter.h"

namespace {

// Three sounds with names, collection 7, stamps kept.
Bytes soundFile(ResourceByteOrder order = ResourceByteOrder::Little) {
    SoundFileWriter writer(7);
    for (int i = 0; i < 3; ++i) {
        SoundSource sound;
        // Sizes are 10, 11 and 12 bytes, so a mixed-up index shows in subfileSize().
        sound.data.assign(10 + i, static_cast<uint8_t>(i));
        sound.name = "sound" + std::to_string(i);
        writer.addSound(sound);
    }
    return writer.write(order);
}

constexpr int32_t kSoundBase = MMSoundResourceFile::kErrorBase;
constexpr size_t kOffsetTable = 36;

} // namespace

using MMGenericResourceFileTest = ResourceFileTest;

TEST_F(MMGenericResourceFileTest, ReadsBigEndianTwin) {
    MMSoundResourceFile little, big;
    ASSERT_TRUE(little.open(folder.path(), put("le.mma", soundFile()), true, true));
    Bytes twin = soundFile(ResourceByteOrder::Big);
    // Makes sure the writer really produced the other byte order, or the comparison below would
    // prove nothing.
    EXPECT_EQ(twin[16], 'M');
    ASSERT_TRUE(big.open(folder.path(), put("be.mma", twin), true, true));
    EXPECT_FALSE(little.isBigEndian());
    EXPECT_TRUE(big.isBigEndian());
    EXPECT_EQ(big.collectionNumber(), 7);
    EXPECT_EQ(big.subfileCount(), 3);
    for (int16_t i = 0; i < 3; ++i) {
        EXPECT_EQ(big.subfileOffset(i), little.subfileOffset(i));
        EXPECT_EQ(big.subfileSize(i), 10u + i);
        EXPECT_EQ(big.subfileName(i), "sound" + std::to_string(i));
    }
    EXPECT_EQ(AFGetErrorCode(), AFE_NO_ERROR);
    little.closeIfOpen();
    big.closeIfOpen();
    EXPECT_FALSE(big.isOpen());
}

namespace {

// Bytes written over the container's header or tables, and the error the file gives.
struct BrokenHeader {
    const char* name;
    size_t offset;
    std::vector<uint8_t> bytes;
    int32_t expected;
};

// Three sounds have four offsets, the last marking the end of the third, so the next part, which
// opens with its own version, starts at 36 + 16 = 52.
constexpr size_t kNamed = kOffsetTable + 4 * 4;

// Multi-byte values are little-endian, soundFile()'s default. {0x10, 0, 0, 0} makes the second
// offset 16, below the first; {0xFF, 0xFF, 0, 0} makes the end offset 65535, far past the end of
// this small file; 0x40 puts the first subfile at 64, just after the offset table's end at 52. The
// names become test names, so they must be unique and hold nothing but letters, digits and
// underscores.
const BrokenHeader brokenHeaders[] = {
    {"ContainerVersion2IsABadHeader", 18, {2, 0}, kSoundBase + 4},
    {"ByteOrderMark", 16, {'I', 'M'}, kSoundBase + 4},
    {"MagicWithoutItsLastLetter", 10, {0, 0}, kSoundBase + 4},
    {"NamedVersion1", kNamed, {1, 0}, kSoundBase + 5},
    {"NegativeSubfileCount", 34, {0xFF, 0xFF}, kSoundBase + 4},
    {"DecreasingOffset", kOffsetTable + 4, {0x10, 0, 0, 0}, kSoundBase + 4},
    {"OffsetBeyondTheFile", kOffsetTable + 12, {0xFF, 0xFF, 0, 0}, kSoundBase + 4},
    {"FirstSubfileInsideTheTables", kOffsetTable, {0x40, 0, 0, 0}, kSoundBase + 4},
};

// googletest finds this by argument lookup and prints the name for a failed case instead of the
// raw object.
void PrintTo(const BrokenHeader& c, std::ostream* out) {
    *out << c.name;
}

class MalformedHeader : public MMGenericResourceFileTest,
                        public testing::WithParamInterface<BrokenHeader> {};

} // namespace

TEST_P(MalformedHeader, IsRefusedAndLeavesTheFileClosed) {
    const BrokenHeader& c = GetParam();
    Bytes bytes = soundFile();
    std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + c.offset);
    MMSoundResourceFile file;
    // The checksum is left unverified, so the refusal comes from the header checks and not from
    // the changed sum.
    EXPECT_FALSE(file.open(folder.path(), put("bad.mma", bytes), false, false));
    EXPECT_EQ(error(), c.expected);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(file.subfileSize(0), 0u);
}

INSTANTIATE_TEST_SUITE_P(MMGenericResourceFile, MalformedHeader, testing::ValuesIn(brokenHeaders),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MMGenericResourceFileTest, AFileCutInsideTheKindsTablesIsAReadError) {
    Bytes whole = soundFile();
    MMSoundResourceFile intact;
    ASSERT_TRUE(intact.open(folder.path(), put("whole.mma", whole), false, false));
    const size_t tablesEnd = intact.subfileOffset(0);
    intact.closeIfOpen();
    // The cuts fall one byte into the part at 52, halfway through the tables and one byte before
    // the first subfile.
    for (size_t cut : {kNamed + 1, (kNamed + tablesEnd) / 2, tablesEnd - 1}) {
        SCOPED_TRACE(cut);
        // Without this the first cut's error would stay and hide a different one from a later cut.
        AFClearError();
        Bytes bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        MMSoundResourceFile file;
        EXPECT_FALSE(file.open(folder.path(), put("cut.mma", bytes), false, false));
        EXPECT_EQ(error(), kSoundBase + 7);
    }
}

TEST_F(MMGenericResourceFileTest, MagicIsComparedUpToItsZeroByte) {
    Bytes bytes = soundFile();
    bytes[12] = 'x'; // after "VIRI Sounds" and its zero
    bytes[15] = 'y';
    MMSoundResourceFile file;
    EXPECT_TRUE(file.open(folder.path(), put("magic.mma", bytes), false, false));
}

TEST_F(MMGenericResourceFileTest, ChecksumCoversBytesFromOffsetTwentyFour) {
    Bytes bytes = soundFile();
    bytes[15] ^= 0x55; // inside the magic's padding: not covered
    MMSoundResourceFile file;
    EXPECT_TRUE(file.open(folder.path(), put("head.mma", bytes), false, true));
    file.closeIfOpen();

    bytes.back() ^= 0x01;
    // Opening without verification shows that the header still reads, which leaves the checksum as
    // the reason for the failure that follows.
    EXPECT_TRUE(file.open(folder.path(), put("tail.mma", bytes), false, false)); // not verified
    file.closeIfOpen();
    EXPECT_FALSE(file.open(folder.path(), "tail.mma", false, true));
    EXPECT_EQ(error(), kSoundBase + 6);
}

TEST_F(MMGenericResourceFileTest, EmptyFileAndMissingFile) {
    ScriptFileWriter writer(1);
    MMScriptFile file;
    ASSERT_TRUE(file.open(folder.path(), put("empty.mms", writer.write()), false, false));
    EXPECT_EQ(file.subfileCount(), 0);
    EXPECT_EQ(file.subfileOffset(0), 0u);
    file.closeIfOpen();
    file.closeIfOpen(); // closed: nothing happens
    EXPECT_TRUE(file.save(true));

    EXPECT_FALSE(file.open(folder.path(), "missing.mms", false, false));
    EXPECT_EQ(error(), MMScriptFile::kErrorBase + 1);
}

TEST_F(MMGenericResourceFileTest, FirstErrorWins) {
    MMSoundResourceFile file;
    EXPECT_FALSE(file.open(folder.path(), "missing.mma", false, false));
    Bytes bytes = soundFile();
    // Version 2 alone would give kErrorBase + 4, as in brokenHeaders; the earlier + 1 has to
    // survive.
    bytes[18] = 2;
    EXPECT_FALSE(file.open(folder.path(), put("bad.mma", bytes), false, false));
    EXPECT_EQ(error(), kSoundBase + 1);
    EXPECT_STREQ(AFGetErrorState().name, "missing.mma");
}

TEST_F(MMGenericResourceFileTest, SavedFileHasHeaderTablesAndChecksum) {
    MMSoundResourceFile made;
    ASSERT_TRUE(made.create(folder.path(), "made.mma", 12, 2));
    made.setStamps(0x11111111, 0x22222222);
    // For two sounds this is 122 + 2 + 4 + 16 = 144: the data follows the tables directly.
    const uint32_t start = 42 + 40 * 2 + 2 + 2 * 2 + 2 * 4 * 2;
    made.setSubfileOffset(0, start);
    made.setSubfileOffset(1, start + 6);
    // The closing offset: the sizes come out as 6 and 4 bytes, and the 2 lip-sync bytes leave
    // sound 1 a decoded size of 2.
    made.setSubfileOffset(2, start + 10);
    made.setFormatByte(1, 0x44); // 16-bit with lip-sync bytes
    made.setLipSyncSize(1, 2);
    made.file().seek(static_cast<int32_t>(start), UU_SEEK_START, nullptr);
    made.file().write("abcdefghij", 10);
    ASSERT_TRUE(made.save(true));

    MMSoundResourceFile read;
    ASSERT_TRUE(read.open(folder.path(), "made.mma", true, true));
    EXPECT_EQ(read.collectionNumber(), 12);
    EXPECT_EQ(read.stamp1(), 0x11111111u);
    EXPECT_EQ(read.stamp2(), 0x22222222u);
    EXPECT_EQ(read.subfileSize(0), 6u);
    EXPECT_EQ(read.getLipSyncSize(1), 2u);
    EXPECT_EQ(read.getDecodedSize(1), 2u);
    // A file that open read is never written back.
    EXPECT_TRUE(read.save(true));
}
