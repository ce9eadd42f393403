/*
 * Writes small sound files, opens them through the loader and compares the decoded streams with
 * the data that went in, up to playing them on a sound device. A test fills a SoundFileWriter, the
 * fixture's open() stores the file and returns the loader, and a stream opened from it is drained
 * by readSource(). Lock counts and loaded flags of the loader's cache show when a block is held.
 * Loaders live in the shared collection table under the writer's number, so that table is emptied
 * between tests, and streams have to be gone before it is.
 */
#include "framework/mm/sound/MMArcadeSoundChannel.h"
#include "framework/mm/sound/MMLipSyncData.h"
#include "framework/mm/sound/MMSoundLoader.h"
#include "framework/mm/sound/MMSoundManager.h"
#include "framework/mm/sound/MMSoundResourceFile.h"
#include "framework/mm/sound/MMSoundSource.h"
#include "framework/mm/testsupport/ResourceFixtures.h"
#include "framework/mm/testsupport/SoundTestSupport.h"
#include "framework/mm/writer/SoundFileWriter.h"
#include "platform/sound/NullSoundDevice.h"
#include "sounddecoder/CSDDecoder.h"
#include "tools/csdencode/CSDEncoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

// Makes samples that step by 37 from the seed, masked to 15 bits so they stay non-negative. The
// copy uses the machine's own byte order, which is the order streams are expected to deliver. A
// stereo sound built from this holds half as many frames as the argument says.
std::vector<uint8_t> pcm16(int32_t frames, int32_t seed) {
    std::vector<uint8_t> bytes(static_cast<size_t>(frames) * 2);
    for (int32_t i = 0; i < frames; ++i) {
        auto v = static_cast<int16_t>((i * 37 + seed) & 0x7FFF);
        std::memcpy(bytes.data() + 2 * i, &v, 2);
    }
    return bytes;
}

// Drains a source in pieces of up to 3000 bytes, a size that whole stereo 16-bit frames divide
// evenly. A read of zero ends the loop, and the guard bounds a source that never reports its end,
// so a broken stream shows up as a wrong result instead of a hang.
std::vector<uint8_t> readSource(MMSoundSource& source) {
    std::vector<uint8_t> out;
    uint8_t buffer[3000];
    for (int guard = 0; guard < 10000 && !source.atEnd(); ++guard) {
        int32_t n = source.read(buffer, sizeof buffer, true);
        if (n == 0)
            break;
        out.insert(out.end(), buffer, buffer + n);
    }
    return out;
}

class SoundLoaderTest : public ResourceFileTest {
  protected:
    // The loaders were opened on files in the fixture's folder, so they go before the base class
    // cleans up.
    void TearDown() override {
        MMDeleteAllSoundCollections();
        ResourceFileTest::TearDown();
    }

    // Returns a pointer the test does not own: it dies with MMDeleteAllSoundCollections(). The
    // check is EXPECT because ASSERT cannot be used in a function that returns a value, so a null
    // loader still reaches the caller.
    MMSoundLoader* open(const SoundFileWriter& writer,
                        ResourceByteOrder order = ResourceByteOrder::Little) {
        MMSoundLoader* loader =
            MMOpenSoundFile(folder.path(), put("sounds.mma", writer.write(order)), false);
        EXPECT_NE(loader, nullptr);
        return loader;
    }
};

TEST_F(SoundLoaderTest, WholeSoundsDecodeFromTheirCacheBlock) {
    SoundFileWriter writer(5);
    SoundSource plain;
    plain.data = pcm16(3000, 1);
    plain.lipSync = {1, 2, 3};
    writer.addSound(plain);
    SoundSource eightBitStereo;
    eightBitStereo.sixteenBit = false;
    eightBitStereo.stereo = true;
    eightBitStereo.rateCode = 0;
    eightBitStereo.data = {0x80, 0x81, 0x7F, 0x00};
    writer.addSound(eightBitStereo);
    // One code byte becomes one 16-bit sample, so four bytes decode to eight. From 0 the codes
    // give 120, then 120 + 2048 = 2168, then back down by 2048 to 120, and the last one sets 0
    // outright.
    SoundSource delta;
    delta.coding = 1;
    delta.data = {0x05, 0x30, 0xB0, 0xF8};
    delta.decodedSize = 8;
    writer.addSound(delta);

    // Both byte orders must give the same results, which shows that headers, samples and lip-sync
    // data are converted while loading.
    for (auto order : {ResourceByteOrder::Little, ResourceByteOrder::Big}) {
        MMSoundLoader* loader = open(writer, order);
        ASSERT_NE(loader, nullptr);
        EXPECT_EQ(MMFindSoundCollection(5), loader);
        EXPECT_EQ(loader->getSoundFormat(0), 2u | MM_SOUND_16BIT);
        EXPECT_EQ(loader->getSoundFormat(1), 1u | MM_SOUND_STEREO);
        // 3000 frames at 22050 per second last 136.05 ms, cut to 136.
        EXPECT_EQ(loader->getSoundDuration(0), 136);
        auto source = loader->openSoundStream(0);
        ASSERT_NE(source, nullptr);
        // An open stream holds one lock on its cache block, and destroying the stream gives it
        // back without dropping the block.
        EXPECT_EQ(loader->cache().lockCount(0), 1);
        EXPECT_EQ(readSource(*source), plain.data); // swapped back from an "MM" file
        source.reset();
        EXPECT_EQ(loader->cache().lockCount(0), 0);
        EXPECT_TRUE(loader->cache().isLoaded(0)); // stays cached

        source = loader->openSoundStream(1);
        EXPECT_EQ(readSource(*source), eightBitStereo.data);
        source = loader->openSoundStream(2);
        std::vector<int16_t> samples(4);
        ASSERT_EQ(source->read(samples.data(), 8, true), 8);
        EXPECT_EQ(samples, (std::vector<int16_t>{120, 2168, 120, 0}));
        source.reset();

        MMLipSyncData lips;
        loader->loadLipSync(lips, 0);
        EXPECT_EQ(lips.levels(), (std::vector<int8_t>{1, 2, 3}));
        loader->cache().free(0); // read straight from the file when not cached
        loader->unload(0);
        MMLipSyncData again;
        loader->loadLipSync(again, 0);
        EXPECT_EQ(again.levels(), lips.levels());
        EXPECT_FALSE(loader->hasLipSync(1));

        EXPECT_EQ(loader->openSoundStream(3), nullptr); // no such sound
        EXPECT_EQ(loader->openSoundStream(-1), nullptr);
        // Frees number 5 for the next round, where the same writer is opened in the other byte
        // order. The stream was reset above, so nothing still points into the loader.
        MMDeleteAllSoundCollections();
    }
}

TEST_F(SoundLoaderTest, LipSyncMarkedWithoutLevelsGivesNoLevels) {
    SoundFileWriter writer(5);
    SoundSource marked;
    marked.data = pcm16(100, 3);
    // The sound claims lip-sync data but carries no levels, so hasLipSync() is true while the
    // loaded list must come out empty, both from the cached block and from the file.
    marked.claimsLipSync = true;
    writer.addSound(marked);
    MMSoundLoader* loader = open(writer);
    ASSERT_NE(loader, nullptr);
    ASSERT_TRUE(loader->hasLipSync(0));
    for (bool cached : {true, false}) {
        if (!cached) {
            loader->cache().free(0);
            loader->unload(0);
        }
        MMLipSyncData lips;
        loader->loadLipSync(lips, 0);
        EXPECT_TRUE(lips.levels().empty()) << cached;
    }
}

TEST_F(SoundLoaderTest, SoundsOfTheLoadPassAreResidentBeforeUse) {
    SoundFileWriter writer(6);
    SoundSource a;
    a.data = pcm16(100, 2);
    writer.addSound(a);
    writer.addSound(a);
    MMSoundLoader* loader = open(writer);
    {
        // The reference is what makes the load pass pick sound 1; sound 0 has none and stays out.
        // The pass leaves the block loaded but unlocked, so once the reference is gone a purge can
        // drop it.
        MMSoundReference wanted(MMMakeSoundId(loader, 1));
        EXPECT_TRUE(MMResourceCollection::loadAll());
        EXPECT_TRUE(loader->cache().isLoaded(1));
        EXPECT_FALSE(loader->cache().isLoaded(0));
        EXPECT_EQ(loader->cache().lockCount(1), 0);
    }
    MMResourceCollection::purgeAll();
    EXPECT_FALSE(loader->cache().isLoaded(1));
    // preload() brings in a sound that nobody references.
    loader->preload(0);
    EXPECT_TRUE(loader->cache().isLoaded(0));
}

TEST_F(SoundLoaderTest, ResidentSoundOfAStreamedKindCountsItsSources) {
    SoundFileWriter writer(7);
    SoundSource small;
    small.preloadMode = 1;
    small.headDivisor = 1;
    small.data = pcm16(1000, 3); // far less than the head: wholly in memory
    writer.addSound(small);
    MMSoundLoader* loader = open(writer);
    // The cache block begins with a 32-bit count of the open sources. It is looked up afresh on
    // each call, so the address is never kept across a lock change.
    auto counter = [&] { return *static_cast<int32_t*>(loader->cache().address(0)); };
    auto first = loader->openSoundStream(0);
    auto second = loader->openSoundStream(0);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(counter(), 2);
    EXPECT_EQ(readSource(*second), small.data);
    first.reset();
    second.reset();
    // With both sources gone the test takes its own lock, so that the block is held while the
    // counter is read, and must return it afterwards.
    ASSERT_TRUE(loader->cache().lock(0));
    EXPECT_EQ(counter(), 0);
    loader->cache().unlock(0);
}

TEST_F(SoundLoaderTest, HeadsAreWholeSampleFrames) {
    SoundFileWriter writer(8);
    SoundSource music;
    music.stereo = true;
    music.preloadMode = 2;
    music.headDivisor = 3;
    music.data = pcm16(100000, 4);
    writer.addSound(music);
    MMSoundLoader* loader = open(writer);
    // A mono 16-bit head is 65536 bytes, so stereo starts from 131072. Divided by 3 that is 43690,
    // which would split a four-byte frame; rounding down to a multiple of 4 gives 43688. The read
    // step must keep to whole frames for the same reason.
    EXPECT_EQ(MMSoundHeadBytes(2 | MM_SOUND_16BIT), 65536u);
    auto layout = loader->layout(0);
    EXPECT_EQ(layout.counterBytes, 4u);
    // 100000 samples of two bytes, well beyond the head, so this sound does not fit in it.
    EXPECT_EQ(layout.dataBytes, 200000u);
    EXPECT_EQ(layout.headBytes, 131072u / 3 / 4 * 4);
    EXPECT_EQ(layout.readStep % 4, 0u);
}

TEST_F(SoundLoaderTest, CompressedSoundsNeedADecoder) {
    SoundFileWriter writer(9);
    SoundSource coded;
    coded.coding = 2;
    coded.frameSizes = {300, 500};
    // The first byte of a frame is its number, which selects the pattern the test decoder writes;
    // the rest is filler. Two mono frames of 2048 decoded bytes make up the sound.
    for (size_t k = 0; k < 2; ++k)
        for (uint16_t i = 0; i < coded.frameSizes[k]; ++i)
            coded.data.push_back(i == 0 ? static_cast<uint8_t>(k) : 0x33);
    coded.decodedSize = 2 * 2048;
    writer.addSound(coded);
    for (auto order : {ResourceByteOrder::Little, ResourceByteOrder::Big}) {
        // The decoder is declared before the object that installs it, so it outlives the
        // installation when the round ends.
        PatternDecoder decoder;
        InstalledDecoder installed(decoder);
        MMSoundLoader* loader = open(writer, order);
        auto source = loader->openSoundStream(0);
        ASSERT_NE(source, nullptr);
        std::vector<uint8_t> expected(4096);
        PatternDecoder::pattern(0, expected.data(), 2048);
        PatternDecoder::pattern(1, expected.data() + 2048, 2048);
        EXPECT_EQ(readSource(*source), expected); // the table was read in the file's order
        source.reset();
        // A refused decoder makes the open fail after the stream's sound has been found, and the
        // lock count shows that the failed attempt leaves no lock behind.
        decoder.refuseOpen = true;
        EXPECT_EQ(loader->openSoundStream(0), nullptr);
        EXPECT_EQ(loader->cache().lockCount(0), 0);
        MMDeleteAllSoundCollections();
    }
}

// Decodes the same encoded frames twice, once through the loader and once by direct decoder calls,
// and requires equal bytes. The direct call has to use mono at 22050, matching the sound's format,
// and a single decoder state for the frames in order.
TEST_F(SoundLoaderTest, CompressedSoundDecodesThroughTheSoundDecoder) {
    // A square wave of amplitude 8000 that changes sign every 50 samples.
    std::vector<int16_t> tone(4096);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<int16_t>(8000 * ((i / 50) % 2 ? 1 : -1));
    csd::CSDEncoderSettings settings;
    auto encoded = csd::csdEncode(tone.data(), tone.size(), settings);
    SoundSource coded;
    coded.coding = 2;
    coded.decodedSize = static_cast<uint32_t>(encoded.decodedBytes());
    for (const auto& frame : encoded.frames) {
        coded.frameSizes.push_back(static_cast<uint16_t>(frame.size()));
        coded.data.insert(coded.data.end(), frame.begin(), frame.end());
    }
    SoundFileWriter writer(10);
    writer.addSound(coded);
    MMSoundLoader* loader = open(writer);
    auto source = loader->openSoundStream(0);
    ASSERT_NE(source, nullptr);
    auto decoded = readSource(*source);

    CSDOpenInfo info{};
    info.channels = 1;
    info.sampleRate = 22050;
    CSDDecoderState* state = nullptr;
    ASSERT_EQ(CSDDecoderOpen(&state, &info), CSD_OK);
    std::vector<uint8_t> expected;
    for (auto frame : encoded.frames) {
        uint8_t out[2048];
        // Goes in as the room in the buffer and comes back as the bytes written, so it is set
        // again for each frame.
        uint32_t bytes = sizeof out;
        CSDDecodeOptions options{};
        options.options = CSD_OPT_NO_CONCEALMENT;
        CSDDecodeStatus status{};
        ASSERT_EQ(CSDDecoderDecode(state, 1, frame.data(), static_cast<uint32_t>(frame.size()), out,
                                   &bytes, &options, &status),
                  CSD_OK);
        expected.insert(expected.end(), out, out + bytes);
    }
    CSDDecoderClose(state);
    EXPECT_EQ(decoded.size(), coded.decodedSize);
    EXPECT_EQ(decoded, expected);
}

TEST_F(SoundLoaderTest, WrittenSoundPlaysByteForByteOnTheNullDevice) {
    SoundFileWriter writer(11);
    SoundSource effect;
    effect.data = pcm16(2205, 5);
    writer.addSound(effect);
    MMSoundLoader* loader = open(writer, ResourceByteOrder::Big);
    // The device has to exist before the manager looks for an output, and the inner scope destroys
    // channel and manager before it is uninstalled.
    NullSoundDevice::install(22050);
    {
        MMSoundManager manager(nullptr);
        manager.resumeSound();
        MMArcadeSoundChannel channel(manager, MMSoundReference(MMMakeSoundId(loader, 0)));
        channel.play(false);
        // The request made by play() is carried out by the poll, so the device is advanced only
        // after it.
        manager.pollChannels();
        auto out = NullSoundDevice::advance(2300);
        // The device mixes to interleaved stereo, so a mono sample i must appear at 2i and 2i + 1.
        // The 2300 frames requested run past the sound's 2205, and the frame right after its end
        // must be silent.
        for (size_t i = 0; i < 2205; ++i) {
            int16_t expected;
            std::memcpy(&expected, effect.data.data() + 2 * i, 2);
            ASSERT_EQ(out[2 * i], expected) << i;
            ASSERT_EQ(out[2 * i + 1], expected) << i;
        }
        EXPECT_EQ(out[2 * 2205], 0);
        manager.suspendSound();
    }
    NullSoundDevice::uninstall();
}

// Under SDL's dummy driver (the test presets) or a real device.
TEST_F(SoundLoaderTest, WrittenSoundPlaysOnTheSdlDevice) {
    // Without a device there is nothing to play on, so the test is skipped, not failed.
    if (DirectSoundLoad() == nullptr)
        GTEST_SKIP() << "no audio device";
    SoundFileWriter writer(12);
    SoundSource effect;
    effect.data = pcm16(2205, 6); // 100 ms
    writer.addSound(effect);
    MMSoundLoader* loader = open(writer);
    MMSoundManager manager(nullptr);
    manager.resumeSound();
    ASSERT_TRUE(manager.hasDirectSound());
    MMArcadeSoundChannel channel(manager, MMSoundReference(MMMakeSoundId(loader, 0)));
    ASSERT_NE(channel.physical(), nullptr);
    channel.play(false);
    manager.pollChannels();
    // The sound lasts 100 ms; five seconds leaves room for a slow device, and a sound that never
    // ends fails the check below instead of blocking the run. Polling goes on in the loop so the
    // channel can notice the end.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (channel.isPlaying() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        manager.pollChannels();
    }
    EXPECT_FALSE(channel.isPlaying());
    manager.suspendSound();
}

} // namespace
