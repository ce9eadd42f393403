/*
 * Drives DirectSound buffers through the null device, where a test pulls frames by hand with
 * advance() and compares the interleaved stereo samples with worked-out values. The fixture
 * installs the device, creates the sound object and owns the buffers its helpers make, so most
 * tests only play, advance and look at status or cursor. Two tests run advance() on a second
 * thread to set the mixer against refills and against buffers being created and released. The last
 * tests work without the fixture, because they check the opening and closing of the output itself,
 * the final one on SDL.
 */
#include "platform/sound/DirectSound.h"
#include "platform/sound/NullSoundDevice.h"
#include "platform/sound/WaveOut.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

WAVEFORMATEX pcmFormat(DWORD rate, WORD channels, WORD bits) {
    // Bytes per frame: 2 channels of 16 bits give 4, and the byte rate is that times the frames
    // per second.
    WORD align = static_cast<WORD>(channels * bits / 8);
    return {WAVE_FORMAT_PCM, channels, rate, rate * align, align, bits, 0};
}

// Gives each test a fresh null device at 22050 frames per second. Buffers made at that rate need
// no resampling, so samples can be compared exactly.
class NullDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The device must be installed before the sound object is created, since the output is
        // chosen null device first and SDL otherwise.
        NullSoundDevice::install(22050);
        ASSERT_EQ(DirectSoundCreate(nullptr, &sound_, nullptr), DS_OK);
        // The master volume is process-wide, so it is set to full on both sides here and again in
        // TearDown; a level left by another test would scale the samples.
        waveOutSetVolume(nullptr, 0xFFFFFFFF);
    }
    void TearDown() override {
        // The fixture holds the reference to each buffer in the list, so a test must not release a
        // buffer it got from makeBuffer or makeRamp.
        for (auto* b : buffers_)
            b->Release();
        sound_->Release();
        NullSoundDevice::uninstall();
        waveOutSetVolume(nullptr, 0xFFFFFFFF);
    }

    // A buffer holding the given bytes.
    IDirectSoundBuffer* makeBuffer(WAVEFORMATEX format, const void* bytes, DWORD size) {
        // The three control flags let a test change frequency, pan and volume on the same buffer.
        DSBUFFERDESC desc{sizeof(DSBUFFERDESC),
                          DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME, size, 0,
                          &format};
        IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(sound_->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
        if (buffer == nullptr)
            return nullptr;
        LPVOID p1, p2;
        DWORD n1, n2;
        // With DSBLOCK_ENTIREBUFFER the zero offset and size are ignored and the whole buffer
        // comes back as one part, so copying n1 bytes into p1 fills it.
        EXPECT_EQ(buffer->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
        std::memcpy(p1, bytes, n1);
        buffer->Unlock(p1, n1, p2, n2);
        buffers_.push_back(buffer);
        return buffer;
    }

    // A 16-bit mono ramp in which frame i holds start + 7 * i, so a sample in the output tells
    // which frame it came from: 281 is frame 40. A frame is 2 bytes, so byte positions are twice
    // the frame number.
    IDirectSoundBuffer* makeRamp(DWORD frames, int start = 1) {
        std::vector<std::int16_t> s(frames);
        for (DWORD i = 0; i < frames; ++i)
            s[i] = static_cast<std::int16_t>(start + static_cast<int>(i) * 7);
        return makeBuffer(pcmFormat(22050, 1, 16), s.data(), frames * 2);
    }

    LPDIRECTSOUND sound_ = nullptr;
    std::vector<IDirectSoundBuffer*> buffers_;
};

DWORD status(IDirectSoundBuffer* b) {
    // Starts at a value no test expects, so a GetStatus that writes nothing is not mistaken for a
    // stopped buffer, which reads 0.
    DWORD s = 99;
    b->GetStatus(&s);
    return s;
}

DWORD playCursor(IDirectSoundBuffer* b) {
    DWORD play = 0, write = 0;
    b->GetCurrentPosition(&play, &write);
    return play;
}

// Pulls 150 frames from a 100-frame buffer: 100 frames of ramp, the same on both sides because the
// source is mono, then 50 silent frames.
TEST_F(NullDeviceTest, PlaysOnceByteExactThenStopsAndGoesSilent) {
    auto* b = makeRamp(100);
    EXPECT_EQ(NullSoundDevice::advance(10), std::vector<std::int16_t>(20, 0)); // nothing plays yet
    b->Play(0, 0, 0);
    EXPECT_EQ(status(b), DSBSTATUS_PLAYING);
    auto out = NullSoundDevice::advance(150);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(out[2 * i], 1 + i * 7) << i;
        ASSERT_EQ(out[2 * i + 1], 1 + i * 7) << i;
    }
    // Samples 200 to 299 are frames 100 to 149, both sides.
    for (int i = 200; i < 300; ++i)
        ASSERT_EQ(out[i], 0);
    EXPECT_EQ(status(b), 0u);
}

TEST_F(NullDeviceTest, LoopsAcrossTheEndAndKeepsTheCursor) {
    auto* b = makeRamp(100);
    b->Play(0, 0, DSBPLAY_LOOPING);
    EXPECT_EQ(status(b), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    // 250 frames are two and a half passes over 100 frames, so the cursor ends at frame 50.
    auto out = NullSoundDevice::advance(250);
    for (int i = 0; i < 250; ++i)
        ASSERT_EQ(out[2 * i], 1 + (i % 100) * 7) << i;
    EXPECT_EQ(playCursor(b), 100u); // 50 frames of 2 bytes
    // Playing on without looping stops at the end of this pass.
    b->Play(0, 0, 0);
    // 50 frames are left in the pass, so 60 are enough to run off the end and clear the playing
    // status.
    NullSoundDevice::advance(60);
    EXPECT_EQ(status(b), 0u);
}

// Positions are in bytes: 30 frames played put the cursor at 60. Stop leaves it there, and a later
// Play goes on from wherever the cursor is.
TEST_F(NullDeviceTest, StopKeepsThePositionAndSetPositionMovesIt) {
    auto* b = makeRamp(100);
    b->Play(0, 0, 0);
    NullSoundDevice::advance(30);
    b->Stop();
    EXPECT_EQ(playCursor(b), 60u);
    EXPECT_EQ(NullSoundDevice::advance(5), std::vector<std::int16_t>(10, 0));
    EXPECT_EQ(b->SetCurrentPosition(81), DS_OK); // rounded down to whole frames
    EXPECT_EQ(playCursor(b), 80u);
    b->Play(0, 0, 0);
    // Byte 80 is frame 40, which holds 281.
    EXPECT_EQ(NullSoundDevice::advance(1)[0], 1 + 40 * 7);
    // 200 is the size of the buffer, one past its last valid position.
    EXPECT_EQ(b->SetCurrentPosition(200), DSERR_INVALIDPARAM);
}

// A lock that runs past the end is split: 200 bytes from offset 300 of 400 give 100 up to the end
// and 100 from the start. An offset at the end, a size above the buffer's or a size of zero is
// refused.
TEST_F(NullDeviceTest, LocksInTwoPartsAcrossTheWrap) {
    std::vector<std::uint8_t> zeros(400);
    auto* b = makeBuffer(pcmFormat(22050, 1, 16), zeros.data(), 400);
    struct Case {
        DWORD offset, bytes, flags;
        HRESULT result;
        DWORD first, second;
    } cases[] = {
        {0, 400, 0, DS_OK, 400, 0},
        {300, 50, 0, DS_OK, 50, 0},
        {300, 200, 0, DS_OK, 100, 100},
        {399, 400, 0, DS_OK, 1, 399},
        {50, 1, DSBLOCK_ENTIREBUFFER, DS_OK, 400, 0},
        {400, 10, 0, DSERR_INVALIDPARAM, 0, 0},
        {0, 401, 0, DSERR_INVALIDPARAM, 0, 0},
        {10, 0, 0, DSERR_INVALIDPARAM, 0, 0},
    };
    for (const auto& c : cases) {
        LPVOID p1 = nullptr, p2 = nullptr;
        DWORD n1 = 0, n2 = 0;
        ASSERT_EQ(b->Lock(c.offset, c.bytes, &p1, &n1, &p2, &n2, c.flags), c.result) << c.offset;
        if (c.result != DS_OK)
            continue;
        EXPECT_EQ(n1, c.first);
        EXPECT_EQ(n2, c.second);
        // The second pointer must be null when the lock does not wrap, so callers can test it
        // before writing.
        EXPECT_EQ(p2 != nullptr, c.second != 0);
        if (c.second != 0) {
            // The first part ends at the end of the buffer and the second begins at its start,
            // which puts the two addresses exactly 400 bytes apart.
            EXPECT_EQ(static_cast<std::uint8_t*>(p1) + n1, static_cast<std::uint8_t*>(p2) + 400);
        }
        EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    }
    // Memory that did not come from a lock of this buffer is refused by Unlock.
    std::uint8_t elsewhere[4];
    EXPECT_EQ(b->Unlock(elsewhere, 4, nullptr, 0), DSERR_INVALIDPARAM);
}

// Locked bytes are withheld from the mixer: when the cursor reaches them it waits and the output
// is silent, and after Unlock play goes on from that same place with the new contents.
TEST_F(NullDeviceTest, BytesBeingWrittenAreNotPlayedUntilUnlocked) {
    auto* b = makeRamp(100);
    b->Play(0, 0, DSBPLAY_LOOPING);
    NullSoundDevice::advance(20);
    // The refill writes frames 30 to 49 while the ring plays on.
    LPVOID p1, p2;
    DWORD n1, n2;
    // Bytes 60 to 99 are frames 30 to 49, and the cursor stands at frame 20, so 10 frames remain
    // before it meets the lock.
    ASSERT_EQ(b->Lock(60, 40, &p1, &n1, &p2, &n2, 0), DS_OK);
    auto out = NullSoundDevice::advance(30);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(out[2 * i], 1 + (20 + i) * 7) << i;
    for (int i = 10; i < 30; ++i)
        ASSERT_EQ(out[2 * i], 0) << i; // run dry: silence, the cursor waits
    EXPECT_EQ(playCursor(b), 60u);
    std::vector<std::int16_t> fresh(20, 5000);
    std::memcpy(p1, fresh.data(), n1);
    ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    out = NullSoundDevice::advance(30);
    // The cursor waited at frame 30, so the 20 fresh frames are heard in full and the old ramp
    // follows from frame 50.
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(out[2 * i], 5000) << i;
    for (int i = 20; i < 30; ++i)
        ASSERT_EQ(out[2 * i], 1 + (30 + i) * 7) << i;
    // A lock across the end that holds the cursor: nothing plays, nothing moves.
    ASSERT_EQ(b->Lock(180, 60, &p1, &n1, &p2, &n2, 0), DS_OK);
    // The lock holds bytes 180 to 199 and, past the wrap, 0 to 39. Byte 10 lies in that second
    // part, so the cursor is blocked at once.
    b->SetCurrentPosition(10);
    out = NullSoundDevice::advance(10);
    EXPECT_EQ(out, std::vector<std::int16_t>(20, 0));
    EXPECT_EQ(playCursor(b), 10u);
    ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    out = NullSoundDevice::advance(1);
    // Byte 10 is frame 5; the lock wrote nothing, so its ramp value 36 is still there.
    EXPECT_EQ(out[0], 1 + 5 * 7);
}

// Refills a looping buffer while another thread mixes it. The samples are not compared, since the
// timing varies; what is asserted is that each Lock and Unlock succeeds, and a race detector run
// over the test would report bytes touched by both threads.
TEST_F(NullDeviceTest, ARefillRacingTheCursorNeverSharesBytesWithTheMixer) {
    auto* b = makeRamp(256);
    b->Play(0, 0, DSBPLAY_LOOPING);
    std::atomic<bool> done{false};
    std::thread mixer([&] {
        std::int16_t out[2 * 64];
        while (!done.load())
            NullSoundDevice::advance(64, out);
    });
    // Writes just where the cursor is, as a refill that fell behind does.
    for (int i = 0; i < 500; ++i) {
        LPVOID p1, p2;
        DWORD n1, n2;
        // The buffer is 512 bytes, so a 128-byte lock wraps once the cursor is past byte 384; only
        // then is there a second part to fill.
        ASSERT_EQ(b->Lock(playCursor(b), 128, &p1, &n1, &p2, &n2, 0), DS_OK);
        std::memset(p1, i & 0xFF, n1);
        if (p2 != nullptr)
            std::memset(p2, i & 0xFF, n2);
        ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    }
    // The thread loops until it sees this flag, so it must be set before the join.
    done = true;
    mixer.join();
}

// Volume and pan add up in hundredths of a decibel: -600 is -6 dB, and 20000 * 10^(-6/20) is about
// 10023. A positive pan lowers the left side, a negative one the right. With volume -2000 and pan
// -2000 the left side loses 20 dB (2000) and the right 40 dB (200).
TEST_F(NullDeviceTest, VolumeAndPanAreHundredthsOfADecibel) {
    std::int16_t s[4] = {20000, 20000, 20000, 20000};
    auto* b = makeBuffer(pcmFormat(22050, 1, 16), s, sizeof s);
    struct Case {
        LONG volume, pan;
        int left, right;
    } cases[] = {
        {0, 0, 20000, 20000},      {-600, 0, 10023, 10023}, {-10000, 0, 0, 0},
        {0, 600, 10023, 20000},    {0, -600, 20000, 10023}, {0, 10000, 0, 20000},
        {-2000, -2000, 2000, 200},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(b->SetVolume(c.volume), DS_OK);
        ASSERT_EQ(b->SetPan(c.pan), DS_OK);
        // The cursor is put back for each case, because each one plays a frame of a buffer only
        // four frames long.
        b->SetCurrentPosition(0);
        b->Play(0, 0, 0);
        auto out = NullSoundDevice::advance(1);
        EXPECT_NEAR(out[0], c.left, 2) << c.volume << " " << c.pan;
        EXPECT_NEAR(out[1], c.right, 2) << c.volume << " " << c.pan;
        b->Stop();
    }
    // Volume only attenuates, so anything above 0 is refused, as is a pan beyond 10000 either way.
    // A refused call leaves the old setting, hence -2000 from the last case.
    EXPECT_EQ(b->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetPan(-10001), DSERR_INVALIDPARAM);
    LONG v = 0;
    b->GetVolume(&v);
    EXPECT_EQ(v, -2000);
}

// At 11025 Hz on a 22050 Hz device each output frame moves half a source frame, so midpoints
// appear between the samples. The last frame has no successor and is weighed against itself,
// giving 3000 twice before silence.
TEST_F(NullDeviceTest, ResamplesToTheDeviceRate) {
    std::int16_t s[4] = {0, 1000, 2000, 3000};
    auto* b = makeBuffer(pcmFormat(11025, 1, 16), s, sizeof s);
    b->Play(0, 0, 0);
    auto out = NullSoundDevice::advance(10);
    std::vector<std::int16_t> left;
    for (int i = 0; i < 10; ++i)
        left.push_back(out[2 * i]);
    EXPECT_EQ(left, (std::vector<std::int16_t>{0, 500, 1000, 1500, 2000, 2500, 3000, 3000, 0, 0}));
    EXPECT_EQ(status(b), 0u);

    // Each output frame now skips two source frames: frames 0 and 2, then the loop wraps to frame
    // 0 again.
    ASSERT_EQ(b->SetFrequency(44100), DS_OK); // twice the device rate: every other frame
    b->Play(0, 0, DSBPLAY_LOOPING);
    out = NullSoundDevice::advance(4);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 2000);
    EXPECT_EQ(out[4], 0);
    DWORD f = 0;
    // DSBFREQUENCY_ORIGINAL brings back the rate the buffer was created with.
    b->SetFrequency(DSBFREQUENCY_ORIGINAL);
    b->GetFrequency(&f);
    EXPECT_EQ(f, 11025u);
    EXPECT_EQ(b->SetFrequency(50), DSERR_INVALIDPARAM);
}

// The mix of one channel as the mixer states it, frame by frame: the source frame and,
// between frames, the next one weighed by the fraction; at the end the last frame again,
// or when looping the first.
std::vector<std::int32_t> plainMix(const std::vector<std::int32_t>& samples, bool looping,
                                   DWORD rate, DWORD deviceRate, DWORD start, DWORD count) {
    const DWORD total = static_cast<DWORD>(samples.size());
    // The step is source frames per output frame in 16.16 fixed point: 16000 Hz on 22050 gives
    // 47554, about 0.7256. The 64-bit shift keeps a rate of 65536 or more from overflowing.
    const DWORD step = static_cast<DWORD>((static_cast<std::uint64_t>(rate) << 16) / deviceRate);
    std::vector<std::int32_t> out(count, 0);
    DWORD frame = start, fraction = 0;
    for (DWORD i = 0; i < count && frame < total; ++i) {
        std::int32_t v = samples[frame];
        if (fraction != 0) {
            // The neighbour of the last frame is the first one when looping, otherwise the last
            // frame itself, so a one-shot sound holds its final value.
            const DWORD after = frame + 1 < total ? frame + 1 : (looping ? 0 : frame);
            // The difference of two 16-bit samples times a 16-bit fraction can exceed 32 bits,
            // hence the 64-bit product. The shift rounds down for negative values too, and this
            // matters because results are compared exactly.
            v += static_cast<std::int32_t>(
                (static_cast<std::int64_t>(samples[after] - v) * fraction) >> 16);
        }
        out[i] = v;
        fraction += step;
        // Whole frames carry over into the position and the low 16 bits stay as the fraction, so
        // no part of a step is lost.
        frame += fraction >> 16;
        fraction &= 0xFFFF;
        // The overshoot is kept: in a loop of 50 frames, position 51 becomes 1.
        if (frame >= total && looping)
            frame %= total;
    }
    return out;
}

// Compares the mixer with plainMix, sample for sample, over combinations of sample size, channels,
// rate, looping and start. The comparison has no tolerance, so it relies on full volume and on one
// buffer playing at a time.
TEST_F(NullDeviceTest, EveryRateFormatAndStartMixesAsFrameByFrame) {
    // 130 output frames cover the 50-frame buffer more than twice at the device rate, so loops
    // wrap and one-shot sounds run out into silence.
    constexpr DWORD kFrames = 50, kCount = 130;
    std::uint32_t seed = 7;
    // A fixed seed gives the same bytes on every run, so a failure can be repeated. The bytes are
    // taken from bit 16 up, because the lowest bits of such a generator repeat after very few
    // steps.
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (WORD bits : {WORD(8), WORD(16)}) {
        for (WORD channels : {WORD(1), WORD(2)}) {
            std::vector<std::uint8_t> bytes(kFrames * channels * bits / 8);
            for (std::uint8_t& b : bytes)
                b = static_cast<std::uint8_t>(next() >> 16);
            std::vector<std::int32_t> side[2];
            for (DWORD f = 0; f < kFrames; ++f) {
                for (WORD c = 0; c < 2; ++c) {
                    // Index of the sample for this side; a mono buffer feeds the same sample to
                    // both.
                    const DWORD at = f * channels + (channels == 2 ? c : 0);
                    std::int16_t wide;
                    std::memcpy(&wide, bytes.data() + 2 * at, bits == 16 ? 2 : 0);
                    // 8-bit samples are unsigned around 128 and are widened to the 16-bit range: 0
                    // becomes -32768 and 255 becomes 32512.
                    side[c].push_back(bits == 16 ? wide : (bytes[at] - 128) * 256);
                }
            }
            auto* b =
                makeBuffer(pcmFormat(22050, channels, bits), bytes.data(), DWORD(bytes.size()));
            ASSERT_TRUE(b);
            // The rates cover equal, half, double and uneven steps. At 100 Hz the step is 297, so
            // 130 frames advance 38610 of 65536 and never leave the first source frame.
            for (DWORD rate : {22050u, 11025u, 16000u, 44100u, 48000u, 30011u, 100u}) {
                for (bool looping : {false, true}) {
                    // Starting three frames before the end brings the end or the wrap within the
                    // first few output frames at most of these rates.
                    for (DWORD start : {0u, kFrames - 3}) {
                        ASSERT_EQ(b->SetFrequency(rate), DS_OK);
                        b->SetCurrentPosition(start * channels * bits / 8);
                        b->Play(0, 0, looping ? DSBPLAY_LOOPING : 0);
                        const auto out = NullSoundDevice::advance(kCount);
                        // Buffers live until TearDown, so one left looping would be mixed into the
                        // cases that follow.
                        b->Stop();
                        for (WORD c = 0; c < 2; ++c) {
                            const auto expected =
                                plainMix(side[c], looping, rate, 22050, start, kCount);
                            for (DWORD i = 0; i < kCount; ++i)
                                ASSERT_EQ(out[2 * i + c], expected[i])
                                    << bits << " bits, " << channels << " channels, " << rate
                                    << " Hz, looping " << looping << ", from " << start
                                    << ", frame " << i << ", side " << c;
                        }
                    }
                }
            }
        }
    }
}

// 0x80 is silence in 8-bit sound, 0xFF becomes 32512 and 0x00 becomes -32768. The stereo buffer is
// a single frame with a different value on each side, which shows that the sides are not swapped.
TEST_F(NullDeviceTest, ReadsEightBitAndStereoAndMixesWithClipping) {
    std::uint8_t eight[4] = {0x80, 0xFF, 0x00, 0x80};
    std::int16_t stereo[2] = {30000, -30000};
    auto* a = makeBuffer(pcmFormat(22050, 1, 8), eight, 4);
    auto* b = makeBuffer(pcmFormat(22050, 2, 16), stereo, 4);
    ASSERT_TRUE(a && b);
    a->Play(0, 0, 0);
    auto out = NullSoundDevice::advance(4);
    EXPECT_EQ(out, (std::vector<std::int16_t>{0, 0, 127 * 256, 127 * 256, -32768, -32768, 0, 0}));
    a->Play(0, 0, 0);
    b->Play(0, 0, 0);
    out = NullSoundDevice::advance(1);
    // The first frame of the 8-bit buffer is silent, so the stereo frame comes through unchanged.
    EXPECT_EQ(out[0], 30000);
    EXPECT_EQ(out[1], -30000);
    b->SetCurrentPosition(0);
    // In 8-bit mono one byte is one frame, so this moves to the sample worth 32512.
    a->SetCurrentPosition(1);
    b->Play(0, 0, 0);
    a->Play(0, 0, 0);
    out = NullSoundDevice::advance(1);
    // 30000 + 32512 is 62512, which is clipped to 32767 instead of wrapping round; the right side
    // sums to 2512 and needs no clipping.
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], -30000 + 127 * 256);
}

TEST_F(NullDeviceTest, MasterVolumeScalesEachSide) {
    std::int16_t s[2] = {20000, 0};
    auto* b = makeBuffer(pcmFormat(22050, 1, 16), s, 4);
    ASSERT_TRUE(b);
    // The low word is the left side: 0x8000 is half of full level, turning 20000 into about 10000.
    // The high word is 0, so the right side is mute.
    waveOutSetVolume(nullptr, 0x00008000);
    DWORD v = 0;
    EXPECT_EQ(waveOutGetVolume(nullptr, &v), MMSYSERR_NOERROR);
    EXPECT_EQ(v, 0x00008000u);
    b->Play(0, 0, 0);
    auto out = NullSoundDevice::advance(1);
    EXPECT_NEAR(out[0], 10000, 1);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(waveOutGetNumDevs(), 1u);
    EXPECT_EQ(waveOutSetVolume(reinterpret_cast<HWAVEOUT>(1), 0), MMSYSERR_BADDEVICEID);
}

TEST_F(NullDeviceTest, RejectsBadBuffersAndRecordsThePrimaryFormat) {
    WAVEFORMATEX bad = pcmFormat(22050, 3, 16);
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0, 400, 0, &bad};
    // A non-null marker, so the check below proves that a failed creation sets the pointer to
    // null.
    IDirectSoundBuffer* buffer = reinterpret_cast<IDirectSoundBuffer*>(1);
    EXPECT_EQ(sound_->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_BADFORMAT);
    EXPECT_EQ(buffer, nullptr);
    WAVEFORMATEX good = pcmFormat(22050, 1, 16);
    // A secondary buffer of zero bytes is refused even though its format is good.
    desc = {sizeof(DSBUFFERDESC), 0, 0, 0, &good};
    EXPECT_EQ(sound_->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(sound_->SetCooperativeLevel(nullptr, 9), DSERR_INVALIDPARAM);
    EXPECT_EQ(sound_->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);

    // A primary buffer is described with no size and no format; the format is set afterwards. It
    // cannot be played here, and the format it was given stays readable after its release.
    desc = {sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME, 0, 0, nullptr};
    ASSERT_EQ(sound_->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    EXPECT_EQ(buffer->SetFormat(&good), DS_OK);
    EXPECT_EQ(buffer->Play(0, 0, 0), DSERR_INVALIDCALL);
    buffer->Release();
    EXPECT_EQ(NullSoundDevice::primaryFormat().nSamplesPerSec, 22050u);
    EXPECT_EQ(NullSoundDevice::primaryFormat().wBitsPerSample, 16);
}

// Creates and releases 300 buffers while another thread mixes without pause, exercising attach and
// detach against running passes.
TEST_F(NullDeviceTest, BuffersComeAndGoWhileTheMixerRuns) {
    std::atomic<bool> done{false};
    std::thread mixer([&] {
        std::int16_t out[2 * 256];
        while (!done.load())
            NullSoundDevice::advance(256, out);
    });
    std::vector<std::int16_t> s(2048, 100);
    WAVEFORMATEX f = pcmFormat(22050, 1, 16);
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0, 4096, 0, &f};
    for (int i = 0; i < 300; ++i) {
        IDirectSoundBuffer* b = nullptr;
        ASSERT_EQ(sound_->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
        // The rate climbs from 11025 to 14015 Hz over the rounds and is changed while mix passes
        // may be running.
        b->SetFrequency(11025 + i * 10);
        b->Play(0, 0, DSBPLAY_LOOPING);
        playCursor(b);
        // Released while still looping, so the buffer has to leave the mixer by itself, and its
        // memory must stay valid until no pass can still read it.
        b->Release();
    }
    done = true;
    mixer.join();
}

TEST(SoundOutputTest, DeviceGoesSilentWhenReleased) {
    NullSoundDevice::install(22050);
    LPDIRECTSOUND sound = nullptr;
    ASSERT_EQ(DirectSoundLoad()(nullptr, &sound, nullptr), DS_OK);
    EXPECT_TRUE(NullSoundDevice::isOpen());
    std::int16_t s[2] = {500, 500};
    WAVEFORMATEX f = pcmFormat(22050, 1, 16);
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0, 4, 0, &f};
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(sound->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
    LPVOID p1, p2;
    DWORD n1, n2;
    b->Lock(0, 4, &p1, &n1, &p2, &n2, 0);
    std::memcpy(p1, s, 4);
    b->Unlock(p1, n1, p2, n2);
    b->Play(0, 0, DSBPLAY_LOOPING);
    // The sound object goes first while its buffer still loops: this closes the output, and later
    // frames are silent. The buffer has its own reference and is released afterwards.
    sound->Release();
    EXPECT_FALSE(NullSoundDevice::isOpen());
    EXPECT_EQ(NullSoundDevice::advance(2), std::vector<std::int16_t>(4, 0));
    b->Release();
    NullSoundDevice::uninstall();
}

// Runs where SDL_AUDIODRIVER=dummy is set (the test presets) or a device exists.
TEST(SoundOutputTest, PlaysOnTheSdlDevice) {
    // An installed null device would be chosen before SDL, and this test would then wait for
    // frames nobody pulls.
    ASSERT_FALSE(NullSoundDevice::installed());
    LPDIRECTSOUNDCREATE create = DirectSoundLoad();
    if (create == nullptr)
        GTEST_SKIP() << "no audio device";
    LPDIRECTSOUND sound = nullptr;
    ASSERT_EQ(create(nullptr, &sound, nullptr), DS_OK);
    WAVEFORMATEX f = pcmFormat(22050, 1, 16);
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_CTRLVOLUME, 44100, 0, &f};
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(sound->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
    b->Play(0, 0, DSBPLAY_LOOPING);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // The cursor moves only when the SDL device asks for frames, at a time the test cannot
    // control, so it polls for up to three seconds and stops at the first movement.
    while (playCursor(b) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_NE(playCursor(b), 0u);
    b->Release();
    sound->Release();
}

} // namespace
