/*
 * Drives arcade sound channels through play, pause, suspension and level changes without real time
 * or real output. A test moves time by changing gNow, which the channels read through fakeClock(),
 * and moves sound by calling leftChannel(), which pulls frames from the null device. The two
 * advance independently, so a test can tell which one a channel follows. Play requests and pauses
 * reach the buffer at pollChannels(), so a poll usually comes before the output is checked. The
 * source sounds are mostly ramps, whose sample values tell the position.
 */
#include "framework/mm/sound/MMArcadeSoundChannel.h"
#include "framework/mm/sound/MMPhysicalSoundChannel.h"
#include "framework/mm/sound/MMSoundManager.h"
#include "framework/mm/testsupport/FakeSoundCollection.h"
#include "platform/sound/NullSoundDevice.h"
#include "platform/sound/WaveOut.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

uint32_t gNow = 1000;
uint32_t fakeClock() {
    return gNow;
}

// Channels read a clock the test moves; sound goes to the null device.
class SoundChannelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Reset for each test, since gNow outlives the fixture.
        gNow = 1000;
        MMLogicalSoundChannel::useClock(&fakeClock);
        NullSoundDevice::install(22050);
        waveOutSetVolume(nullptr, 0xFFFFFFFF);
    }
    void TearDown() override {
        MMLogicalSoundChannel::useClock(nullptr);
        NullSoundDevice::uninstall();
    }

    // Advances the device as a side effect, so two calls return consecutive stretches of sound.
    // The output is interleaved stereo, with the left samples at even indices.
    std::vector<int16_t> leftChannel(DWORD frames) {
        auto out = NullSoundDevice::advance(frames);
        std::vector<int16_t> left;
        for (DWORD i = 0; i < frames; ++i)
            left.push_back(out[2 * i]);
        return left;
    }

    // At the device's 22050 Hz these last 1000, 20 and 2000 ms.
    FakeSoundCollection sounds{3, {rampSound(22050), rampSound(441), rampSound(44100)}};
};

// While this lives no sound output can be opened.
class NoSoundOutput {
  public:
    NoSoundOutput() {
        NullSoundDevice::uninstall();
        const char* old = std::getenv("SDL_AUDIODRIVER");
        // Copied, since the setenv() below may invalidate the pointer from getenv().
        saved_ = old ? old : "";
        // An unset variable and an empty one are told apart, so that the destructor restores the
        // right state.
        had_ = old != nullptr;
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    }
    ~NoSoundOutput() {
        if (had_)
            setenv("SDL_AUDIODRIVER", saved_.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

  private:
    std::string saved_;
    bool had_;
};

// The samples a rampSound() gives from the frame passed in: frame 6615 is 6615 * 3 = 19845. At
// frame 10923 the value wraps, 32769 becoming 1.
std::vector<int16_t> ramp(int32_t from, int32_t count) {
    std::vector<int16_t> v;
    for (int32_t i = from; i < from + count; ++i)
        v.push_back(static_cast<int16_t>((i * 3) & 0x7FFF));
    return v;
}

TEST_F(SoundChannelTest, ArcadeSoundPlaysByteExactOnceAndLooped) {
    MMSoundManager manager(nullptr);
    manager.resumeSound();
    ASSERT_TRUE(manager.hasDirectSound());
    EXPECT_EQ(NullSoundDevice::primaryFormat().nSamplesPerSec, 22050u);
    MMArcadeSoundChannel channel(manager, MMSoundReference(sounds.id(1)));
    EXPECT_EQ(sounds.opens, 1); // decoded when the channel is made
    channel.play(false);
    manager.pollChannels();
    EXPECT_EQ(leftChannel(441), ramp(0, 441));
    EXPECT_EQ(leftChannel(10), std::vector<int16_t>(10, 0));
    // The 441 frames last 20 ms, so 21 puts the clock past the end.
    gNow += 21;
    manager.pollChannels();
    EXPECT_FALSE(channel.isPlaying()); // the buffer has stopped

    channel.play(true);
    manager.pollChannels();
    auto left = leftChannel(1000);
    // 1000 frames cover two full turns and 118 frames of a third, so the seam is checked twice.
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(left[i], static_cast<int16_t>(((i % 441) * 3) & 0x7FFF)) << i;
    // The clock alone must not end a looped sound.
    gNow += 5000;
    manager.pollChannels();
    EXPECT_TRUE(channel.isPlaying());
    channel.stop();
    EXPECT_FALSE(channel.isPlaying());
    EXPECT_EQ(leftChannel(4), std::vector<int16_t>(4, 0));
    EXPECT_EQ(sounds.opens, 1); // replayed without decoding again
    manager.suspendSound();
}

TEST_F(SoundChannelTest, WithoutSoundOutputTheClockFinishesTheSound) {
    // Declared before the manager, so that resumeSound() already finds no device.
    NoSoundOutput none;
    MMSoundManager manager(nullptr);
    manager.resumeSound();
    EXPECT_FALSE(manager.hasDirectSound());
    MMArcadeSoundChannel arcade(manager, MMSoundReference(sounds.id(0))); // 1000 ms
    EXPECT_EQ(arcade.physical(), nullptr);
    arcade.play(false);
    manager.pollChannels();
    gNow += 1000;
    manager.pollChannels();
    EXPECT_TRUE(arcade.isPlaying()); // at its duration, not past it
    EXPECT_EQ(arcade.elapsed(), 1000u);
    gNow += 1;
    manager.pollChannels();
    EXPECT_FALSE(arcade.isPlaying());
    EXPECT_EQ(arcade.elapsed(), 0u);
}

TEST_F(SoundChannelTest, PauseFreezesTheClockAndStopsTheBuffer) {
    MMSoundManager manager(nullptr);
    manager.resumeSound();
    MMArcadeSoundChannel channel(manager, MMSoundReference(sounds.id(2))); // 2000 ms
    channel.play(false);
    manager.pollChannels();
    // The clock moves here but the device has played nothing, which is why the buffer later starts
    // at ramp(0, 2) while elapsed() says 1000 and then 1500.
    gNow += 1000;
    manager.pauseAllSounds();
    manager.pollChannels();
    EXPECT_EQ(channel.pauseState(), 1u);
    gNow += 5000;
    EXPECT_EQ(channel.elapsed(), 1000u);
    manager.pollChannels();
    EXPECT_TRUE(channel.isPlaying()); // a paused buffer is not finished
    EXPECT_EQ(leftChannel(3), std::vector<int16_t>(3, 0));
    manager.unpauseAllSounds();
    manager.pollChannels();
    EXPECT_EQ(channel.elapsed(), 1000u);
    gNow += 500;
    EXPECT_EQ(channel.elapsed(), 1500u);
    EXPECT_EQ(leftChannel(2), ramp(0, 2)); // the buffer goes on where it stopped
    manager.suspendSound();
}

TEST_F(SoundChannelTest, SuspensionDropsBuffersAndResumptionRestartsAtTheElapsedTime) {
    MMSoundManager manager(nullptr);
    manager.resumeSound();
    MMArcadeSoundChannel channel(manager, MMSoundReference(sounds.id(2)));
    channel.play(false);
    manager.pollChannels();
    gNow += 300;
    manager.suspendSound();
    // Suspensions count: two need two resumptions, so the first resumeSound() leaves the channel
    // without a buffer even after a poll.
    manager.suspendSound();
    EXPECT_FALSE(manager.hasDirectSound());
    EXPECT_EQ(channel.physical(), nullptr);
    manager.resumeSound();
    EXPECT_FALSE(manager.hasDirectSound());
    manager.pollChannels();
    EXPECT_EQ(channel.physical(), nullptr);
    manager.resumeSound();
    EXPECT_TRUE(manager.hasDirectSound());
    manager.pollChannels();
    ASSERT_NE(channel.physical(), nullptr);
    EXPECT_EQ(channel.elapsed(), 300u);
    // 300 ms at 22050 Hz is frame 6615.
    EXPECT_EQ(leftChannel(3), ramp(6615, 3)); // 300 ms in
    manager.suspendSound();
}

TEST_F(SoundChannelTest, RestartPastMinutesOfStereoLandsWithinTheLoop) {
    // One second of 44.1 kHz 16-bit stereo: byte offsets of elapsed times
    // past about five minutes no longer fit 32 bits before the division.
    FakeSoundCollection stereo(4, {{4 | 8 | 16, std::vector<uint8_t>(176400), 176400}});
    MMSoundManager manager(nullptr);
    manager.resumeSound();
    MMArcadeSoundChannel channel(manager, MMSoundReference(stereo.id(0)));
    channel.play(true);
    manager.pollChannels();
    // 400010 ms times 176400 bytes a second, before dividing by 1000, is about 70.6 billion.
    // Reduced to the loop it is 400 whole turns and 10 ms, or 1764 bytes.
    gNow += 400010;
    manager.suspendSound();
    manager.resumeSound();
    manager.pollChannels();
    ASSERT_NE(channel.physical(), nullptr);
    DWORD play = 0;
    channel.physical()->buffer()->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 1764u); // 10 ms into the loop
    manager.suspendSound();
}

TEST_F(SoundChannelTest, PausedWhileSuspendedStaysSilentAfterResumption) {
    MMSoundManager manager(nullptr);
    manager.resumeSound();
    MMArcadeSoundChannel channel(manager, MMSoundReference(sounds.id(2)));
    channel.play(true);
    manager.pollChannels();
    manager.pauseAllSounds();
    manager.pollChannels();
    // The pause has to outlive the buffer: the one made after resumption must start silent, and
    // unpausing then plays from frame 0 because gNow has not moved.
    manager.suspendSound();
    manager.resumeSound();
    manager.pollChannels();
    ASSERT_NE(channel.physical(), nullptr);
    EXPECT_EQ(leftChannel(3), std::vector<int16_t>(3, 0));
    manager.unpauseAllSounds();
    manager.pollChannels();
    EXPECT_EQ(leftChannel(3), ramp(0, 3));
    manager.suspendSound();
}

TEST_F(SoundChannelTest, ChannelMadeWhileSuspendedWaitsForResumption) {
    // A new manager starts suspended once, so the channel counts one suspension and does not open
    // the sound.
    MMSoundManager manager(nullptr);
    MMArcadeSoundChannel channel(manager, MMSoundReference(sounds.id(0)));
    EXPECT_EQ(sounds.opens, 0);
    EXPECT_EQ(channel.suspendCount(), 1u);
    channel.play(false);
    manager.pollChannels();
    EXPECT_EQ(channel.physical(), nullptr);
    // Time runs from the request even while suspended: 100 ms at 22050 Hz is frame 2205.
    gNow += 100;
    manager.resumeSound();
    manager.pollChannels();
    ASSERT_NE(channel.physical(), nullptr);
    EXPECT_EQ(leftChannel(2), ramp(2205, 2));
    manager.suspendSound();
}

TEST_F(SoundChannelTest, NewRequestRestartsTheSound) {
    MMSoundManager manager(nullptr);
    manager.resumeSound();
    MMArcadeSoundChannel channel(manager, MMSoundReference(sounds.id(0)));
    channel.play(false);
    manager.pollChannels();
    // Moves the buffer 500 frames in, so that the restart shows in the samples and not just in
    // elapsed().
    leftChannel(500);
    gNow += 400;
    channel.play(false);
    manager.pollChannels();
    EXPECT_EQ(channel.elapsed(), 0u);
    EXPECT_EQ(leftChannel(3), ramp(0, 3));
    manager.suspendSound();
}

TEST_F(SoundChannelTest, ShortSourceFillsWhatItHasAndLeavesTheRestSilent) {
    auto sound = rampSound(2000);
    // 100 bytes are 50 samples; the other 10 of the 60 pulled must be zeros.
    sound.deliver = 100; // the stream ends long before its decoded size
    FakeSoundCollection shortOne(4, {sound});
    MMSoundManager manager(nullptr);
    manager.resumeSound();
    MMArcadeSoundChannel channel(manager, MMSoundReference(shortOne.id(0)));
    channel.play(false);
    manager.pollChannels();
    auto left = leftChannel(60);
    EXPECT_EQ(std::vector<int16_t>(left.begin(), left.begin() + 50), ramp(0, 50));
    EXPECT_EQ(std::vector<int16_t>(left.begin() + 50, left.end()), std::vector<int16_t>(10, 0));
    manager.suspendSound();
}

TEST_F(SoundChannelTest, LevelPanAndRateBecomeDirectSoundValues) {
    // Halving the level costs 1000 hundredths of a decibel, down to DirectSound's floor of -10000,
    // where 0 and negative levels also end.
    struct Volume {
        int32_t volume;
        LONG hundredths;
    } volumes[] = {{1024, 0}, {512, -1000}, {256, -2000}, {1, -10000}, {0, -10000}, {-5, -10000}};
    for (const auto& v : volumes)
        EXPECT_EQ(MMPhysicalSoundChannel::volumeInHundredths(v.volume), v.hundredths) << v.volume;
    // Pan turns down the opposite side by the same curve: 512 leaves half of it, 1000 hundredths;
    // values beyond 1024 are held at 10000.
    struct Pan {
        int32_t pan;
        LONG hundredths;
    } pans[] = {{0, 0}, {512, 1000}, {-512, -1000}, {1024, 10000}, {-1024, -10000}, {5000, 10000}};
    for (const auto& p : pans)
        EXPECT_EQ(MMPhysicalSoundChannel::panInHundredths(p.pan), p.hundredths) << p.pan;
    // Rate scales are 16.16 fixed point, so 0x10000 is 1, and 0x20000 below doubles 22050 to
    // 44100.
    EXPECT_EQ(MMPhysicalSoundChannel::frequency(44100, 0x10000), 44100u);
    EXPECT_EQ(MMPhysicalSoundChannel::frequency(44100, 0x8000), 22050u);

    MMSoundManager manager(nullptr);
    manager.resumeSound();
    MMArcadeSoundChannel channel(manager, MMSoundReference(sounds.id(1)));
    channel.setVolume(512);
    channel.setPan(-1024);
    channel.setRateScale(0x20000);
    channel.play(false);
    manager.suspendSound(); // the new buffer takes the settings
    manager.resumeSound();
    manager.pollChannels();
    ASSERT_NE(channel.physical(), nullptr);
    LONG volume = 0, pan = 0;
    DWORD frequency = 0;
    channel.physical()->buffer()->GetVolume(&volume);
    channel.physical()->buffer()->GetPan(&pan);
    channel.physical()->buffer()->GetFrequency(&frequency);
    EXPECT_EQ(volume, -1000);
    EXPECT_EQ(pan, -10000);
    EXPECT_EQ(frequency, 44100u);
    manager.suspendSound();
}

TEST(MasterVolumeTest, ReadsAndWritesTheWaveOutLevel) {
    // The word holds the left level in its low half and the right in its high half. 0x00008000
    // reads 512 although the right side is zero; 0xFFC0, which is 1023 in steps of 64, already
    // counts as full.
    struct Case {
        DWORD word;
        int32_t level;
    } reads[] = {{0x00008000, 512}, {0xFFFF, 1024}, {0xFFC0, 1024}, {0, 0}};
    for (const auto& c : reads) {
        waveOutSetVolume(nullptr, c.word);
        EXPECT_EQ(MMGetMasterVolume(), c.level) << std::hex << c.word;
    }
    // Both halves get the same level. 512 becomes 512 * 64 + 32 = 0x8020, and 1023 already reaches
    // 0xFFFF.
    struct Write {
        int32_t level;
        DWORD word;
    } writes[] = {{512, 0x80208020}, {1024, 0xFFFFFFFF}, {1023, 0xFFFFFFFF}, {0, 0}};
    for (const auto& c : writes) {
        MMSetMasterVolume(c.level);
        DWORD word = 0;
        waveOutGetVolume(nullptr, &word);
        EXPECT_EQ(word, c.word) << c.level;
    }
    waveOutSetVolume(nullptr, 0xFFFFFFFF);
}

} // namespace
