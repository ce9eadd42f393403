/*
 * Builds sounds with pcm() and compressed(), writes them through SoundFileWriter and checks what
 * MMSoundResourceFile reads back: formats, sizes, durations and frame tables. The table tests go
 * through both byte orders and both table layouts, which must make no difference to the values.
 * The malformed cases patch one compressed sound's section and expect open() to refuse the file
 * with the matching error.
 */
#include "framework/mm/sound/MMSoundResourceFile.h"
#include "framework/mm/testsupport/ResourceFixtures.h"
#include "framework/mm/writer/SoundFileWriter.h"

namespace {

SoundSource pcm(uint8_t rate, bool sixteen, bool stereo, size_t bytes, size_t lipSync = 0) {
    SoundSource sound;
    sound.rateCode = rate;
    sound.sixteenBit = sixteen;
    sound.stereo = stereo;
    sound.lipSync.assign(lipSync, 3);
    // The bytes count up and wrap at 256, so a sample's value tells its position: bytes 2 and 3
    // read as 0x0302.
    for (size_t i = 0; i < bytes; ++i)
        sound.data.push_back(static_cast<uint8_t>(i));
    return sound;
}

// The frame sizes have to add up to the 40 data bytes and match the decoded size at 2048 bytes a
// frame: 10 + 20 + 10 = 40, and three frames make 6144.
SoundSource compressed(uint32_t decoded, std::vector<uint16_t> frames, size_t lipSync) {
    SoundSource sound = pcm(1, true, false, 0, lipSync);
    sound.coding = 2;
    sound.preloadMode = 1;
    sound.headDivisor = 4;
    sound.decodedSize = decoded;
    sound.frameSizes = std::move(frames);
    sound.data.assign(40, 0x5A);
    return sound;
}

} // namespace

using MMSoundResourceFileTest = ResourceFileTest;

TEST_F(MMSoundResourceFileTest, TablesReadBackInBothByteOrders) {
    SoundFileWriter writer(3);
    writer.addSound(pcm(1, true, false, 44100, 100));
    writer.addSound(compressed(2 * 1024 * 3, {10, 20, 10}, 5));
    writer.addSound(pcm(3, false, true, 64));
    for (ResourceByteOrder order : {ResourceByteOrder::Little, ResourceByteOrder::Big}) {
        SCOPED_TRACE(order == ResourceByteOrder::Big ? "big-endian" : "little-endian");
        Bytes bytes = writer.write(order);
        MMSoundResourceFile file;
        ASSERT_TRUE(file.open(folder.path(), put("sounds.mma", bytes), false, true));
        EXPECT_EQ(file.getRateCode(0), 1);
        EXPECT_TRUE(file.is16Bit(0));
        EXPECT_TRUE(file.hasLipSync(0));
        EXPECT_EQ(file.getLipSyncSize(0), 100u);
        EXPECT_EQ(file.getDecodedSize(0), 44100u); // PCM: the subfile less the lip-sync bytes
        EXPECT_EQ(file.getDuration(0), 1000);

        EXPECT_EQ(file.getCoding(1), 2);
        EXPECT_EQ(file.getPreloadMode(1), 1);
        EXPECT_EQ(file.getHeadDivisor(1), 4);
        EXPECT_EQ(file.getLipSyncSize(1), 5u);
        EXPECT_EQ(file.getDecodedSize(1), 6144u);
        EXPECT_EQ(file.getFrameCount(1), 3u);
        uint16_t frame = 0;
        // The frame table follows the 5 lip-sync bytes; 2 more skip its first entry, so the
        // second, 20, is read in the file's byte order.
        file.file().seek(static_cast<int32_t>(file.subfileOffset(1) + 5 + 2), UU_SEEK_START,
                         nullptr);
        UUReadU16Array(file.file(), &frame, 1);
        EXPECT_EQ(frame, 20);

        EXPECT_EQ(file.getRateCode(2), 3);
        EXPECT_TRUE(file.isStereo(2));
        EXPECT_FALSE(file.hasLipSync(2));
        EXPECT_EQ(file.getLipSyncSize(2), 0u);

        // 16-bit PCM samples are stored in the file's byte order.
        uint16_t sample = 0;
        // Past the 100 lip-sync bytes and the first sample.
        file.file().seek(static_cast<int32_t>(file.subfileOffset(0) + 100 + 2), UU_SEEK_START,
                         nullptr);
        UUReadU16Array(file.file(), &sample, 1);
        EXPECT_EQ(sample, 0x0302);

        // Sounds beyond the count have nothing.
        EXPECT_EQ(file.getDecodedSize(3), 0u);
        EXPECT_EQ(file.getLipSyncSize(-1), 0u);
        EXPECT_FALSE(file.hasLipSync(3));
    }
}

TEST_F(MMSoundResourceFileTest, SparseAndDenseTablesGiveTheSameValues) {
    // One keyed sound of three is sparse; two of three stay dense.
    for (int keyed : {1, 2}) {
        // With keyed at 2 the lip-sync sizes are 7, 8 and 0, so a value looked up under the wrong
        // sound shows.
        SoundFileWriter writer(1);
        for (int i = 0; i < 3; ++i)
            writer.addSound(pcm(0, false, false, 20, i < keyed ? 7 + i : 0));
        MMSoundResourceFile file;
        ASSERT_TRUE(file.open(folder.path(), put("keyed.mma", writer.write()), false, false));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(file.getLipSyncSize(i), i < keyed ? 7u + i : 0u);
    }
}

TEST_F(MMSoundResourceFileTest, Durations) {
    struct Case {
        uint32_t bytes;
        int rate;
        bool sixteen, stereo;
        int32_t ms;
    };
    // A duration is frames over rate: 44100 bytes of 16-bit mono are 22050 frames, one second at
    // rate code 1. 1000 bytes of 8-bit mono at code 0, 11025 Hz, are 90.7 ms, cut to 90.
    const Case cases[] = {
        {44100, 1, true, false, 1000}, {44100, 0, true, true, 1000}, {1000, 0, false, false, 90},
        {176400, 3, true, true, 1000}, {0, 2, false, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MMSoundDurationMs(c.bytes, c.rate, c.sixteen, c.stereo), c.ms)
            << c.bytes << " at " << c.rate;
}

namespace {

// Bytes written over one compressed sound's section, and the error the file gives.
struct BrokenSound {
    const char* name;
    size_t offset;
    std::vector<uint8_t> bytes;
    int32_t expected;
};

constexpr size_t SECTION = 42 + 40 * 1; // one sound

// The section starts at 82 with its version. 0x00, 0x10 make the lip-sync size 4096; 0x00, 0x00,
// 0x10 make the decoded size 0x100000, which needs 512 frame entries, or 1024 bytes of table. Both
// exceed the sound's 51 bytes: 5 of lip-sync, 6 of frame table and 40 of data.
const BrokenSound brokenSounds[] = {
    {"Version7", SECTION, {7, 0}, MME_SOUND_RESOURCE_FILE_BAD_VERSION_NUMBER},
    {"Version9", SECTION, {9, 0}, MME_SOUND_RESOURCE_FILE_BAD_VERSION_NUMBER},
    {"StreamedWithHeadDivisor0", SECTION + 3, {0x02}, MME_SOUND_RESOURCE_FILE_BAD_HEADER},
    {"LipSyncBeyondTheSubfile", SECTION + 4, {0x00, 0x10}, MME_SOUND_RESOURCE_FILE_BAD_HEADER},
    {"FrameTableBeyondTheSubfile",
     SECTION + 8,
     {0x00, 0x00, 0x10},
     MME_SOUND_RESOURCE_FILE_BAD_HEADER},
};

void PrintTo(const BrokenSound& c, std::ostream* out) {
    *out << c.name;
}

class MalformedSound : public MMSoundResourceFileTest,
                       public testing::WithParamInterface<BrokenSound> {};

} // namespace

TEST_P(MalformedSound, IsRefused) {
    const BrokenSound& c = GetParam();
    SoundFileWriter writer(2);
    writer.addSound(compressed(2 * 1024 * 3, {10, 20, 10}, 5));
    Bytes bytes = writer.write();
    std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + c.offset);
    MMSoundResourceFile file;
    // Opened without the checksum check, so the expected error has to come from the section
    // itself.
    EXPECT_FALSE(file.open(folder.path(), put("bad.mma", bytes), false, false));
    EXPECT_EQ(error(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(MMSoundResourceFile, MalformedSound, testing::ValuesIn(brokenSounds),
                         [](const auto& info) { return std::string(info.param.name); });
