/*
 * Builds sounds with known loudness, compiles them into a sound file and reads that file back with
 * the framework's reader to compare coding, sizes and samples. Plain sounds must return exactly,
 * delta sounds closely, and compressed ones as the frames the encoder itself gives. Speech and
 * lip-sync levels are tested directly on the encoder. The last tests use sounds made by outside
 * programs and check that neither processes nor temporary files outlive the compilation, even when
 * a signal ends it.
 */
#include "ContentFixture.h"

#include "tools/rescomp/SoundEncoder.h"

#include "tools/csdencode/CSDEncoder.h"

#include "framework/mm/sound/MMSoundResourceFile.h"
#include "framework/mm/sound/UUSoundBytesUncompressFromBufferedInput.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include <signal.h>

namespace {

// Mouth shape of a level, as the lip-sync thread chooses it.
int shapeOf(uint8_t level) {
    // Each threshold is the first level of the next shape: 3 gives shape 0, 4 gives shape 1, and
    // 128 or more falls through to 4.
    const uint8_t thresholds[] = {4, 9, 23, 128};
    for (int i = 0; i < 4; ++i)
        if (level < thresholds[i])
            return i;
    return 4;
}

// A 440 Hz tone whose amplitude (of full scale) changes every 40 ms.
SampledSound steps(const std::vector<double>& amplitudes, int32_t rate = 22050) {
    SampledSound sound;
    sound.rate = rate;
    // At 22050 Hz a step is 22050 * 40 / 1000 = 882 samples, at 11025 Hz 441.
    int32_t step = rate * 40 / 1000;
    for (size_t s = 0; s < amplitudes.size(); ++s)
        for (int32_t i = 0; i < step; ++i) {
            // Time runs from the start of the sound and not of the step, so the wave keeps its
            // phase where the amplitude changes. The peak of 30000 stays inside 16 bits for
            // amplitudes up to 1.
            double t = static_cast<double>(s * step + i) / rate;
            sound.samples.push_back(static_cast<int16_t>(
                std::lround(amplitudes[s] * 30000 * std::sin(2 * M_PI * 440 * t))));
        }
    return sound;
}

// Returns void because ASSERT_NE leaves the function by a plain return.
void writeWav(const std::string& path, const SampledSound& sound) {
    SF_INFO info{};
    info.samplerate = sound.rate;
    info.channels = sound.channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    // The count is in samples over both channels, not in frames, so the vector's size fits mono
    // and stereo alike.
    sf_write_short(file, sound.samples.data(), static_cast<sf_count_t>(sound.samples.size()));
    sf_close(file);
}

// Returns the subfile as stored, undecoded, with any lip-sync levels in front of the samples.
std::vector<uint8_t> subfileBytes(MMSoundResourceFile& file, int16_t sound) {
    std::vector<uint8_t> bytes(file.subfileSize(sound));
    file.file().seek(static_cast<int32_t>(file.subfileOffset(sound)), UU_SEEK_START, nullptr);
    file.file().read(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return bytes;
}

} // namespace

TEST_F(ContentTest, LipSyncLevelsFollowTheLoudnessOfEach40Milliseconds) {
    // The levels are compared by mouth shape, so their exact values may vary within a shape's
    // range. Full amplitude gives shape 4, 0.6 and 0.5 give 3, 0.3 gives 2, 0.12 gives 1, and 0.02
    // is quiet enough to count as rest.
    SampledSound sound = steps({0, 1.0, 0.6, 0.3, 0.12, 0.02, 0.0, 0.5});
    std::vector<uint8_t> levels = SoundEncoder::lipSyncLevels(sound);
    ASSERT_EQ(levels.size(), 8u);
    std::vector<int> shapes;
    for (uint8_t level : levels)
        shapes.push_back(shapeOf(level));
    EXPECT_EQ(shapes, (std::vector<int>{0, 4, 3, 2, 1, 0, 0, 3}));
    // A silent sound rests the mouth throughout.
    for (uint8_t level : SoundEncoder::lipSyncLevels(steps({0, 0, 0})))
        EXPECT_EQ(level, 0);
}

TEST_F(ContentTest, SoundsReadBackAsPcmOrByteDelta) {
    SampledSound tone = steps({0.2, 0.8, 0.5, 1.0});
    writeWav(folder.file("tone.wav"), tone);
    // The tone is made as mono and then declared stereo: its 2 * 441 samples become 441
    // interleaved pairs, so neighbouring samples go to different channels.
    SampledSound stereo = steps({0.5, 0.5}, 11025);
    stereo.channels = 2;
    writeWav(folder.file("stereo.wav"), stereo);
    compileInto(source("sounds.yaml", R"(collection: 6
files: {scripts: S.MMS, pictures: S.MMP, sounds: S.MMA}
sounds:
  - {name: plain, file: tone.wav, lipsync: true}
  - {name: delta, file: tone.wav, coding: delta}
  - {name: stereo, file: stereo.wav, coding: delta}
)"));
    MMSoundResourceFile file;
    ASSERT_TRUE(file.open(folder.folder("out"), "S.MMA", false, true)) << AFGetErrorCode();
    ASSERT_EQ(file.soundCount(), 3);

    EXPECT_EQ(file.getRateCode(0), 1);
    EXPECT_TRUE(file.is16Bit(0));
    EXPECT_FALSE(file.isStereo(0));
    EXPECT_EQ(file.getCoding(0), 0);
    // Four steps of 40 ms make 160 ms and one level for each step.
    ASSERT_EQ(file.getLipSyncSize(0), 4u);
    EXPECT_EQ(file.getDuration(0), 160);
    std::vector<uint8_t> plain = subfileBytes(file, 0);
    EXPECT_EQ(std::vector<uint8_t>(plain.begin(), plain.begin() + 4),
              SoundEncoder::lipSyncLevels(tone));
    // The samples follow the four level bytes, low byte first. The cast restores the sign: bytes
    // FE FF make 65534, which is -2.
    for (size_t i = 0; i < tone.samples.size(); ++i)
        ASSERT_EQ(static_cast<int16_t>(plain[4 + 2 * i] | plain[5 + 2 * i] << 8), tone.samples[i])
            << i;

    for (int16_t index : {1, 2}) {
        const SampledSound& original = index == 1 ? tone : stereo;
        SCOPED_TRACE(index);
        EXPECT_EQ(file.getCoding(index), 1);
        EXPECT_FALSE(file.hasLipSync(index));
        EXPECT_EQ(file.isStereo(index), index == 2);
        // Delta coding stores one byte for each 16-bit sample, so the decoded size is twice the
        // stored one.
        EXPECT_EQ(file.getDecodedSize(index), original.samples.size() * 2);
        std::vector<uint8_t> codes = subfileBytes(file, index);
        ASSERT_EQ(codes.size(), original.samples.size());
        // Each channel has its own previous value, starting from 0. Sharing one would add the left
        // channel's differences to the right.
        int16_t previous[2] = {0, 0};
        double error = 0;
        for (size_t i = 0; i < codes.size(); ++i) {
            int channel = static_cast<int>(i % original.channels);
            // Decoding continues from the decoded value and not from the original sample, so
            // coding errors carry forward as they do in playback.
            previous[channel] =
                UUSoundBytesUncompressFromBufferedInput::decode(codes[i], previous[channel]);
            error += std::abs(previous[channel] - original.samples[i]);
        }
        EXPECT_LT(error / codes.size(), 300.0); // within about 1% of full scale on average
    }
}

TEST_F(ContentTest, SpeechIsSpokenAtTheGamesRateAndMovesEveryMouthShape) {
    SampledSound speech =
        SoundEncoder::speak("What is seven plus five? It is twelve.", "en-us", {});
    EXPECT_EQ(speech.rate, 22050);
    EXPECT_EQ(speech.channels, 1);
    // More than 22050 samples is more than one second of speech.
    EXPECT_GT(speech.samples.size(), 22050u);
    std::set<int> shapes;
    for (uint8_t level : SoundEncoder::lipSyncLevels(speech))
        shapes.insert(shapeOf(level));
    EXPECT_EQ(shapes, (std::set<int>{0, 1, 2, 3, 4}));
}

TEST_F(ContentTest, SoundsAtOtherRatesAreRefused) {
    writeWav(folder.file("odd.wav"), steps({0.5}, 16000));
    std::string message = errorOf(
        source("odd.yaml", "collection: 6\nfiles: {scripts: S.MMS, pictures: S.MMP, sounds: "
                           "S.MMA}\nsounds:\n  - {name: odd, file: odd.wav}\n"));
    // The sound stands on the fourth line of this source, and the message has to point there.
    EXPECT_NE(message.find("odd.yaml:4: the sound file"), std::string::npos) << message;
    EXPECT_NE(message.find("16000 Hz"), std::string::npos) << message;
}

TEST_F(ContentTest, CompressedSoundsStoreTheEncodersFramesAndTheirSizes) {
    SampledSound tone = steps({0.2, 0.8, 0.5, 1.0, 0.7, 0.3});
    writeWav(folder.file("tone.wav"), tone);
    compileInto(source("packed.yaml", R"(collection: 6
files: {scripts: S.MMS, pictures: S.MMP, sounds: S.MMA}
sounds:
  - {name: packed, file: tone.wav, coding: compressed}
)"));
    MMSoundResourceFile file;
    ASSERT_TRUE(file.open(folder.folder("out"), "S.MMA", false, true)) << AFGetErrorCode();
    ASSERT_EQ(file.soundCount(), 1);
    EXPECT_EQ(file.getCoding(0), 2);

    // Default settings must give the same frames as the compiler for this comparison to hold; if
    // the compiler gets other settings, they are needed here too.
    csd::CSDEncoderSettings settings;
    csd::CSDEncodedSound encoded =
        csd::csdEncode(tone.samples.data(), tone.samples.size(), settings);
    EXPECT_EQ(file.getFrameCount(0), encoded.frames.size());
    EXPECT_EQ(file.getDecodedSize(0), encoded.decodedBytes());
    std::vector<uint8_t> frames;
    for (const std::vector<uint8_t>& frame : encoded.frames)
        frames.insert(frames.end(), frame.begin(), frame.end());
    std::vector<uint8_t> stored = subfileBytes(file, 0);
    // Guards the subtraction below, which would point before the start of the vector if the
    // subfile were shorter than its frames.
    ASSERT_GE(stored.size(), frames.size());
    // Only the end of the subfile is compared, as the frames come last in it.
    EXPECT_TRUE(std::equal(frames.begin(), frames.end(),
                           stored.end() - static_cast<std::ptrdiff_t>(frames.size())));
}

TEST_F(ContentTest, StreamedSoundsKeepTheirPreloadModeAndHeadDivisor) {
    writeWav(folder.file("tone.wav"), steps({0.5, 0.5}));
    compileInto(source("streamed.yaml", R"(collection: 6
files: {scripts: S.MMS, pictures: S.MMP, sounds: S.MMA}
sounds:
  - {name: whole, file: tone.wav, coding: compressed}
  - {name: streamed, file: tone.wav, coding: compressed, preload: 2, head_divisor: 5}
)"));
    MMSoundResourceFile file;
    ASSERT_TRUE(file.open(folder.folder("out"), "S.MMA", false, true)) << AFGetErrorCode();
    // Without a preload key the mode is 0.
    EXPECT_EQ(file.getPreloadMode(0), 0);
    EXPECT_EQ(file.getPreloadMode(1), 2);
    EXPECT_EQ(file.getHeadDivisor(1), 5);
    EXPECT_EQ(file.getCoding(1), 2);

    // This sound gives a divisor but no preload mode, so it is not streamed. The next one is
    // streamed, and its divisor of 32 must be refused for its size; there any message will do.
    std::string message =
        errorOf(source("divisor.yaml", "collection: 6\nfiles: {scripts: S.MMS, pictures: S.MMP, "
                                       "sounds: S.MMA}\nsounds:\n  - {name: d, file: tone.wav, "
                                       "head_divisor: 4}\n"));
    EXPECT_NE(message.find("a head divisor is for a streamed sound"), std::string::npos) << message;
    message = errorOf(source("range.yaml",
                             "collection: 6\nfiles: {scripts: S.MMS, pictures: S.MMP, sounds: "
                             "S.MMA}\nsounds:\n  - {name: r, file: tone.wav, preload: 1, "
                             "head_divisor: 32}\n"));
    EXPECT_NE(message, "");
}

// A sound a program of the source's makes: the program, found beside the source, gets its
// arguments and the WAV file to write; the sound is what it wrote, and the program is an
// input of the build. What the program left running is ended with it. A program that
// fails, or is missing, fails the source at its line.
TEST_F(ContentTest, AProgramOfTheSourcesMakesItsSound) {
    SampledSound tone = steps({0.2, 0.8});
    writeWav(folder.file("tone.wav"), tone);
    // The script leaves a long sleep in the background and records its process id, then copies its
    // first argument to the second, the WAV path rescomp adds. It finds its files through $0, so
    // it does not depend on the working directory.
    script("copy.sh",
           "sleep 600 & echo $! > \"$(dirname \"$0\")/pids\"; cp \"$(dirname \"$0\")/$1\" \"$2\"");
    script("fail.sh", "exit 3");
    const std::string head =
        "collection: 6\nfiles: {scripts: S.MMS, pictures: S.MMP, sounds: S.MMA}\n"
        "sounds:\n";
    const std::string made = source(
        "made.yaml", head + "  - {name: made, program: [copy.sh, tone.wav], time_limit: 30}\n");
    compileInto(made);
    // The sleep would last 600 seconds, so an empty result means it was ended and did not finish
    // by itself.
    EXPECT_TRUE(stillRunning("pids").empty());
    MMSoundResourceFile file;
    ASSERT_TRUE(file.open(folder.folder("out"), "S.MMA", false, true)) << AFGetErrorCode();
    std::vector<uint8_t> stored = subfileBytes(file, 0);
    // Without lip-sync levels the samples start at byte 0, two bytes each.
    ASSERT_EQ(stored.size(), tone.samples.size() * 2);
    for (size_t i = 0; i < tone.samples.size(); ++i)
        ASSERT_EQ(static_cast<int16_t>(stored[2 * i] | stored[2 * i + 1] << 8), tone.samples[i])
            << i;
    // Inputs are compared by canonical path, as the fixture's folder may be reached through a
    // symbolic link.
    const std::vector<std::string> inputs = BundleReader::read(made).inputs;
    EXPECT_NE(
        std::find(inputs.begin(), inputs.end(), std::filesystem::canonical(folder.file("copy.sh"))),
        inputs.end());

    // The expected messages start with "4:" because the shared head takes three lines and the
    // sound is the fourth. Adding a line to the head shifts them.
    const struct {
        const char* what;
        std::string sound;
        std::string message;
    } cases[] = {
        {"a program that fails", "{name: m, program: [fail.sh, x]}",
         "4: the program " + std::filesystem::canonical(folder.file("fail.sh")).string() +
             " x could not make its sound"},
        {"a missing program", "{name: m, program: [none.sh]}", "4: there is no file"},
        {"a program and a file", "{name: m, file: tone.wav, program: [copy.sh, tone.wav]}",
         "4: a sound has one of"},
        {"a program that is no list", "{name: m, program: copy.sh}", "4: a program is a list"},
        {"a program by a whole path elsewhere", "{name: m, program: [/bin/true]}",
         "4: the program /bin/true lies outside the source's folder"},
        {"a time limit without a program", "{name: m, file: tone.wav, time_limit: 5}",
         "4: a time limit (in seconds) is for a sound that a program makes"},
        {"a time limit of nothing", "{name: m, program: [copy.sh, tone.wav], time_limit: 0}",
         "4: 0 is outside 1 to 3600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string message = errorOf(source("broken.yaml", head + "  - " + c.sound + "\n"));
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

// Ended by a signal, rescomp ends the programs it runs and removes their files first. A
// hangup it was started ignoring (under nohup) is still ignored.
TEST_F(ContentTest, EndingRescompEndsItsSoundProgramsAndLeavesNoTemporaryFile) {
    // The process id is appended, so the file gathers the ids of the programs started by the
    // successive cases. The sleep keeps the program from finishing by itself.
    script("slow.sh", "echo $$ >> \"$(dirname \"$0\")/pids\"; sleep 600");
    // TMPDIR points to this folder, so what is counted in it belongs to rescomp and not to other
    // processes.
    folder.makeFolder("tmp");
    const std::string path =
        source("slow.yaml", "collection: 6\nfiles: {scripts: S.MMS, pictures: S.MMP, "
                            "sounds: S.MMA}\nsounds:\n  - {name: s, program: [slow.sh]}\n");
    const struct {
        int ending;
        bool hangupIgnored;
    } cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGTERM, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ending);
        SCOPED_TRACE(c.hangupIgnored ? "started ignoring SIGHUP" : "SIGHUP as it comes");
        // An ignored signal stays ignored in the program started.
        auto hangup = signal(SIGHUP, c.hangupIgnored ? SIG_IGN : SIG_DFL);
        TestProgram program =
            start({"--out", folder.file("out"), path}, {"TMPDIR=" + folder.file("tmp")});
        // The child has inherited the setting by now, so the test's own is put back. This stands
        // before the assertion, which would otherwise leave the test process ignoring SIGHUP when
        // it fails.
        signal(SIGHUP, hangup);
        ASSERT_EQ(program.error(), 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!std::filesystem::exists(folder.file("pids")) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(filesIn("tmp").size(), 1u) << "the program's file while it runs";
        if (c.hangupIgnored)
            program.signal(SIGHUP); // dropped: were it taken, rescomp would end by it first
        program.signal(c.ending);
        Run run = finish(program);
        // The run must end by the signal itself and not by an exit code, so that whoever started
        // rescomp can tell it was stopped. With SIGHUP ignored, this also shows that SIGTERM was
        // what ended it.
        EXPECT_EQ(run.signal, c.ending) << run.errors;
        EXPECT_TRUE(stillRunning("pids").empty());
        EXPECT_TRUE(filesIn("tmp").empty());
        // An interrupted run must not leave a sound file that looks like a finished one.
        EXPECT_FALSE(std::filesystem::exists(folder.file("out/S.MMA")));
    }
}
