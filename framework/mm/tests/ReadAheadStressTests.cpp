/*
 * Plays a three-second generated sound from a file while a background task manager reads ahead,
 * then checks that the output matches the source bytes. The test writes the sound once in each
 * byte order, opens it, and plays it through a channel on a null output device that moves only
 * when the test advances it. Each step waits for queued data, takes output, then polls the
 * channel. The fixture owns the read-ahead manager, which has to be running and registered before
 * any sound is opened.
 */
#include "framework/af/AFPulseTaskManager.h"
#include "framework/mm/MMGenericSoundChannel.h"
#include "framework/mm/MMSoundLoader.h"
#include "framework/mm/MMSoundManager.h"
#include "framework/mm/MMSoundReadAhead.h"
#include "framework/mm/MMSoundSource.h"
#include "framework/mm/MMStreamedPhysicalSoundChannel.h"
#include "framework/mm/tests/ResourceFixtures.h"
#include "framework/mm/writer/SoundFileWriter.h"
#include "platform/sound/NullSoundDevice.h"
#include "platform/sound/WaveOut.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

class ReadAheadStressTest : public ResourceFileTest {
  protected:
    // The output comparison is exact, so the volume is set to full on both channels (0xFFFF in
    // each half of the word).
    void SetUp() override {
        ResourceFileTest::SetUp();
        readAhead.start();
        MMSetSoundReadAheadManager(&readAhead);
        NullSoundDevice::install(22050);
        waveOutSetVolume(nullptr, 0xFFFFFFFF);
    }
    // Collections go first, while the read-ahead manager is still registered and running; the
    // global pointer is cleared before the manager stops.
    void TearDown() override {
        MMDeleteAllSoundCollections();
        NullSoundDevice::uninstall();
        MMSetSoundReadAheadManager(nullptr);
        readAhead.stop();
        ResourceFileTest::TearDown();
    }

    AFPulseTaskManager readAhead;
};

// A long sound streamed from its file by the read-ahead thread and refilled
// by the refill task, while this thread plays it out and polls the channel.
TEST_F(ReadAheadStressTest, StreamedFileSoundPlaysByteForByte) {
    SoundSource music;
    music.preloadMode = 1;
    music.headDivisor = 4; // a 16 KiB head: the read-ahead ring wraps often
    // The step of 11 is odd, so the pattern repeats only after 32768 samples. Sample 2979 gives
    // 32769 & 0x7FFF = 1, not 0, so neighbouring ramps differ and a misplaced block shows up.
    for (int32_t i = 0; i < 3 * 22050; ++i) {
        auto v = static_cast<int16_t>((i * 11) & 0x7FFF);
        music.data.push_back(static_cast<uint8_t>(v & 0xFF));
        music.data.push_back(static_cast<uint8_t>(v >> 8));
    }
    SoundFileWriter writer(13);
    writer.addSound(music);
    for (auto order : {ResourceByteOrder::Little, ResourceByteOrder::Big}) {
        MMSoundLoader* loader =
            MMOpenSoundFile(folder.path(), put("music.mma", writer.write(order)), false);
        ASSERT_NE(loader, nullptr);
        MMSoundManager manager(nullptr);
        manager.resumeSound();
        {
            // The channel lives in an inner block so that it is gone before the loader is asked
            // for another stream.
            MMGenericSoundChannel channel(manager);
            MMSoundReference sound(MMMakeSoundId(loader, 0));
            channel.play(sound, false);
            manager.pollChannels();
            ASSERT_NE(channel.physical(), nullptr);
            EXPECT_EQ(loader->openSoundStream(0),
                      nullptr); // one stream of a streamed sound at a time

            std::vector<uint8_t> heard;
            // Each byte order gets its own 20 seconds, which bounds both loops if the background
            // stalls.
            auto deadline = Clock::now() + std::chrono::seconds(20);
            while (channel.isPlaying() && heard.size() < music.data.size() + 40000 &&
                   Clock::now() < deadline) {
                auto* streamed = static_cast<MMStreamedPhysicalSoundChannel*>(channel.physical());
                // Wait for the background to get ahead of the next step.
                while (streamed && streamed->fillState() == 1 && streamed->queuedBytes() < 4096 &&
                       Clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                auto out = NullSoundDevice::advance(1024);
                // Keeps the first of each pair of output values, low byte first as in music.data.
                for (size_t i = 0; i < out.size(); i += 2) {
                    heard.push_back(static_cast<uint8_t>(out[i] & 0xFF));
                    heard.push_back(static_cast<uint8_t>((out[i] >> 8) & 0xFF));
                }
                manager.pollChannels();
            }
            // Must come before the comparison, which reads music.data.size() bytes from heard.
            ASSERT_GE(heard.size(), music.data.size());
            EXPECT_TRUE(std::equal(music.data.begin(), music.data.end(), heard.begin()));
            EXPECT_FALSE(channel.isPlaying());
        }
        // The streamed head was overwritten: the next stream reloads it.
        EXPECT_FALSE(loader->cache().isLoaded(0));
        auto again = loader->openSoundStream(0);
        ASSERT_NE(again, nullptr);
        uint8_t start[8];
        EXPECT_EQ(again->read(start, 8, true), 8);
        EXPECT_TRUE(std::equal(start, start + 8, music.data.begin()));
        again.reset();
        manager.suspendSound();
        MMDeleteAllSoundCollections();
    }
}

} // namespace
