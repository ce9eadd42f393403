/*
 * Runs a generic sound channel on the null device and compares the samples it puts out with the
 * ramps it was given. Nothing happens by itself here: play() records a request, pollChannels()
 * acts on it, the helper play() advances the device and refills the ring, and time moves when a
 * test changes gNow. The cases cover running to the end, looping, suspension, and channels that
 * have no sound output and go by the clock.
 */
#include "framework/mm/sound/MMGenericSoundChannel.h"
#include "framework/mm/sound/MMSoundManager.h"
#include "framework/mm/sound/MMStreamedPhysicalSoundChannel.h"
#include "framework/mm/testsupport/FakeSoundCollection.h"
#include "platform/sound/NullSoundDevice.h"
#include "platform/sound/WaveOut.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The time in milliseconds that the channels see, shared by the tests and set back in SetUp().
uint32_t gNow = 1000;
uint32_t fakeClock() {
    return gNow;
}

// A generic channel on the null device, refilled by hand (no read-ahead
// manager is set), with a clock the test moves.
// Installed before the manager is made, so that it finds a sound output.
struct NullDevice {
    NullDevice() { NullSoundDevice::install(22050); }
    ~NullDevice() { NullSoundDevice::uninstall(); }
};

class StreamedChannelTest : public ::testing::Test {
  protected:
    // The clock is replaced before sound resumes, so no channel starts on real time. Full volume
    // on both sides lets samples be compared exactly.
    void SetUp() override {
        gNow = 1000;
        MMLogicalSoundChannel::useClock(&fakeClock);
        waveOutSetVolume(nullptr, 0xFFFFFFFF);
        manager.resumeSound();
    }
    void TearDown() override {
        manager.suspendSound();
        MMLogicalSoundChannel::useClock(nullptr);
    }

    // The cast holds because the sounds played here are streamed, and a channel without a physical
    // one still gives null.
    MMStreamedPhysicalSoundChannel* streamed() {
        return static_cast<MMStreamedPhysicalSoundChannel*>(channel.physical());
    }

    // Plays frames in steps, refilling after each as the pulse thread would.
    std::vector<int16_t> play(int32_t frames, std::vector<int32_t>* results = nullptr) {
        std::vector<int16_t> left;
        bool refilling = true; // no pulse follows a pulse that asked for none
        // Whole steps of 2048 are played, so the result can be longer than asked: 90000 gives 44
        // steps, or 90112 frames. The left side alone is kept.
        for (int32_t done = 0; done < frames; done += 2048) {
            auto out = NullSoundDevice::advance(2048);
            for (size_t i = 0; i < out.size(); i += 2)
                left.push_back(out[i]);
            // A refill result of 0 asks for another pass at once; other values end the round. The
            // limit of 50 stops a refill that would ask forever. Results are recorded when they
            // change, so repeats appear once.
            for (int pass = 0; pass < 50 && refilling && streamed(); ++pass) {
                int32_t r = streamed()->refill();
                if (results && (results->empty() || results->back() != r))
                    results->push_back(r);
                refilling = r != MMStreamedPhysicalSoundChannel::kNever;
                if (r != 0)
                    break;
            }
            // Integer division gives 92 ms a step, slightly behind the 92.9 ms of sound played.
            gNow += 2048 * 1000 / 22050;
        }
        return left;
    }

    // Members are destroyed in reverse, so the channel goes before its manager and sounds, and the
    // device goes last.
    NullDevice device;
    FakeSoundCollection sounds{12, {rampSound(66150), rampSound(22050)}}; // 3000 ms and 1000 ms
    MMSoundManager manager{nullptr};
    MMGenericSoundChannel channel{manager};
};

// Computes the samples a ramp sound is expected to hold, starting at any frame. The modulo starts
// the ramp over at the sound's length, so the same helper describes loops.
std::vector<int16_t> ramp(int32_t from, int32_t count, int32_t length) {
    std::vector<int16_t> v;
    for (int32_t i = from; i < from + count; ++i)
        v.push_back(static_cast<int16_t>(((i % length) * 3) & 0x7FFF));
    return v;
}

TEST_F(StreamedChannelTest, StreamsThroughTheRingThenSilenceThenStops) {
    channel.play(MMSoundReference(sounds.id(0)), false);
    manager.pollChannels();
    ASSERT_NE(streamed(), nullptr);
    // The sound takes 66150 * 2 = 132300 bytes, more than the ring, so it can play through only if
    // the refills keep up.
    EXPECT_EQ(streamed()->ringBytes(), 69632u);
    EXPECT_EQ(streamed()->fillState(), 1u);
    std::vector<int32_t> results;
    auto left = play(90000, &results);
    EXPECT_EQ(std::vector<int16_t>(left.begin(), left.begin() + 66150), ramp(0, 66150, 66150));
    EXPECT_EQ(std::vector<int16_t>(left.begin() + 66150, left.end()),
              std::vector<int16_t>(left.size() - 66150, 0));
    EXPECT_EQ(results.front(), 100);
    EXPECT_EQ(results.back(), MMStreamedPhysicalSoundChannel::kNever);
    // Playing out the rest never asks for the next pass at once.
    EXPECT_EQ(std::count(results.begin(), results.end(), 0), 0);
    EXPECT_EQ(streamed()->fillState(), 0u);
    // The stream has already asked for no more passes, but the channel still holds it until this
    // poll.
    manager.pollChannels();
    EXPECT_FALSE(channel.isPlaying());
    EXPECT_EQ(channel.physical(), nullptr);
}

TEST_F(StreamedChannelTest, LoopingSoundRewindsTheSource) {
    channel.play(MMSoundReference(sounds.id(1)), true);
    manager.pollChannels();
    // 61440 frames are played, nearly three rounds of 22050, so the source is rewound twice and no
    // gap may show at the joins.
    auto left = play(60000);
    EXPECT_EQ(left, ramp(0, static_cast<int32_t>(left.size()), 22050));
    manager.pollChannels();
    EXPECT_TRUE(channel.isPlaying());
    channel.stop();
    EXPECT_EQ(channel.physical(), nullptr);
    EXPECT_EQ(NullSoundDevice::advance(4), std::vector<int16_t>(8, 0));
}

TEST_F(StreamedChannelTest, RestartAfterSuspensionLandsWithinTheLoop) {
    channel.play(MMSoundReference(sounds.id(0)), true);
    manager.pollChannels();
    manager.suspendSound();
    // The clock runs on during the suspension, and the restart position comes from it, not from
    // where the sound was cut off.
    gNow += 7000;
    manager.resumeSound();
    manager.pollChannels();
    ASSERT_NE(streamed(), nullptr);
    EXPECT_EQ(play(4096), ramp(22050, 4096, 66150)); // 7000 ms into 3000 ms: 1000 ms in
}

TEST_F(StreamedChannelTest, WithoutSoundTheClockEndsAtTheDuration) {
    manager.suspendSound();
    channel.play(MMSoundReference(sounds.id(1)), false);
    manager.pollChannels();
    EXPECT_EQ(channel.physical(), nullptr);
    // One millisecond short of the 1000 ms duration the channel still counts as playing; the next
    // one ends it.
    gNow += 999;
    manager.pollChannels();
    EXPECT_TRUE(channel.isPlaying());
    gNow += 1;
    manager.pollChannels();
    EXPECT_FALSE(channel.isPlaying());
    manager.resumeSound();
}

TEST_F(StreamedChannelTest, EmptyReferenceLeavesTheSoundPlaying) {
    channel.play(MMSoundReference(sounds.id(1)), true);
    manager.pollChannels();
    // After this the duration reads 0, yet the poll does not end the channel.
    channel.play(MMSoundReference(-1), false);
    manager.pollChannels();
    EXPECT_TRUE(channel.isPlaying());
    EXPECT_EQ(channel.duration(), 0);
    sounds.refuseOpen = true; // a stream that cannot open: the clock alone
    channel.play(MMSoundReference(sounds.id(0)), false);
    manager.pollChannels();
    EXPECT_EQ(channel.physical(), nullptr);
    EXPECT_TRUE(channel.isPlaying());
}

} // namespace
