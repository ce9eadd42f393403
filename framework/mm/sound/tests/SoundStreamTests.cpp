/*
 * Tests the input streams that turn buffered source data into samples: plain copying, byte
 * swapping, byte-delta decoding and frame-wise decompression. ChunkedInput hands out the source in
 * runs of a chosen length, and the tests vary run and read sizes so that words, codes and frames
 * fall across their borders. Results are compared with a simple decode done in the test over the
 * whole data. The compressed streams use an installed PatternDecoder, whose output depends on the
 * first byte of a frame and which counts its calls.
 */
#include "framework/mm/sound/UUCSDDecompressFromBufferedInput.h"
#include "framework/mm/sound/UUInputFromBufferedInput.h"
#include "framework/mm/sound/UUSoundBytesUncompressFromBufferedInput.h"
#include "framework/mm/sound/UUSwapWordsFromBufferedInput.h"
#include "framework/mm/testsupport/SoundTestSupport.h"
#include "framework/uu/UUBufferedInputFromMemory.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <random>

namespace {

// The fixed seed makes the generator yield the same bytes on every run, so a failure can be
// repeated.
std::vector<uint8_t> randomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v)
        b = static_cast<uint8_t>(rng());
    return v;
}

// Reads everything in reads of the given size.
std::vector<uint8_t> readAll(UUInputStream& s, int32_t step, bool wait = false) {
    std::vector<uint8_t> out;
    std::vector<uint8_t> buf(static_cast<size_t>(step));
    // A read of zero before the end also stops the loop, which leaves the result short and fails
    // the comparison. The guard bounds a stream that keeps delivering without ending.
    for (int guard = 0; guard < 100000 && !s.atEnd(); ++guard) {
        int32_t n = s.read(buf.data(), step, wait);
        if (n == 0)
            break;
        out.insert(out.end(), buf.begin(), buf.begin() + n);
    }
    return out;
}

// Reinterprets the bytes in the machine's order; an odd last byte is dropped.
std::vector<int16_t> samples(const std::vector<uint8_t>& bytes) {
    std::vector<int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
}

TEST(MemoryInputTest, PlainReadStopsAtTheEndOfTheSource) {
    uint8_t data[4] = {1, 2, 3, 4};
    UUInputFromBufferedInput s(new UUBufferedInputFromMemory(data, 4));
    uint8_t out[10] = {};
    EXPECT_EQ(s.read(out, 10, true), 4);
    EXPECT_TRUE(s.atEnd());
    EXPECT_EQ(out[3], 4);
    // Seeking returns the position reached, held between 0 and the data's length: 99 becomes 4 and
    // -5 becomes 0.
    EXPECT_EQ(s.seek(99), 4);
    EXPECT_EQ(s.seek(-5), 0); // a bad position stays inside the data
    EXPECT_EQ(s.read(out, 2, false), 2);
    EXPECT_EQ(s.read(out, 0, false), 0);
}

TEST(SwapWordsTest, MatchesAStraightSwapAcrossOddRuns) {
    auto bytes = randomBytes(1000, 1);
    std::vector<uint8_t> expected(bytes);
    for (size_t i = 0; i + 1 < expected.size(); i += 2)
        std::swap(expected[i], expected[i + 1]);
    // Runs of 1, 3 and 7 bytes cut words in half, so the stream has to carry a lone byte over to
    // the next run. The read sizes are even, as it delivers whole words.
    for (int32_t run : {1, 3, 7, 1000}) {
        for (int32_t step : {2, 6, 512}) {
            UUSwapWordsFromBufferedInput s(new ChunkedInput(bytes, run));
            EXPECT_EQ(readAll(s, step), expected) << run << " " << step;
        }
    }
}

TEST(ByteDeltaTest, DecodesLevelsAndSteps) {
    // Covers codes that set a level and codes that add to the previous sample. 0x30 and 0xB0 move
    // by +2048 and -2048, 0x7F and 0xFF by +7 and -7, and 0x47 by 15 * 64. 0x78 keeps the previous
    // sample while 0xF8 gives 0. Sums wrap at 16 bits: 0x37 adds 3840, and 32000 + 3840 = 35840
    // becomes -29696.
    struct Case {
        uint8_t code;
        int16_t previous, sample;
    } cases[] = {
        {0x05, 0, 120},     {0x30, 120, 2168},          {0xB0, 2168, 120}, {0xF8, 1234, 0},
        {0x78, 1234, 1234}, {0x37, 32000, -29696},      {0xAF, 5, -30826}, {0x7F, 10, 17},
        {0x70, 0, 8},       {0x47, 100, 100 + 15 * 64}, {0xFF, 10, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UUSoundBytesUncompressFromBufferedInput::decode(c.code, c.previous), c.sample)
            << std::hex << int(c.code);

    uint8_t codes[3] = {0x05, 0x30, 0xB0};
    UUSoundBytesUncompressFromBufferedInput s(new UUBufferedInputFromMemory(codes, 3), 1);
    EXPECT_EQ(samples(readAll(s, 64)), (std::vector<int16_t>{120, 2168, 120}));
}

TEST(ByteDeltaTest, MatchesAStraightDecodeInEveryRunLength) {
    auto codes = randomBytes(999, 2);
    for (int channels : {1, 2}) {
        std::vector<int16_t> expected;
        // Each channel continues from its own last sample, and stereo codes alternate between the
        // two. Mixing the histories up would spoil every later step.
        int16_t previous[2] = {0, 0};
        for (size_t i = 0; i < codes.size(); ++i) {
            int16_t& p = previous[i % static_cast<size_t>(channels)];
            p = UUSoundBytesUncompressFromBufferedInput::decode(codes[i], p);
            expected.push_back(p);
        }
        for (int32_t run : {1, 5, 999}) {
            // 202 bytes ask for 101 samples, an odd number, so in stereo the reads do not line up
            // with left-right pairs.
            UUSoundBytesUncompressFromBufferedInput s(new ChunkedInput(codes, run), channels);
            EXPECT_EQ(samples(readAll(s, 202)), expected) << channels << " " << run;
        }
    }
    UUSoundBytesUncompressFromBufferedInput s(new ChunkedInput(codes, 7), 2);
    uint8_t out[8];
    // Decoding has already begun when the seek comes, so the position is changed in mid-stream.
    s.read(out, 8, false);
    EXPECT_EQ(s.seek(101), 100); // decoded bytes, two per code
}

// A compressed sound of mono frames: frame k stored as sizes[k] bytes starting with k.
struct Compressed {
    // Filler bytes count up from 0x41 and wrap at 8 bits. They differ within a frame, while the
    // leading number tells the decoder which pattern to write.
    explicit Compressed(std::vector<uint16_t> frameSizes) : sizes(std::move(frameSizes)) {
        for (size_t k = 0; k < sizes.size(); ++k)
            for (uint16_t i = 0; i < sizes[k]; ++i)
                bytes.push_back(i == 0 ? static_cast<uint8_t>(k) : static_cast<uint8_t>(0x40 + i));
    }
    // Expected output of the first frames: 2048 bytes apiece in mono, 4096 in stereo. Asking for
    // fewer frames than exist describes a stream that ends early.
    std::vector<uint8_t> decoded(size_t frames, uint32_t frameBytes = 2048) const {
        std::vector<uint8_t> out(frames * frameBytes);
        for (size_t k = 0; k < frames; ++k)
            PatternDecoder::pattern(static_cast<uint8_t>(k), out.data() + k * frameBytes,
                                    frameBytes);
        return out;
    }
    std::vector<uint16_t> sizes;
    std::vector<uint8_t> bytes;
};

class CompressedStreamTest : public ::testing::Test {
  protected:
    // Order matters: the decoder is built first and destroyed last, so it stays valid for as long
    // as it is installed.
    PatternDecoder decoder;
    InstalledDecoder installed{decoder};
};

TEST_F(CompressedStreamTest, HoldsWhatDoesNotFitAndDeliversItFirst) {
    Compressed c({300, 500, 200, 700});
    auto* source = new ChunkedInput(c.bytes, 100000);
    {
        UUCSD::DecompressFromBufferedInput s(source, 1, false, 4 * 2048, c.sizes.data());
        EXPECT_EQ(decoder.lastChannels, 1);
        EXPECT_EQ(decoder.lastRate, 22050u);
        // The first read decodes 2048 bytes, hands out 1000 and holds 1048. The second takes those
        // and 952 bytes of frame 1, leaving 1096. The last gets these and two more frames: 1096 +
        // 4096 = 5192, which is 8192 - 3000.
        std::vector<uint8_t> out(4096);
        ASSERT_EQ(s.read(out.data(), 1000, false), 1000);
        EXPECT_EQ(decoder.decodes, 1);
        ASSERT_EQ(s.read(out.data() + 1000, 2000, false), 2000);
        auto expected = c.decoded(4);
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + 3000, expected.begin()));
        // Whole frames go straight into a buffer that holds them.
        std::vector<uint8_t> rest(8192);
        EXPECT_EQ(s.read(rest.data(), 8192, false), 4 * 2048 - 3000);
        EXPECT_TRUE(std::equal(rest.begin(), rest.begin() + 5192, expected.begin() + 3000));
        EXPECT_EQ(decoder.decodes, 4);
        EXPECT_TRUE(s.atEnd());
    }
    EXPECT_EQ(decoder.closes, 1);
}

TEST_F(CompressedStreamTest, GathersFramesSplitAcrossRuns) {
    // Includes a frame of 4096 bytes, which still has to fit the gather buffer, and one of a
    // single byte. The shorter runs split the larger frames into many pieces that must be joined
    // before decoding.
    Compressed c({300, 500, 200, 700, 4096, 1});
    for (int32_t run : {97, 256, 4096}) {
        for (bool stereo : {false, true}) {
            uint32_t frameBytes = stereo ? 4096 : 2048;
            UUCSD::DecompressFromBufferedInput s(new ChunkedInput(c.bytes, run), 2, stereo,
                                                 static_cast<int32_t>(6 * frameBytes),
                                                 c.sizes.data());
            EXPECT_EQ(readAll(s, 3000), c.decoded(6, frameBytes)) << run << " " << stereo;
        }
    }
    EXPECT_EQ(decoder.lastRate, 44100u);
    EXPECT_EQ(decoder.lastChannels, 2);
}

TEST_F(CompressedStreamTest, SeeksToTheFrameHoldingTheTarget) {
    Compressed c({300, 500, 200, 700});
    auto* source = new ChunkedInput(c.bytes, 100000);
    UUCSD::DecompressFromBufferedInput s(source, 0, false, 4 * 2048, c.sizes.data());
    // 5000 / 2048 is frame 2 with 904 bytes to skip. Compressed frames have no fixed size, so the
    // source offset is the sum of the sizes before it: 300 + 500 = 800.
    EXPECT_EQ(s.seek(5000), 5000);
    EXPECT_EQ(source->lastSeek, 800);
    std::vector<uint8_t> out(100);
    ASSERT_EQ(s.read(out.data(), 100, false), 100);
    auto expected = c.decoded(4);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), expected.begin() + 5000));
    // A target past the end lands on the decoded size, and seeking back to 0 must make the
    // finished stream readable again.
    EXPECT_EQ(s.seek(99999), 4 * 2048);
    EXPECT_TRUE(s.atEnd());
    EXPECT_EQ(s.seek(0), 0);
    EXPECT_EQ(readAll(s, 4096), expected);
}

TEST_F(CompressedStreamTest, MalformedSoundsEndOrPlaySilence) {
    // A frame larger than the gather buffer ends the stream before it.
    {
        // Frame 1 can't be gathered, so 2048 bytes of frame 0 come out and frame 2 is never
        // reached.
        Compressed c({300, 5000, 200});
        UUCSD::DecompressFromBufferedInput s(new ChunkedInput(c.bytes, 100), 1, false, 3 * 2048,
                                             c.sizes.data());
        EXPECT_EQ(readAll(s, 3000).size(), 2048u);
        EXPECT_TRUE(s.atEnd());
    }
    // A decoded size that is not whole frames stops after the last whole one.
    {
        Compressed c({300, 500});
        UUCSD::DecompressFromBufferedInput s(new ChunkedInput(c.bytes, 1000), 1, false,
                                             2 * 2048 + 100, c.sizes.data());
        EXPECT_EQ(readAll(s, 3000), c.decoded(2));
        EXPECT_TRUE(s.atEnd());
    }
    // A source shorter than its table ends the stream, even when waiting.
    {
        Compressed c({300, 500, 200});
        auto bytes = c.bytes;
        // 600 bytes hold frame 0 and 300 of the 500 bytes of frame 1, so one frame can be decoded.
        // The limit on waits shows that the stream recognises the end of the source and does not
        // keep waiting for the missing bytes.
        bytes.resize(600);
        auto* source = new ChunkedInput(bytes, 128);
        UUCSD::DecompressFromBufferedInput s(source, 1, false, 3 * 2048, c.sizes.data());
        EXPECT_EQ(readAll(s, 8192, true), c.decoded(1));
        EXPECT_TRUE(s.atEnd());
        EXPECT_LT(source->waits, 5);
    }
    // A frame the decoder rejects plays as silence.
    {
        Compressed c({300, 500, 200});
        // Offset 300 is the first byte of frame 1, and 0xEE there makes the test decoder reject
        // it. Its 2048 bytes become zeros, so frame 2 keeps its place in time.
        c.bytes[300] = 0xEE;
        UUCSD::DecompressFromBufferedInput s(new ChunkedInput(c.bytes, 1000), 1, false, 3 * 2048,
                                             c.sizes.data());
        auto out = readAll(s, 1000);
        auto expected = c.decoded(3);
        std::fill(expected.begin() + 2048, expected.begin() + 4096, 0);
        EXPECT_EQ(out, expected);
    }
}

TEST_F(CompressedStreamTest, WithoutADecoderDeliversNothing) {
    // Has to be set before the stream is made, since the constructor opens the decoder.
    decoder.refuseOpen = true;
    Compressed c({300});
    // Declared outside the scope because the source is gone with the stream and the count is read
    // afterwards. No close is expected, as no decoder was opened.
    int cancels = 0;
    auto* source = new ChunkedInput(c.bytes, 1000);
    source->cancels = &cancels;
    {
        UUCSD::DecompressFromBufferedInput s(source, 1, false, 2048, c.sizes.data());
        EXPECT_FALSE(s.isOpen());
        EXPECT_TRUE(s.atEnd());
        uint8_t out[16];
        EXPECT_EQ(s.read(out, 16, true), 0);
    }
    EXPECT_EQ(decoder.closes, 0);
    EXPECT_EQ(cancels, 1); // the source is cancelled before it is deleted
}

} // namespace
