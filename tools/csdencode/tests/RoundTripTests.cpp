// Encoder and decoder together: signals of every kind through every block
// type and codebook, with a floor on the signal-to-noise ratio.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "cmake/TestEnvironment.h"
#include "platform/kernel/testsupport/TestProgram.h"
#include "sounddecoder/CSDDecoderState.h"
#include "tools/csdencode/CSDForwardTransform.h"
#include "tools/csdencode/CSDSoundFile.h"
#include "tools/csdencode/tests/RoundTrip.h"

using namespace csd;
using namespace csd::test;

namespace {

// The seed is fixed by the caller, so a test sees the same noise on each run. Every channel draws
// its own values, which leaves stereo noise uncorrelated.
std::vector<int16_t> noise(size_t frames, int channels, int amplitude, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> d(-amplitude, amplitude);
    std::vector<int16_t> out(frames * size_t(channels));
    for (auto& v : out)
        v = int16_t(d(random));
    return out;
}

// Silence broken by short bursts: the attacks call for short blocks.
std::vector<int16_t> clicks(size_t frames, int channels, double rate) {
    std::vector<int16_t> out(frames * size_t(channels), 0);
    // Bursts start at 3000, 8000 and so on, and only where all 400 samples fit: a signal of 12588
    // frames gets two. Each fades by a factor of e every 80 samples and is the same in all
    // channels.
    for (size_t at = 3000; at + 400 < frames; at += 5000)
        for (size_t i = 0; i < 400; ++i)
            for (int ch = 0; ch < channels; ++ch)
                out[(at + i) * size_t(channels) + size_t(ch)] =
                    int16_t(20000 * std::exp(-double(i) / 80) *
                            std::sin(2 * M_PI * 1500 * double(i) / rate));
    return out;
}

// Returns an empty signal when the speech program cannot run or its file is not readable mono, and
// the caller then skips its test. The rate is set only on success. The temporary file is removed
// before the result is judged, so a bad read leaves nothing behind.
std::vector<int16_t> speech(int& rate) {
    const std::filesystem::path wav = testenv::home() + "/csd-round-trip-speech.wav";
    ProgramStart espeak;
    espeak.arguments = {"espeak-ng", "-w", wav.string(),
                        "Welcome to Zentrivo! Which planet is closest to the sun?"};
    ProgramStreams streams;
    if (!TestProgram::run(espeak, streams, std::chrono::minutes(1)).succeeded())
        return {};
    CSDPcm pcm;
    std::string error;
    const bool read = csdReadWav(wav.string(), pcm, error);
    std::filesystem::remove(wav);
    if (!read || pcm.channels != 1)
        return {};
    rate = pcm.sampleRate;
    return pcm.samples;
}

// Runs a signal through encoder and decoder and returns the ratio in dB. The rate and channel
// count given here replace those in the settings, so callers fill in only what they want to vary.
// It also checks that the decoder yields as many 16-bit samples as the encoder announced in bytes.
double encodeAndMeasure(const std::vector<int16_t>& in, int rate, int channels,
                        CSDEncoderSettings s, CSDEncodedSound* kept = nullptr) {
    s.sampleRate = rate;
    s.channels = channels;
    CSDEncodedSound sound = csdEncode(in.data(), in.size() / size_t(channels), s);
    std::vector<int16_t> out = decodeSound(sound, rate, channels);
    EXPECT_EQ(out.size(), sound.decodedBytes() / 2);
    if (kept)
        *kept = sound;
    return snr(in, out, channels);
}

} // namespace

TEST(CSDRoundTrip, SignalsAtEveryRate) {
    // Each list is an order of blocks in which neighbours fit together: a short or wavelet block
    // is entered through a transition, not straight from type 0.
    const std::vector<int> mixed = {0, 0, 1, 3, 3, 2, 1, 7, 3, 2, 0, 1, 7, 7, 2, 0, 0};
    const std::vector<int> wavelets = {1, 4, 4, 5, 6, 7, 3, 4, 2, 0};
    struct Case {
        const char* name;
        std::vector<int16_t> signal;
        int rate, channels;
        std::vector<int> blockTypes;
        double floor;
    };
    // Twelve full frames and 300 samples more, so the encoder also has to handle a last frame that
    // is only partly filled.
    const size_t n = 12 * 1024 + 300;
    // An empty block list leaves the choice to the encoder. The clicks need that, as the loop
    // below checks that short blocks were picked for them. The wavelet sequences get a lower
    // floor, 22 dB instead of 28 for the tones.
    const Case cases[] = {
        {"sine 11025 mono", sine(n, 1, 11025, 300, 12000), 11025, 1, {}, 28},
        {"sine 22050 stereo", sine(n, 2, 22050, 440, 12000), 22050, 2, {}, 28},
        {"sine 44100 stereo, mixed blocks", sine(n, 2, 44100, 440, 12000), 44100, 2, mixed, 28},
        {"sine 22050 mono, wavelet blocks", sine(n, 1, 22050, 440, 12000), 22050, 1, wavelets, 22},
        {"sine 44100 stereo, wavelet blocks", sine(n, 2, 44100, 700, 12000), 44100, 2, wavelets,
         22},
        {"noise 44100 mono", noise(n, 1, 8000, 1), 44100, 1, {}, 25},
        {"noise 11025 stereo, mixed blocks", noise(n, 2, 8000, 2), 11025, 2, mixed, 25},
        {"clicks 22050 mono", clicks(n, 1, 22050), 22050, 1, {}, 25},
        {"clicks 44100 stereo", clicks(n, 2, 44100), 44100, 2, {}, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSDEncoderSettings s;
        s.blockTypes = c.blockTypes;
        CSDEncodedSound sound;
        EXPECT_GT(encodeAndMeasure(c.signal, c.rate, c.channels, s, &sound), c.floor);
        // Matches names that begin with the word, so both the mono and the stereo case are
        // checked.
        if (std::string(c.name).rfind("clicks", 0) == 0) {
            EXPECT_NE(
                std::count(sound.blockTypes.begin(), sound.blockTypes.end(), int(BLOCK_SHORT)), 0);
        }
    }
}

TEST(CSDRoundTrip, EveryBlockTypeAtEveryRate) {
    // Each block type in a valid sequence, long through eight short and the
    // three wavelet hybrids back to long, over a tone with clicks.
    const std::vector<int> everyType = {0, 1, 3, 4, 5, 6, 7, 2, 0};
    for (int rate : {8000, 11025, 16000, 22050, 32000, 44100})
        for (int channels : {1, 2}) {
            SCOPED_TRACE(std::to_string(rate) + " " + std::to_string(channels));
            const size_t n = everyType.size() * 1024;
            std::vector<int16_t> in = sine(n, channels, rate, 330, 8000);
            const std::vector<int16_t> bursts = clicks(n, channels, rate);
            // Both parts are halved before they are added: the peak stays below 4000 + 10000, well
            // inside 16 bits.
            for (size_t i = 0; i < in.size(); ++i)
                in[i] = int16_t(in[i] / 2 + bursts[i] / 2);
            CSDEncoderSettings s;
            s.blockTypes = everyType;
            CSDEncodedSound sound;
            EXPECT_GT(encodeAndMeasure(in, rate, channels, s, &sound), 20.0);
            // The encoder may emit more blocks than were requested, but with fewer the comparison
            // below would read past the end, so this one has to stop the test.
            ASSERT_GE(sound.blockTypes.size(), everyType.size());
            EXPECT_TRUE(std::equal(everyType.begin(), everyType.end(), sound.blockTypes.begin()));
        }
}

TEST(CSDRoundTrip, SpeechUsesTheWaveletHybrids) {
    int rate = 0;
    std::vector<int16_t> in = speech(rate);
    if (in.empty())
        GTEST_SKIP() << "espeak-ng is not available";
    // The rate comes from the speech program's file, so it is checked before the encoder is given
    // it.
    ASSERT_TRUE(rate == 22050 || rate == 11025 || rate == 44100) << rate;
    CSDEncodedSound sound;
    EXPECT_GT(encodeAndMeasure(in, rate, 1, {}, &sound), 20.0);
    // No block types are requested here, so finding all three shows that the encoder chooses them
    // by itself for speech.
    for (int type :
         {int(BLOCK_WAVELET), int(BLOCK_WAVELET_TRANSFORM), int(BLOCK_TRANSFORM_WAVELET)})
        EXPECT_NE(std::count(sound.blockTypes.begin(), sound.blockTypes.end(), type), 0) << type;
    // Every block's left side matches the one before it.
    for (size_t f = 1; f < sound.blockTypes.size(); ++f) {
        const int before = sound.blockTypes[f - 1], type = sound.blockTypes[f];
        // After a long or stop block the next must be of a type below BLOCK_STOP, and after any
        // other block of BLOCK_STOP or above. The test compares the two conditions, so it catches
        // a mismatch in either direction.
        EXPECT_EQ(before != BLOCK_LONG && before != BLOCK_STOP, type >= BLOCK_STOP) << f;
    }
}

TEST(CSDRoundTrip, EveryBookCodesNoise) {
    // Book 0 is left out because it codes no lines, and book 16 because it serves the scale
    // factors. The book number is also the seed, so each book gets different noise.
    for (int book = 1; book <= 15; ++book) {
        SCOPED_TRACE(book);
        CSDEncoderSettings s;
        s.forcedBook = book;
        // Clamped to a book's range the quantiser is coarse, but the shape survives.
        EXPECT_GT(encodeAndMeasure(noise(3 * 1024, 2, 3000, unsigned(book)), 22050, 2, s),
                  book < 3 ? 0.5 : 5.0);
    }
}

TEST(CSDRoundTrip, TransformsReconstructBlockSequencesExactly) {
    // Forward transforms straight into the decoder's inverse ones: time-domain
    // aliasing cancels and the wavelet banks invert across every transition.
    const std::vector<int> sequences[] = {{0, 0, 1, 3, 3, 2, 1, 7, 3, 2, 0, 1, 7, 7, 2, 0, 0},
                                          {1, 4, 5, 6, 4, 7, 5, 3, 6, 2, 0}};
    for (int rate : {22050, 44100})
        for (const auto& sequence : sequences) {
            SCOPED_TRACE(rate);
            CSDOpenInfo info{};
            info.channels = 1;
            info.sampleRate = uint32_t(rate);
            CSDDecoderState* h = nullptr;
            ASSERT_EQ(CSDDecoderOpen(&h, &info), CSD_OK);
            std::mt19937 random(5);
            std::uniform_real_distribution<float> u(-12000, 12000);
            // A block spans two frames, so the last one reads a frame beyond the sequence; the
            // spare zeros keep that inside the buffer. The first frame stays silent because no
            // earlier block exists to cancel its aliasing. With 17 blocks the buffer holds 19
            // frames and the noise fills frames 1 to 16.
            std::vector<float> x((sequence.size() + 2) * 1024, 0.0f);
            for (size_t i = 1024; i < sequence.size() * 1024; ++i)
                x[i] = u(random);
            std::vector<float> lines(1024), out(1024);
            double worst = 0;
            for (size_t f = 0; f < sequence.size(); ++f) {
                // The window choices are taken from the opened decoder, so that both directions
                // use the same windows for this rate.
                csdForwardTransform(x.data() + f * 1024, sequence[f], h->secondLongWindow, h->wide,
                                    lines.data());
                // The overlap buffer carries the second half of each block into the next call, so
                // blocks must run in order. Adding it completes the frame where block f begins,
                // which is why the output is compared with frame f and no delay.
                inverseTransform(*h, sequence[f], lines.data(), h->channel[0].overlap, out.data());
                for (int i = 0; i < 1024; ++i)
                    worst = std::max(worst,
                                     double(std::fabs(out[size_t(i)] - x[f * 1024 + size_t(i)])));
            }
            CSDDecoderClose(h);
            // Nothing is quantised on this path, so only float rounding remains: 0.1 against
            // samples of up to 12000.
            EXPECT_LT(worst, 0.1);
        }
}

TEST(CSDRoundTrip, FineQuantisationIsNearlyLossless) {
    std::vector<int16_t> in = noise(11 * 1024, 1, 12000, 9);
    CSDEncoderSettings s;
    // Such a high quality makes the quantiser steps tiny, so a loss in the transforms or in the
    // coding of large values would show against the 55 dB floor. The eleven block types match the
    // eleven frames of input.
    s.quality = 1e6;
    s.blockTypes = {1, 4, 5, 6, 4, 7, 5, 3, 6, 2, 0};
    EXPECT_GT(encodeAndMeasure(in, 22050, 1, s), 55.0);
}

TEST(CSDRoundTrip, FramesFileKeepsTheFrames) {
    std::vector<int16_t> in = sine(5000, 2, 22050, 440, 9000);
    CSDEncoderSettings s;
    s.sampleRate = 22050;
    s.channels = 2;
    CSDEncodedSound sound = csdEncode(in.data(), 5000, s);
    const std::string path = testenv::home() + "/csd-frames-test.csdf";
    std::string error;
    // The braces follow the structure's order, rate before channels, while the file stores
    // channels first; the checks below would notice a swap.
    ASSERT_TRUE(csdWriteFramesFile(path, {22050, 2, sound.frames}, error)) << error;
    CSDFramesFile file;
    ASSERT_TRUE(csdReadFramesFile(path, file, error)) << error;
    std::filesystem::remove(path);
    EXPECT_EQ(file.sampleRate, 22050);
    EXPECT_EQ(file.channels, 2);
    EXPECT_EQ(file.frames, sound.frames);
}

TEST(CSDRoundTrip, FramesStayWithinTheSoundFileLimit) {
    std::vector<int16_t> in = noise(4 * 1024, 2, 30000, 4);
    CSDEncoderSettings s;
    // Loud noise at this quality asks for more bits than the limit allows, so the encoder has to
    // give up precision to fit. A stereo frame has 2048 lines: 4096 bytes leave 16 bits for each,
    // 1500 bytes fewer than 6, hence the lower floor for the second limit.
    s.quality = 1e6;
    s.midSide = false;
    for (size_t limit : {size_t(4096), size_t(1500)}) {
        s.maxFrameBytes = limit;
        CSDEncodedSound sound;
        EXPECT_GT(encodeAndMeasure(in, 44100, 2, s, &sound), limit == 4096 ? 20.0 : 5.0);
        for (const auto& frame : sound.frames)
            EXPECT_LE(frame.size(), limit);
    }
}
