// Decoding speed: 60 s of 44100 Hz stereo made by our encoder, against a
// memcpy of the decoded PCM and against libavcodec's AAC decoder on an AAC-LC
// stream that libavcodec's own AAC encoder made from the same PCM at our
// stream's bitrate, each pair timed alternately in one loop (bench/Alternation.h).
// Prints both bitrates, both real-time factors on one core (from processor time),
// our speed relative to libavcodec's and the decode / memcpy ratio.
#include "bench/Alternation.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sounddecoder/CSDDecoder.h"
#include "tools/csdencode/CSDEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

namespace {

// Synthesises one PCM signal, encodes it with both encoders and times complete decodes of the two
// streams. The signal and both streams are function-local statics, built on first use and then
// shared, each pulling in what it depends on: the AAC stream needs our bitrate, which needs our
// encoded sound, which needs the PCM. Each decode opens a new decoder, runs through the whole
// stream and closes it, so set-up and buffer allocation are part of the time.
constexpr int kRate = 44100;
constexpr double kSeconds = 60.0;

// Chords with vibrato, a little noise and a click every second.
const std::vector<int16_t>& sourcePcm() {
    static const std::vector<int16_t> pcm = [] {
        const size_t frames = size_t(kRate * kSeconds);
        std::vector<int16_t> pcm(frames * 2);
        uint32_t noise = 1;
        for (size_t i = 0; i < frames; ++i) {
            const double t = double(i) / kRate;
            double v = 0;
            // The 5 Hz term swings the phase by 0.3 radians, which moves each tone's frequency by
            // at most 0.3 * 5 = 1.5 Hz either way.
            for (double hz : {220.0, 277.2, 329.6, 440.0})
                v += 3000 * std::sin(2 * M_PI * hz * t + 0.3 * std::sin(2 * M_PI * 5 * t));
            noise = noise * 1664525u + 1013904223u;
            v += double(int32_t(noise >> 16) - 32768) * 0.02;
            // The click fills the first 200 frames of each second, about 4.5 ms, and has decayed
            // from 8000 to about 55 at its last frame, so cutting it off there leaves no large
            // step.
            if (i % kRate < 200)
                v += 8000 * std::exp(-double(i % kRate) / 40.0);
            // The sum stays within 16 bits: four tones of 3000, a click of 8000 and noise of at
            // most 656 reach 20656 at the most. Louder parts would need a clamp before this cast.
            pcm[2 * i] = int16_t(v);
            pcm[2 * i + 1] = int16_t(0.8 * v);
        }
        return pcm;
    }();
    return pcm;
}

const csd::CSDEncodedSound& sound() {
    static const csd::CSDEncodedSound encoded = [] {
        csd::CSDEncoderSettings s;
        s.sampleRate = kRate;
        s.channels = 2;
        return csd::csdEncode(sourcePcm().data(), sourcePcm().size() / 2, s);
    }();
    return encoded;
}

double bitsPerSecond(size_t bytes) {
    // Averaged over the nominal length of the signal: 960000 bytes would be 128000 bits a second.
    return double(bytes) * 8 / kSeconds;
}

double ourBitrate() {
    size_t bytes = 0;
    for (const std::vector<uint8_t>& frame : sound().frames)
        bytes += frame.size();
    return bitsPerSecond(bytes);
}

// The same PCM as an AAC-LC stream from libavcodec's AAC encoder at our bitrate.
struct AacStream {
    std::vector<std::vector<uint8_t>> packets;
    std::vector<uint8_t> configuration; // the decoder's AudioSpecificConfig
    size_t bytes = 0;
};

// Sends one frame, or null to drain the encoder, and takes whatever packets are ready. The encoder
// may hold input back, so a call can yield no packet or several. The bytes are copied because the
// packet is reused.
void collectPackets(AVCodecContext* encoder, AVFrame* frame, AacStream& stream) {
    avcodec_send_frame(encoder, frame);
    AVPacket* packet = av_packet_alloc();
    while (avcodec_receive_packet(encoder, packet) == 0) {
        stream.packets.emplace_back(packet->data, packet->data + packet->size);
        stream.bytes += size_t(packet->size);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
}

const AacStream& aacStream() {
    static const AacStream stream = [] {
        av_log_set_level(AV_LOG_ERROR);
        AacStream s;
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        AVCodecContext* encoder = avcodec_alloc_context3(codec);
        encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
        encoder->sample_rate = kRate;
        av_channel_layout_default(&encoder->ch_layout, 2);
        encoder->bit_rate = int64_t(ourBitrate());
        encoder->profile = FF_PROFILE_AAC_LOW;
        encoder->thread_count = 1;
        if (avcodec_open2(encoder, codec, nullptr) < 0) {
            std::fprintf(stderr, "libavcodec's AAC encoder does not open\n");
            std::exit(1);
        }
        // The encoder fills extradata as it opens and frees it with its context, so the decoder's
        // copy is taken here.
        s.configuration.assign(encoder->extradata, encoder->extradata + encoder->extradata_size);
        const std::vector<int16_t>& pcm = sourcePcm();
        const size_t frames = pcm.size() / 2;
        AVFrame* frame = av_frame_alloc();
        frame->format = AV_SAMPLE_FMT_FLTP;
        frame->sample_rate = kRate;
        av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
        // Only the last frame may be shorter than frame_size. With AAC-LC's 1024 samples, the
        // 2646000 samples per channel make 2583 full frames and one of 1008.
        for (size_t at = 0; at < frames; at += size_t(encoder->frame_size)) {
            frame->nb_samples = int(std::min<size_t>(size_t(encoder->frame_size), frames - at));
            av_frame_get_buffer(frame, 0);
            for (int c = 0; c < 2; ++c) {
                // The planar float format has one plane per channel, so the interleaved samples
                // are separated here and scaled to between -1 and 1.
                auto* samples = reinterpret_cast<float*>(frame->data[c]);
                for (int i = 0; i < frame->nb_samples; ++i)
                    samples[i] = float(pcm[2 * (at + size_t(i)) + size_t(c)]) / 32768.0f;
            }
            collectPackets(encoder, frame, s);
            // Gives up our reference to the buffer, which the encoder may still hold, and resets
            // the frame's fields. Format, rate and layout must therefore be set again before the
            // next av_frame_get_buffer.
            av_frame_unref(frame);
            frame->format = AV_SAMPLE_FMT_FLTP;
            frame->sample_rate = kRate;
            av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
        }
        collectPackets(encoder, nullptr, s);
        av_frame_free(&frame);
        avcodec_free_context(&encoder);
        return s;
    }();
    return stream;
}

// Decodes the whole AAC stream on one thread; returns the samples decoded per channel.
size_t decodeAac() {
    const AacStream& s = aacStream();
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_AAC);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    // The benchmark reads the calling thread's processor time, so work done on other decoder
    // threads would go uncounted.
    decoder->thread_count = 1;
    decoder->sample_rate = kRate;
    av_channel_layout_default(&decoder->ch_layout, 2);
    // libavcodec requires extradata from its own allocator with zeroed padding behind it;
    // avcodec_free_context releases it.
    decoder->extradata =
        static_cast<uint8_t*>(av_mallocz(s.configuration.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    std::memcpy(decoder->extradata, s.configuration.data(), s.configuration.size());
    decoder->extradata_size = int(s.configuration.size());
    avcodec_open2(decoder, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::vector<uint8_t> padded;
    size_t samples = 0;
    for (const std::vector<uint8_t>& data : s.packets) {
        // The decoder may read past the end of a packet, so each is copied in front of zeroed
        // padding. The packet only points at this buffer, which stays owned by the vector.
        padded.assign(data.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        std::memcpy(padded.data(), data.data(), data.size());
        packet->data = padded.data();
        packet->size = int(data.size());
        avcodec_send_packet(decoder, packet);
        while (avcodec_receive_frame(decoder, frame) == 0)
            samples += size_t(frame->nb_samples);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    return samples;
}

std::vector<uint8_t> decodeAll() {
    const csd::CSDEncodedSound& s = sound();
    CSDOpenInfo info{};
    info.channels = 2;
    info.sampleRate = kRate;
    CSDDecoderState* decoder = nullptr;
    CSDDecoderOpen(&decoder, &info);
    // Frame f has the 4096 bytes from f * 4096 to itself; whatever the decoder leaves unwritten
    // there stays zero.
    std::vector<uint8_t> pcm(s.frames.size() * 4096);
    CSDDecodeOptions options{};
    options.options = CSD_OPT_NO_CONCEALMENT;
    CSDDecodeStatus status{};
    std::vector<uint8_t> frame;
    for (size_t f = 0; f < s.frames.size(); ++f) {
        // Decoding from a copy keeps the shared encoded sound unchanged for the next run.
        frame = s.frames[f];
        // Passed by address, so it is set to the slot's full size again for each frame.
        uint32_t bytes = 4096;
        CSDDecoderDecode(decoder, 1, frame.data(), uint32_t(frame.size()), pcm.data() + f * 4096,
                         &bytes, &options, &status);
    }
    CSDDecoderClose(decoder);
    return pcm;
}

} // namespace

int main() {
    // Both streams are built before any timing, so that no encoding falls into a measured batch.
    sound();
    aacStream();
    ByteCopy copyPcm(decodeAll().size());
    // The operations are named variables because add() keeps references to them until run() has
    // finished.
    auto decode = [] { benchmark::DoNotOptimize(decodeAll().data()); };
    auto avcodec = [] { benchmark::DoNotOptimize(decodeAac()); };
    Alternations alternations;
    alternations.add(decode, avcodec);
    alternations.add(decode, copyPcm);
    const std::vector<Alternation> pairs = alternations.run();
    // Results come in the order of the add() calls.
    const Alternation& aac = pairs[0];
    const Alternation& memcpyOfPcm = pairs[1];
    std::printf("bitrates: ours %.1f kbit/s, libavcodec AAC-LC %.1f kbit/s\n", ourBitrate() / 1e3,
                bitsPerSecond(aacStream().bytes) / 1e3);
    std::printf("processor time a decode, the median of the seven fastest of %d rounds alternating "
                "with the anchor:\n",
                aac.rounds);
    printTime("ours, 60 s of 44100 Hz stereo", aac.ours);
    printTime("libavcodec AAC", aac.anchor);
    std::printf(
        "real-time factor, ours: %.0f x; libavcodec AAC: %.0f x (%zu samples per channel)\n",
        kSeconds / aac.ours, kSeconds / aac.anchor, decodeAac());
    // The ratio is our time over the anchor's, so its inverse is speed: 0.8 prints as 1.25. As a
    // median of per-round ratios it need not equal the quotient of the two times printed above.
    std::printf("our speed relative to libavcodec's AAC decoder: %.2f (median of the seven fastest "
                "of %d rounds; goal "
                ">= 1.0)\n",
                1 / aac.ratio, aac.rounds);
    std::printf(
        "decode / memcpy of the decoded PCM: %.0f (median of the seven fastest of %d rounds)\n",
        memcpyOfPcm.ratio, memcpyOfPcm.rounds);
    // The goal is only printed; missing it does not change the exit code.
    return 0;
}
