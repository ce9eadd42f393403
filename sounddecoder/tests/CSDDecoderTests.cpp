// The three operations: parameters, output sizes, failures and their mends.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>

#include "sounddecoder/tests/DecoderFixture.h"
#include "sounddecoder/tests/FrameBuilder.h"

using namespace csd;
using namespace csd::test;

// Runs open over accepted and refused streams and checks which long window an accepted one gets.
// At 32000 the channel count decides: mono takes the second window, stereo does not.
TEST(CSDDecoder, OpenChecksRateAndChannels) {
    struct Row {
        uint32_t rate;
        uint16_t channels;
        int32_t result;
        int secondWindow;
    };
    const Row rows[] = {{44100, 2, CSD_OK, 0},
                        {32000, 1, CSD_OK, 1},
                        {32000, 2, CSD_OK, 0},
                        {22050, 2, CSD_OK, 1},
                        {11025, 1, CSD_OK, 1},
                        {16000, 1, CSD_OK, 1},
                        {8000, 2, CSD_OK, 1},
                        {44100, 3, CSD_ERR_BAD_PARAMETER, 0},
                        {44100, 0, CSD_ERR_BAD_PARAMETER, 0},
                        {48000, 2, CSD_ERR_BAD_PARAMETER, 0}};
    for (const Row& r : rows) {
        CSDOpenInfo info{};
        info.channels = r.channels;
        info.sampleRate = r.rate;
        // A non-null start value shows that a refused open itself writes null to the handle; with
        // null here the check below would pass without that.
        CSDDecoderState* h = reinterpret_cast<CSDDecoderState*>(&info);
        EXPECT_EQ(CSDDecoderOpen(&h, &info), r.result) << r.rate << " " << r.channels;
        EXPECT_EQ(info.frameLength, 1024u);
        if (r.result == CSD_OK) {
            ASSERT_NE(h, nullptr);
            EXPECT_EQ(h->secondLongWindow, r.secondWindow) << r.rate << " " << r.channels;
        } else {
            EXPECT_EQ(h, nullptr);
        }
        CSDDecoderClose(h);
    }
    CSDDecoderState* h = nullptr;
    EXPECT_EQ(CSDDecoderOpen(&h, nullptr), CSD_ERR_BAD_PARAMETER);
    CSDOpenInfo info{};
    EXPECT_EQ(CSDDecoderOpen(nullptr, &info), CSD_ERR_BAD_PARAMETER);
}

// Raises k from 0 until open succeeds, so that the failure moves on through open's allocations one
// at a time.
TEST(CSDDecoder, EveryFailedAllocationFailsOpenCleanly) {
    int failures = 0;
    for (int k = 0; k < 200; ++k) {
        setAllocationFailureAfter(k);
        CSDOpenInfo info{};
        info.channels = 2;
        info.sampleRate = 44100;
        CSDDecoderState* h = nullptr;
        const int32_t r = CSDDecoderOpen(&h, &info);
        setAllocationFailureAfter(-1);
        if (r == CSD_OK) {
            CSDDecoderClose(h);
            break;
        }
        EXPECT_EQ(r, CSD_ERR_NO_MEMORY);
        EXPECT_EQ(h, nullptr);
        ++failures;
    }
    // A count near zero would mean that the injection did not reach open's allocations and the
    // loop proved nothing.
    EXPECT_GT(failures, 10); // the leak checker sees anything left behind
}

TEST(CSDDecoder, OutputSizesAndSilenceWithoutInput) {
    std::vector<uint8_t> frame = frameBytes(simpleLongFrame(), 2);
    Decoder stereo(44100, 2);
    EXPECT_EQ(stereo.decode(frame), CSD_OK);
    EXPECT_EQ(stereo.pcm.size(), 4096u);
    Decoder mono(22050, 1);
    EXPECT_EQ(mono.decode(frameBytes(simpleLongFrame(), 1)), CSD_OK);
    EXPECT_EQ(mono.pcm.size(), 2048u);
    // Without input the call still succeeds and gives a full frame, silent although a real frame
    // came before it on this decoder.
    EXPECT_EQ(stereo.decode({}), CSD_OK);
    ASSERT_EQ(stereo.pcm.size(), 4096u);
    for (uint8_t b : stereo.pcm)
        ASSERT_EQ(b, 0);
}

TEST(CSDDecoder, CapacityAndHandleAreChecked) {
    Decoder d(44100, 2);
    std::vector<uint8_t> frame = frameBytes(simpleLongFrame(), 2);
    std::vector<uint8_t> out(4096, 0xEE);
    // One byte short of a stereo frame. The call has to refuse it before writing: the count drops
    // to 0 and the 0xEE fill stays.
    uint32_t n = 4095;
    CSDDecodeOptions o{};
    o.options = CSD_OPT_NO_CONCEALMENT;
    CSDDecodeStatus status{};
    EXPECT_EQ(CSDDecoderDecode(d.handle, 1, frame.data(), uint32_t(frame.size()), out.data(), &n,
                               &o, &status),
              CSD_ERR_BAD_PARAMETER);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(out[0], 0xEE);
    n = 4096;
    EXPECT_EQ(CSDDecoderDecode(nullptr, 1, frame.data(), uint32_t(frame.size()), out.data(), &n, &o,
                               &status),
              CSD_ERR_BAD_PARAMETER);
    EXPECT_EQ(out[0], 0xEE);
    EXPECT_EQ(CSDDecoderClose(nullptr), CSD_OK);
}

// Two decoders get the same good frames, but one also gets a broken frame in between. Equal output
// for the second good frame, which is mixed with the overlap of the first, shows that the broken
// one left the overlap alone.
TEST(CSDDecoder, BadFrameWritesSilenceCountsNothingAndKeepsTheOverlap) {
    std::vector<std::string> texts;
    static std::vector<std::string>* sink;
    sink = &texts;
    CSDSetDebugHook([](const char* text) { sink->push_back(text); });
    std::vector<uint8_t> good1 = frameBytes(simpleLongFrame(40, 3), 2);
    std::vector<uint8_t> good2 = frameBytes(simpleLongFrame(44, -5), 2);
    CSDFrame broken = simpleLongFrame();
    broken.channel[0].sections = {{9, 10}, {0, 30}};
    Decoder clean(44100), interrupted(44100);
    clean.decode(good1);
    interrupted.decode(good1);
    EXPECT_EQ(interrupted.decode(frameBytes(broken, 2)), CSD_ERR_BAD_FRAME);
    // The bad frame still fills the output with a whole frame of silence, while the reported count
    // stays 0.
    EXPECT_EQ(interrupted.pcm, std::vector<uint8_t>(4096, 0));
    EXPECT_EQ(interrupted.written, 0u);
    clean.decode(good2);
    interrupted.decode(good2);
    EXPECT_EQ(clean.pcm, interrupted.pcm);
    // Removed before the ASSERT, which can leave the test at once and end the life of texts while
    // the hook still points to it.
    CSDSetDebugHook(nullptr);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Bottomed Out");
    // After a good frame in the same call the count is 0 as well.
    std::vector<uint8_t> both = good1;
    const std::vector<uint8_t> brokenBytes = frameBytes(broken, 2);
    both.insert(both.end(), brokenBytes.begin(), brokenBytes.end());
    Decoder twoFrames(44100);
    EXPECT_EQ(twoFrames.decode(both, CSD_OPT_NO_CONCEALMENT, 2), CSD_ERR_BAD_FRAME);
    EXPECT_EQ(twoFrames.written, 0u);
}

// The same frame gives different PCM the second time, as the first call starts from an empty
// overlap and the second adds what the first left.
TEST(CSDDecoder, TheOverlapCarriesOver) {
    Decoder d(44100);
    std::vector<uint8_t> frame = frameBytes(simpleLongFrame(), 2);
    d.decode(frame);
    std::vector<uint8_t> first = d.pcm;
    d.decode(frame);
    EXPECT_NE(first, d.pcm);
}

// Sets up a parsed long block by hand, one group of one window, with an infinity in the spectrum.
// Unlike a frame that fails in parsing, this one clears the overlap, which could otherwise carry
// bad values into the next frame.
TEST(CSDDecoder, NonFiniteValuesFailTheFrameAndClearTheOverlap) {
    Decoder d(44100);
    CSDState& s = d.state();
    s.blockType = BLOCK_LONG;
    s.groupCount = 1;
    s.groups[0] = 1;
    for (ChannelState& c : s.channel) {
        // Non-zero before the call, so the zeros found later must come from it; the 0xEE fill does
        // the same for the PCM.
        for (int i = 0; i < 512; ++i)
            c.overlap[i] = 1.0f;
        c.spectrum[5] = INFINITY;
    }
    std::vector<uint8_t> out(4096, 0xEE);
    EXPECT_FALSE(decodeParsedFrame(s, out.data()));
    EXPECT_EQ(out, std::vector<uint8_t>(4096, 0));
    for (const ChannelState& c : s.channel)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ(c.overlap[i], 0.0f);
}

TEST(CSDDecoder, PcmIsClippedAndRoundedToEvenInEveryOutputMode) {
    const float in[] = {32767.6f, -32768.4f, 2.5f,  3.5f,     -2.5f,     40000.0f,  NAN,  0.49f,
                        32767.5f, -32768.5f, -0.5f, INFINITY, -INFINITY, -40000.0f, 1.5f, -1.5f};
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -0.5 gives 0. Values beyond the
    // range, infinities included, clip to the nearer end, and NaN gives -32768.
    const int16_t expected[] = {32767, -32768, 2, 4,     -2,     32767,  -32768, 0,
                                32767, -32768, 0, 32767, -32768, -32768, 2,      -2};
    constexpr int n = 16;
    // The table over the first lines (the first channel's shifted by one), then plain
    // integers: the whole frame through every path.
    auto value = [&](int i, int shift) { return i < n ? in[(i + shift) % n] : float(i - 512); };
    auto wanted = [&](int i, int shift) {
        return i < n ? expected[(i + shift) % n] : int16_t(i - 512);
    };
    // Mode 0 writes both channels, mode 1 the second channel in both places, and mode 2 a single
    // channel, also taken from channel[1]. The shift by one makes the channels differ, so a swap
    // shows.
    for (int mode = 0; mode < 3; ++mode) {
        Decoder d(22050, mode == 2 ? 1 : 2);
        CSDState& s = d.state();
        s.outputMode = mode;
        for (int i = 0; i < kFrameLines; ++i) {
            s.channel[0].time[i] = value(i, 1);
            s.channel[1].time[i] = value(i, 0);
        }
        std::vector<uint8_t> out(4096);
        writePcm(s, out.data());
        auto sample = [&](int k) {
            return int16_t(out[size_t(2 * k)] | out[size_t(2 * k + 1)] << 8);
        };
        for (int i = 0; i < kFrameLines; ++i) {
            if (mode == 2) {
                EXPECT_EQ(sample(i), wanted(i, 0)) << i;
            } else {
                EXPECT_EQ(sample(2 * i), wanted(i, mode == 0 ? 1 : 0)) << mode << " " << i;
                EXPECT_EQ(sample(2 * i + 1), wanted(i, 0)) << mode << " " << i;
            }
        }
    }
}

TEST(CSDDecoder, MidSideBandsAndTheSecondChannelMode) {
    Decoder d(44100);
    CSDState& s = d.state();
    s.layout = &csdTables().layouts[1][0];
    s.groupCount = 1;
    s.groups[0] = 1;
    std::fill(s.mask, s.mask + 49, uint8_t(0));
    s.mask[0] = 1; // band 0 (lines 0 to 3) mid/side
    // reconstructStereo() works in place, so both spectra are refilled for each case. From 1 and 3
    // the sum is 4 and the second less the first is 2, so a line's value tells which path it took.
    auto reconstruct = [&](int mode, bool mask) {
        for (int i = 0; i < kFrameLines; ++i) {
            s.channel[0].spectrum[i] = 1.0f;
            s.channel[1].spectrum[i] = 3.0f;
        }
        s.outputMode = mode;
        s.maskPresent = mask;
        reconstructStereo(s);
    };
    reconstruct(0, true);
    EXPECT_EQ(s.channel[1].spectrum[0], 4.0f);
    EXPECT_EQ(s.channel[0].spectrum[0], 2.0f);
    EXPECT_EQ(s.channel[1].spectrum[4], 3.0f); // band 1 unmasked
    EXPECT_EQ(s.channel[0].spectrum[4], 1.0f);
    reconstruct(0, false);
    EXPECT_EQ(s.channel[1].spectrum[0], 3.0f);

    // Second channel only: with a mask it is used as decoded, in masked and
    // unmasked bands alike; without one every line is the two channels' sum.
    reconstruct(1, true);
    EXPECT_EQ(s.channel[1].spectrum[0], 3.0f);
    EXPECT_EQ(s.channel[1].spectrum[4], 3.0f);
    reconstruct(1, false);
    EXPECT_EQ(s.channel[1].spectrum[0], 4.0f);
    EXPECT_EQ(s.channel[1].spectrum[1023], 4.0f);
    EXPECT_EQ(s.channel[0].spectrum[0], 1.0f);

    // Short blocks: every window of every group.
    s.layout = &csdTables().layouts[1][1];
    s.groupCount = 2;
    s.groups[0] = 3;
    s.groups[1] = 8;
    reconstruct(1, false);
    EXPECT_EQ(s.channel[1].spectrum[0], 4.0f);
    EXPECT_EQ(s.channel[1].spectrum[7 * 128 + 127], 4.0f);
}

// Mode 1 against the full decoding of the same frame: with the mask, the
// second channel as the frame decodes with every mask bit clear; without it,
// the second channel as it decodes with every mask bit set (that channel the
// sum of both).
TEST(CSDDecoder, SecondChannelOptionWritesTheSecondChannelTwice) {
    CSDFrame f = simpleLongFrame();
    f.channel[0] = channelFrame(49, 9, 10, 40, {5, 0, -3});
    // Decodes one frame in a fresh decoder, so no overlap passes between the cases, and returns
    // the odd samples, the second channel. With the second-channel option the even ones must equal
    // them.
    auto secondChannelOf = [](const CSDFrame& frame, int options) {
        Decoder d(44100);
        d.decode(frameBytes(frame, 2), options);
        std::vector<int16_t> pcm = d.samples(), second;
        for (size_t i = 0; i < 1024; ++i) {
            if (options & CSD_OPT_SECOND_CHANNEL) {
                EXPECT_EQ(pcm[2 * i], pcm[2 * i + 1]) << i;
            }
            second.push_back(pcm[2 * i + 1]);
        }
        return second;
    };
    const int secondOnly = CSD_OPT_NO_CONCEALMENT | CSD_OPT_SECOND_CHANNEL;
    f.maskPresent = true;
    f.mask.assign(49, 0);
    // One band is marked so that the two decodings compared would differ in it if mode 1 applied
    // the mask.
    f.mask[0] = 1;
    std::vector<int16_t> masked = secondChannelOf(f, secondOnly);
    f.mask.assign(49, 0);
    EXPECT_EQ(masked, secondChannelOf(f, CSD_OPT_NO_CONCEALMENT));

    f.maskPresent = false;
    std::vector<int16_t> summed = secondChannelOf(f, secondOnly);
    f.maskPresent = true;
    f.mask.assign(49, 1);
    EXPECT_EQ(summed, secondChannelOf(f, CSD_OPT_NO_CONCEALMENT));
    f.maskPresent = false;
    // Guards the check above: if the first channel added nothing, the sum and the plain second
    // channel would be equal and the test could not tell them apart.
    EXPECT_NE(summed, secondChannelOf(f, CSD_OPT_NO_CONCEALMENT));
}

// The output of one decoder run alone is the reference for four running at once, each thread with
// its own decoder and its own result vector.
TEST(CSDDecoder, DecodersOnSeveralThreadsShareOnlyReadOnlyTables) {
    std::vector<std::vector<uint8_t>> frames;
    for (int k = 0; k < 6; ++k)
        frames.push_back(frameBytes(simpleLongFrame(30 + k, k - 3), 2));
    auto run = [&](std::vector<uint8_t>& pcm) {
        Decoder d(44100);
        for (const auto& f : frames) {
            d.decode(f);
            pcm.insert(pcm.end(), d.pcm.begin(), d.pcm.end());
        }
    };
    std::vector<uint8_t> alone;
    run(alone);
    // Sized before the threads start and not resized after, because each thread holds a reference
    // to its element.
    std::vector<std::vector<uint8_t>> results(4);
    std::vector<std::thread> threads;
    for (auto& r : results)
        threads.emplace_back(run, std::ref(r));
    for (auto& t : threads)
        t.join();
    for (const auto& r : results)
        EXPECT_EQ(r, alone);
}
