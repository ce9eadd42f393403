/*
 * Runs streamed sounds with a real read-ahead thread behind them and the null device in front. The
 * fixture starts the manager and publishes it, so that channels find it when they start a stream.
 * The test thread does the stage's work: it polls the channels, pulls output with advance() and
 * compares the left channel with the source bytes. The device is not paced by real time, so the
 * test thread has to wait when the background falls behind.
 */
#include "framework/af/AFPulseTaskManager.h"
#include "framework/mm/sound/MMGenericSoundChannel.h"
#include "framework/mm/sound/MMSoundLoader.h"
#include "framework/mm/sound/MMSoundManager.h"
#include "framework/mm/sound/MMSoundReadAhead.h"
#include "framework/mm/sound/MMSoundSource.h"
#include "framework/mm/sound/MMStreamedPhysicalSoundChannel.h"
#include "framework/mm/testsupport/ResourceFixtures.h"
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
    void SetUp() override {
        ResourceFileTest::SetUp();
        // Started before it is published, so that nothing is handed a manager that is not running.
        readAhead.start();
        MMSetSoundReadAheadManager(&readAhead);
        NullSoundDevice::install(22050);
        waveOutSetVolume(nullptr, 0xFFFFFFFF);
    }
    void TearDown() override {
        // Collections go first, while the read-ahead thread still runs, and the global pointer is
        // cleared before stop(), so nothing can pick up a stopped manager.
        MMDeleteAllSoundCollections();
        NullSoundDevice::uninstall();
        MMSetSoundReadAheadManager(nullptr);
        readAhead.stop();
        ResourceFileTest::TearDown();
    }

    AFPulseTaskManager readAhead;
};

SoundSource longSound(int32_t frames) {
    SoundSource sound;
    sound.preloadMode = 1;
    sound.headDivisor = 4; // a 16 KiB head: the read-ahead ring wraps often
    for (int32_t i = 0; i < frames; ++i) {
        // In steps of 11 the values repeat after 32768 samples, so a block of the ring played out
        // of place by less than that shows as a mismatch.
        auto v = static_cast<int16_t>((i * 11) & 0x7FFF);
        sound.data.push_back(static_cast<uint8_t>(v & 0xFF));
        sound.data.push_back(static_cast<uint8_t>(v >> 8));
    }
    return sound;
}

// The stream held across a suspension is given up before the sound is
// opened again, so the first poll after the resumption plays it.
TEST_F(ReadAheadStressTest, StreamedSoundPlaysAgainAtTheFirstPollAfterSuspension) {
    SoundFileWriter writer(13);
    writer.addSound(longSound(3 * 22050));
    MMSoundLoader* loader = MMOpenSoundFile(
        folder.path(), put("music.mma", writer.write(ResourceByteOrder::Little)), false);
    ASSERT_NE(loader, nullptr);
    MMSoundManager manager(nullptr);
    manager.resumeSound();
    {
        // The channel dies at the inner brace, before the manager it refers to is suspended and
        // destroyed.
        MMGenericSoundChannel channel(manager);
        channel.play(MMSoundReference(MMMakeSoundId(loader, 0)), true);
        manager.pollChannels();
        ASSERT_NE(channel.physical(), nullptr);
        manager.suspendSound();
        manager.resumeSound();
        manager.pollChannels();
        EXPECT_NE(channel.physical(), nullptr);
    }
    manager.suspendSound();
}

// A long sound streamed from its file by the read-ahead thread and refilled
// by the refill task, while this thread plays it out and polls the channel.
TEST_F(ReadAheadStressTest, StreamedFileSoundPlaysByteForByte) {
    SoundSource music = longSound(3 * 22050);
    SoundFileWriter writer(13);
    writer.addSound(music);
    for (auto order : {ResourceByteOrder::Little, ResourceByteOrder::Big}) {
        MMSoundLoader* loader =
            MMOpenSoundFile(folder.path(), put("music.mma", writer.write(order)), false);
        ASSERT_NE(loader, nullptr);
        MMSoundManager manager(nullptr);
        manager.resumeSound();
        {
            MMGenericSoundChannel channel(manager);
            MMSoundReference sound(MMMakeSoundId(loader, 0));
            channel.play(sound, false);
            manager.pollChannels();
            ASSERT_NE(channel.physical(), nullptr);
            EXPECT_EQ(loader->openSoundStream(0),
                      nullptr); // one stream of a streamed sound at a time

            std::vector<uint8_t> heard;
            auto deadline = Clock::now() + std::chrono::seconds(20);
            // The byte limit and the 20-second deadline end the loop if the sound does not stop,
            // so a hang shows as a failed check.
            while (channel.isPlaying() && heard.size() < music.data.size() + 40000 &&
                   Clock::now() < deadline) {
                // Fetched anew in each round, since the poll below may have let the physical
                // channel go.
                auto* streamed = static_cast<MMStreamedPhysicalSoundChannel*>(channel.physical());
                // Wait for the background to get ahead of the next step.
                while (streamed && streamed->fillState() == 1 && streamed->queuedBytes() < 4096 &&
                       Clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                // A step of 1024 frames takes 2048 bytes of 16-bit mono, so the 4096 waited for
                // above is two steps' worth.
                auto out = NullSoundDevice::advance(1024);
                // The output is interleaved stereo; the left sample is split low byte first, as in
                // music.data, even when the file is big-endian.
                for (size_t i = 0; i < out.size(); i += 2) {
                    heard.push_back(static_cast<uint8_t>(out[i] & 0xFF));
                    heard.push_back(static_cast<uint8_t>((out[i] >> 8) & 0xFF));
                }
                manager.pollChannels();
            }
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
        // The stream is released before its collection is deleted.
        again.reset();
        manager.suspendSound();
        MMDeleteAllSoundCollections();
    }
}

} // namespace
