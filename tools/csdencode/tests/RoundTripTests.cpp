#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tools/csdencode/tests/RoundTrip.h"

using namespace csd;
using namespace csd::test;

namespace {

struct Case {
    const char* name;
    int rate;
    int channels;
    std::vector<int> blockTypes;
    double minimumSnr;
};

std::vector<int16_t> noise(size_t frames, int channels, int amplitude, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> d(-amplitude, amplitude);
    std::vector<int16_t> out(frames * size_t(channels));
    for (auto& v : out)
        v = int16_t(d(random));
    return out;
}

}  // namespace

TEST(CSDRoundTrip, SinesThroughEveryBlockType)
{
    const std::vector<int> mixed = {0, 0, 1, 3, 3, 2, 1, 7, 3, 2, 0, 1, 7, 7, 2, 0, 0};
    const std::vector<int> wavelets = {1, 4, 4, 5, 6, 7, 3, 4, 2, 0};
    const Case cases[] = {
        {"auto 22050 mono", 22050, 1, {}, 25},
        {"auto 44100 stereo", 44100, 2, {}, 25},
        {"mixed 11025 mono", 11025, 1, mixed, 25},
        {"mixed 44100 stereo", 44100, 2, mixed, 25},
        {"wavelets 22050 mono", 22050, 1, wavelets, 25},
        {"wavelets 44100 stereo", 44100, 2, wavelets, 25},
        {"wavelets 32000 mono", 32000, 1, wavelets, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t frames = 16 * 1024 + 300;
        auto in = sine(frames, c.channels, c.rate, 440, 12000);
        CSDEncoderSettings s;
        s.sampleRate = c.rate;
        s.channels = c.channels;
        s.blockTypes = c.blockTypes;
        auto sound = csdEncode(in.data(), frames, s);
        auto out = decodeSound(sound, c.rate, c.channels);
        ASSERT_EQ(out.size(), sound.frames.size() * 1024 * size_t(c.channels));
        const double measured = snr(in, out, c.channels);
        std::printf("%s: %.1f dB\n", c.name, measured);
        EXPECT_GT(measured, c.minimumSnr);
    }
}

TEST(CSDRoundTrip, NoiseAndEveryBook)
{
    for (int book = 1; book <= 15; ++book) {
        SCOPED_TRACE(book);
        auto in = noise(4 * 1024, 2, 3000, unsigned(book));
        CSDEncoderSettings s;
        s.sampleRate = 22050;
        s.channels = 2;
        s.forcedBook = book;
        auto sound = csdEncode(in.data(), 4 * 1024, s);
        auto out = decodeSound(sound, 22050, 2);
        const double measured = snr(in, out, 2);
        std::printf("book %d: %.1f dB\n", book, measured);
        EXPECT_GT(measured, 0.0);
    }
}
