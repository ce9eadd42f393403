// Turns sampled sound into what a sound resource stores: WAV files read
// through libsndfile (11025, 22050 or 44100 Hz, mono or stereo, kept as
// 16-bit), speech made by the espeak-ng program, sounds made by a program
// of the content's own (the music), lip-sync levels measured from the
// loudness of each 40 ms, and PCM, byte-delta or compressed coding.
// Any thread.
#pragma once

#include "tools/rescomp/ContentBundle.h"

#include "framework/mm/writer/SoundFileWriter.h"

#include <cstdint>
#include <vector>

struct SampledSound {
    int32_t rate = 22050;
    int32_t channels = 1;
    std::vector<int16_t> samples; // interleaved
};

class SoundEncoder {
  public:
    static constexpr int32_t kLipSyncStepMs = 40;

    static SampledSound readWav(const std::string& path, const SourcePlace& place);
    // Runs espeak-ng (no shell) and reads what it wrote.
    static SampledSound speak(const std::string& text, const std::string& voice,
                              const SourcePlace& place);
    // Runs the program (a path, never looked up on the PATH) and its arguments, no shell,
    // with the path of a temporary WAV file added last, and reads what it wrote there. The
    // program and all it started are ended when it ends or after that many seconds.
    static SampledSound make(const std::vector<std::string>& command, int seconds,
                             const SourcePlace& place);
    // Fails unless espeak-ng lists the voice ("en-us", "gmw/en-US", or either
    // with a variant, "en-us+f3"): espeak-ng speaks an unknown variant with
    // its default voice and reports success.
    static void checkVoice(const std::string& voice, const SourcePlace& place);

    // One level per 40 ms: the loudness of the step relative to the loudest
    // step, mapped so that silence rests the mouth and speech reaches every
    // mouth shape (levels below 4, 4 to 8, 9 to 22, 23 to 127, 128 and up).
    static std::vector<uint8_t> lipSyncLevels(const SampledSound& sound);
    // The byte-delta codes whose decoding follows the samples most closely.
    static std::vector<uint8_t> byteDelta(const SampledSound& sound);

    // Compressed frames of 1024 samples per channel, with their size table.
    static void compress(const SampledSound& sound, SoundSource& out);

    static SoundSource encode(const SampledSound& sound, uint8_t coding, bool lipSync,
                              const std::string& name, const SourcePlace& place);
};
