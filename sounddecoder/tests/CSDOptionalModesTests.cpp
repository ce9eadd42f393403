// Prediction, streaming input, frame-loss concealment and descrambling.
#include <gtest/gtest.h>

#include <cmath>

#include "sounddecoder/tests/DecoderFixture.h"
#include "sounddecoder/tests/FrameBuilder.h"
#include "tools/csdencode/CSDEncoder.h"

using namespace csd;
using namespace csd::test;

namespace {

std::vector<int16_t> tone(size_t frames, int channels) {
    std::vector<int16_t> out(frames * size_t(channels));
    // Dividing the index by the channel count gives all samples of one frame the same time step,
    // so the channels carry the same signal.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = int16_t(9000 * std::sin(double(i / size_t(channels)) * 0.07));
    return out;
}

CSDEncodedSound encodeTone(size_t frames, int channels, CSDEncoderSettings s = {}) {
    // These two fields replace whatever the caller put in s, so callers can vary only the other
    // settings.
    s.sampleRate = 22050;
    s.channels = channels;
    std::vector<int16_t> in = tone(frames, channels);
    return csdEncode(in.data(), frames, s);
}

// Runs one prediction step on line values e (channels 0 and 1 alike).
void predictOnce(CSDState& s, int order, bool active, float e) {
    s.blockType = BLOCK_LONG;
    s.predictionPresent = 1;
    s.predictionOrder = order;
    // Both channels get the same flag and lines, because the test compares channel 1 with channel
    // 0 exactly. predict takes e from spectrum and leaves the reconstructed value in its place.
    for (ChannelState& c : s.channel) {
        c.predictionSide[0] = active;
        for (int i = 0; i < 1024; ++i)
            c.spectrum[i] = e;
    }
    predict(s);
}

} // namespace

TEST(CSDPrediction, FollowsTheAdaptiveRule) {
    Decoder d(22050, 2, CSD_FLAG_PREDICTION);
    CSDState& s = d.state();
    // The same rule in double precision: y = sum c_k h_k + e, c_k += h_k mu e.
    std::vector<double> history, coefficient(2, 0.0);
    const float inputs[] = {100, 100, 100, 100, 80, 120, 100, 100};
    for (float e : inputs) {
        // The first step has no history, so y = 100. The second still predicts 0 but learns: mu =
        // 0.5 / (10000 + 10000 + 50), about 2.49e-5, and the first coefficient becomes 100 * mu *
        // 100, about 0.249. The third then predicts 24.9 and gives a y of about 124.9.
        predictOnce(s, 2, true, e);
        double p = 0, energy = 0;
        const size_t n = history.size();
        for (size_t k = 0; k < 2 && k < n; ++k) {
            // Coefficient 0 goes with the newest output and coefficient 1 with the one before it;
            // n limits the sum while fewer than two outputs exist.
            p += coefficient[k] * history[n - 1 - k];
            energy += history[n - 1 - k] * history[n - 1 - k];
        }
        const double y = p + e;
        // The 50 keeps the divisor above zero when the output and its history are all zero, and
        // dividing by the energy makes the step shrink as the lines get louder.
        const double mu = float(0.5 / (y * y + energy + 50.0));
        for (size_t k = 0; k < 2 && k < n; ++k)
            coefficient[k] += history[n - 1 - k] * mu * e;
        // y joins the history only after the update, which has to use the same outputs that made
        // this prediction.
        history.push_back(y);
        EXPECT_NEAR(s.channel[0].spectrum[17], y, 1e-3 * std::fabs(y));
        EXPECT_EQ(s.channel[1].spectrum[17], s.channel[0].spectrum[17]);
    }
    // Inactive: the decoded values pass unchanged and the coefficients restart
    // from zero, adapting by this frame's step alone.
    const double h0 = history.back(), h1 = history[history.size() - 2];
    predictOnce(s, 2, false, 55);
    EXPECT_EQ(s.channel[0].spectrum[3], 55.0f);
    const double mu = float(0.5 / (55.0 * 55.0 + h0 * h0 + h1 * h1 + 50.0));
    EXPECT_NEAR(s.channel[0].predictionCoefficients[3 * kPredictionTaps], h0 * mu * 55.0, 1e-6);
    // Order 0 predicts nothing.
    predictOnce(s, 0, true, 7);
    EXPECT_EQ(s.channel[0].spectrum[3], 7.0f);
}

TEST(CSDPrediction, SyntaxCarriesTheSideInformation) {
    Decoder d(22050, 2, CSD_FLAG_PREDICTION);
    CSDFrame f = simpleLongFrame();
    f.predictionPresent = true;
    f.predictionOrder = 3;
    // The channels get opposite flags, so that swapped flags or one flag used for both would show.
    f.predictionActive[0] = false;
    f.predictionActive[1] = true;
    ASSERT_EQ(d.decode(frameBytes(f, 2, false, true)), CSD_OK);
    EXPECT_EQ(d.state().predictionPresent, 1);
    EXPECT_EQ(d.state().predictionOrder, 3);
    EXPECT_EQ(d.state().channel[0].predictionSide[0], 0);
    EXPECT_EQ(d.state().channel[1].predictionSide[0], 1);

    // A stream written with the prediction syntax decodes with the flag.
    CSDEncoderSettings s;
    s.prediction = true;
    CSDEncodedSound sound = encodeTone(6 * 1024, 2, s);
    Decoder plain(22050, 2), predicted(22050, 2, CSD_FLAG_PREDICTION);
    CSDEncodedSound reference = encodeTone(6 * 1024, 2);
    // Each stream has its own decoder because the overlap carries from frame to frame, and the PCM
    // has to agree after every frame.
    for (size_t i = 0; i < sound.frames.size(); ++i) {
        ASSERT_EQ(predicted.decode(sound.frames[i]), CSD_OK);
        ASSERT_EQ(plain.decode(reference.frames[i]), CSD_OK);
        EXPECT_EQ(predicted.pcm, plain.pcm);
    }
}

TEST(CSDStreaming, DecodesFramesFoundByTheirSyncWord) {
    CSDEncoderSettings s;
    s.streamSync = true;
    CSDEncodedSound sound = encodeTone(8 * 1024, 1, s);
    CSDEncodedSound plain = encodeTone(8 * 1024, 1);
    std::vector<uint8_t> stream = {0x12, 0x44, 0xAD}; // noise, with a false start
    for (const auto& f : sound.frames)
        stream.insert(stream.end(), f.begin(), f.end());

    // Expected PCM: the plain frames decoded one by one.
    Decoder reference(22050, 1);
    std::vector<uint8_t> expected;
    for (const auto& f : plain.frames) {
        reference.decode(f);
        expected.insert(expected.end(), reference.pcm.begin(), reference.pcm.end());
    }

    Decoder d(22050, 1, CSD_FLAG_STREAM);
    CSDDecodeOptions o{};
    o.options = CSD_OPT_NO_CONCEALMENT;
    o.ringUnit = 4096;
    o.lowWater = 1000; // decode while more than 4000 bytes wait: whole frames only
    std::vector<uint8_t> got, out(16 * 2048);
    // Chunks of 1000 bytes split frames and sync words across calls.
    for (size_t at = 0; at < stream.size() + 16000; at += 1000) {
        // Past the end of the stream the chunk stays empty and the call gets a null pointer with
        // size 0. The extra range of 16000 bytes gives about 16 such calls to bring out what is
        // still buffered.
        std::vector<uint8_t> chunk;
        if (at < stream.size())
            chunk.assign(stream.begin() + long(at),
                         stream.begin() + long(std::min(stream.size(), at + 1000)));
        // n is the room in out on entry and the number of bytes written on return, so it has to be
        // set again for each call.
        uint32_t n = uint32_t(out.size());
        CSDDecodeStatus status{};
        ASSERT_EQ(CSDDecoderDecode(d.handle, 1, chunk.empty() ? nullptr : chunk.data(),
                                   uint32_t(chunk.size()), out.data(), &n, &o, &status),
                  CSD_OK);
        if (n != 2) // 2 bytes of silence: still buffering
            got.insert(got.end(), out.begin(), out.begin() + n);
    }
    // A mono frame is 1024 samples of 2 bytes, or 2048 bytes. The last one may be missing, so the
    // comparison stops one frame short.
    ASSERT_GE(got.size(), expected.size() - 2048);
    EXPECT_TRUE(
        std::equal(got.begin(), got.begin() + long(expected.size() - 2048), expected.begin()));
}

TEST(CSDStreaming, FindsItsWayBackAfterABrokenFrame) {
    CSDEncoderSettings s;
    s.streamSync = true;
    CSDEncodedSound sound = encodeTone(10 * 1024, 1, s);
    std::vector<uint8_t> stream;
    // Frame 3 loses its second half and 40 noise bytes follow, so the decoder has to search on
    // until it meets the sync word of frame 4.
    for (size_t f = 0; f < sound.frames.size(); ++f) {
        std::vector<uint8_t> frame = sound.frames[f];
        if (f == 3)
            frame.resize(frame.size() / 2); // cut short, then noise without a sync word
        stream.insert(stream.end(), frame.begin(), frame.end());
        if (f == 3)
            stream.insert(stream.end(), 40, 0x5A);
    }
    Decoder d(22050, 1, CSD_FLAG_STREAM);
    CSDDecodeOptions o{};
    o.options = CSD_OPT_NO_CONCEALMENT;
    o.ringUnit = 8192;
    o.lowWater = 1000;
    std::vector<uint8_t> got, out(16 * 2048);
    // Once the data runs out, about 30000 / 1500 = 20 calls without input let the decoder work off
    // what it still holds.
    for (size_t at = 0; at < stream.size() + 30000; at += 1500) {
        const uint32_t size =
            at < stream.size() ? uint32_t(std::min<size_t>(1500, stream.size() - at)) : 0;
        uint32_t n = uint32_t(out.size());
        CSDDecodeStatus status{};
        ASSERT_EQ(CSDDecoderDecode(d.handle, 1, size ? stream.data() + at : nullptr, size,
                                   out.data(), &n, &o, &status),
                  CSD_OK);
        if (n != 2)
            got.insert(got.end(), out.begin(), out.begin() + n);
    }
    // The last frames decode as they would have without the damage.
    Decoder reference(22050, 1);
    CSDEncodedSound plain = encodeTone(10 * 1024, 1);
    // Each decode overwrites reference.pcm, so the loop leaves the output of the last frame there.
    for (const auto& f : plain.frames)
        reference.decode(f);
    ASSERT_GE(got.size(), 4 * 2048u);
    // The comparison counts from the end because the damage may change how many frames come out. A
    // frame's output also contains the overlap of the frame before, so it matches only after two
    // undamaged frames in a row.
    EXPECT_TRUE(std::equal(got.end() - 2048, got.end(), reference.pcm.begin()));
}

TEST(CSDStreaming, WaitsForTheLowWaterMarkAndRefusesAnEmptyRing) {
    CSDEncoderSettings s;
    s.streamSync = true;
    CSDEncodedSound sound = encodeTone(4 * 1024, 1, s);
    std::vector<uint8_t> stream;
    for (const auto& f : sound.frames)
        stream.insert(stream.end(), f.begin(), f.end());
    // lowWater counts units of 4 bytes, so the mark of 100 is 400 bytes. The first call's 300
    // bytes stay below it, and a total above 500 takes the second call past it.
    ASSERT_GT(stream.size(), 500u);

    Decoder d(22050, 1, CSD_FLAG_STREAM);
    CSDDecodeOptions o{};
    o.options = CSD_OPT_NO_CONCEALMENT;
    o.ringUnit = 8192;
    o.lowWater = 100;
    // The 0xEE fill ensures that a zero found in out[0] was written by the call.
    std::vector<uint8_t> out(8 * 2048, 0xEE);
    CSDDecodeStatus status{};
    uint32_t n = uint32_t(out.size());
    ASSERT_EQ(CSDDecoderDecode(d.handle, 1, stream.data(), 300, out.data(), &n, &o, &status),
              CSD_OK);
    EXPECT_EQ(n, 2u); // waiting: silence
    EXPECT_EQ(out[0], 0);
    n = uint32_t(out.size());
    ASSERT_EQ(CSDDecoderDecode(d.handle, 1, stream.data() + 300, uint32_t(stream.size() - 300),
                               out.data(), &n, &o, &status),
              CSD_OK);
    EXPECT_GE(n, 2048u);
    EXPECT_EQ(n % 2048, 0u);

    Decoder empty(22050, 1, CSD_FLAG_STREAM);
    o.ringUnit = 0;
    n = uint32_t(out.size());
    EXPECT_EQ(CSDDecoderDecode(empty.handle, 1, stream.data(), 100, out.data(), &n, &o, &status),
              CSD_ERR_BAD_PARAMETER);
}

TEST(CSDConcealment, DelayZeroOutputsTheFirstFrameFourthAndRepairsLosses) {
    CSDEncodedSound sound = encodeTone(6 * 1024, 2);
    Decoder plain(22050, 2), concealed(22050, 2);
    ASSERT_EQ(plain.decode(sound.frames[0]), CSD_OK);
    // Options of 0 select delay 0, where output trails input by three frames: calls 0 to 2 give
    // silence and call 3 gives frame 0. A stereo frame is 1024 * 2 * 2 = 4096 bytes.
    for (int call = 0; call < 4; ++call) {
        ASSERT_EQ(concealed.decode(sound.frames[size_t(call)], 0), CSD_OK);
        if (call < 3) {
            EXPECT_EQ(concealed.pcm, std::vector<uint8_t>(4096, 0)) << call;
        }
    }
    EXPECT_EQ(concealed.pcm, plain.pcm);
    // A call without input is a lost frame, repaired rather than silent.
    for (int call = 0; call < 2; ++call) {
        ASSERT_EQ(concealed.decode({}, 0), CSD_OK);
        ASSERT_EQ(concealed.pcm.size(), 4096u);
        EXPECT_NE(concealed.pcm, std::vector<uint8_t>(4096, 0)) << call;
    }
}

TEST(CSDConcealment, DelayThreeKeepsNoHistoryAndACallWithoutInputPlaysTheOverlapOut) {
    CSDEncodedSound sound = encodeTone(3 * 1024, 2);
    const uint32_t delayThree = 3 << CSD_OPT_DELAY_SHIFT;
    Decoder plain(22050, 2), d(22050, 2);
    ASSERT_EQ(plain.decode(sound.frames[0]), CSD_OK);
    ASSERT_EQ(d.decode(sound.frames[0], delayThree), CSD_OK);
    EXPECT_EQ(d.pcm, plain.pcm); // no lag
    // Without input the synthesis still runs, on silent lines: the output is
    // what an all-zero frame of the same block type gives.
    ASSERT_EQ(d.decode({}, delayThree), CSD_OK);
    EXPECT_NE(d.pcm, std::vector<uint8_t>(4096, 0));
    CSDFrame silent;
    // The silent frame takes the block type of frame 0, because the band count and the windows
    // depend on it. One section of book 0 over all bands leaves every line at zero, so only the
    // overlap of frame 0 is heard.
    silent.blockType = plain.state().blockType;
    const int bands = plain.state().layout->totalBands;
    for (auto& c : silent.channel)
        c = channelFrame(bands, 0, bands, 0, {});
    ASSERT_EQ(plain.decode(frameBytes(silent, 2)), CSD_OK);
    EXPECT_EQ(d.pcm, plain.pcm);
}

TEST(CSDConcealment, RepairsALostFrameFromItsNeighbours) {
    Decoder d(22050, 2);
    CSDState& s = d.state();
    CSDDecodeOptions o{};
    o.options = 2 << CSD_OPT_DELAY_SHIFT; // delay 2: entry 2 holds the newest frame
    s.options = &o;
    // Sets the state as a parsed frame would and runs one step, after which the state holds the
    // frame due for output. That frame is one behind the newest, since a loss can be averaged only
    // once its later neighbour has arrived.
    auto feed = [&](bool present, int type, float value) {
        s.blockType = type;
        s.groupCount = 1;
        s.groups[0] = 1;
        s.maskPresent = 0;
        for (ChannelState& c : s.channel)
            for (int i = 0; i < 1024; ++i)
                c.spectrum[i] = value;
        concealStep(s, present);
    };
    // Long, lost, long: the average of the neighbours, the side of the later one.
    feed(true, BLOCK_LONG, 10);
    // Lost frames are fed with lines of 0, so a loss left unrepaired would show as 0 below instead
    // of (10 + 30) / 2 = 20.
    feed(false, BLOCK_LONG, 0);
    feed(true, BLOCK_LONG, 30);
    EXPECT_EQ(s.blockType, BLOCK_LONG);
    EXPECT_EQ(s.channel[0].spectrum[100], 20.0f);
    EXPECT_EQ(s.channel[1].spectrum[5], 20.0f);
    // Stop, lost, long: a long block of the averaged spectra.
    feed(true, BLOCK_STOP, 40);
    feed(false, BLOCK_LONG, 0);
    feed(true, BLOCK_LONG, 60);
    EXPECT_EQ(s.blockType, BLOCK_LONG);
    EXPECT_EQ(s.channel[0].spectrum[0], 50.0f);
    // Many losses in a row: muted.
    feed(false, BLOCK_LONG, 0);
    feed(false, BLOCK_LONG, 0);
    feed(false, BLOCK_LONG, 0);
    // Because of the one-frame lag, this fourth step outputs the third loss.
    feed(false, BLOCK_LONG, 0);
    EXPECT_EQ(s.channel[0].spectrum[0], 0.0f);
}

TEST(CSDDescrambling, ScrambledFramesDecodeLikePlainOnes) {
    CSDEncodedSound sound = encodeTone(3 * 1024, 2);
    Decoder plain(22050, 2), scrambled(22050, 2, CSD_FLAG_DESCRAMBLE);
    for (auto& frame : sound.frames) {
        std::vector<uint8_t> s = frame;
        csdScramble(s.data(), uint32_t(s.size()), 0x1234);
        // Guards against a scrambler that changes nothing, with which the checks below would prove
        // nothing.
        EXPECT_NE(s, frame);
        std::vector<uint8_t> copy = frame;
        ASSERT_EQ(plain.decode(copy), CSD_OK);
        CSDDecodeOptions o{};
        o.options = CSD_OPT_NO_CONCEALMENT;
        o.scrambleKey = 0x1234;
        std::vector<uint8_t> out(4096);
        uint32_t n = 4096;
        CSDDecodeStatus status{};
        // The call is made directly because Decoder::decode sets no key and works on its own copy
        // of the bytes, which would hide that the input is rewritten.
        ASSERT_EQ(CSDDecoderDecode(scrambled.handle, 1, s.data(), uint32_t(s.size()), out.data(),
                                   &n, &o, &status),
                  CSD_OK);
        EXPECT_EQ(s, frame); // descrambled in place
        EXPECT_EQ(out, plain.pcm);
    }
}
