/*
 * Gets 16-bit samples from a WAV file, from espeak-ng or from another program, and codes them into
 * a SoundSource. Both program routes have the program write a temporary WAV file and read it back
 * with the reader used for ordinary files, so the same rate and channel limits hold for all three.
 * encode then measures lip-sync levels if asked and picks the coding. The only state kept is the
 * voice lists of checkVoice, which should run before speak, since speak does not test its voice.
 */
#include "tools/rescomp/SoundEncoder.h"

#include "tools/rescomp/ProgramRun.h"

#include "tools/csdencode/CSDEncoder.h"

#include "framework/mm/sound/UUSoundBytesUncompressFromBufferedInput.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <sstream>

namespace {

// Relative loudness at which each mouth shape starts, and the level it maps to.
struct LevelPoint {
    double loudness;
    double level;
};
// Loudness must rise strictly from point to point: levelOf takes the first segment that reaches
// the value and divides by its width.
constexpr LevelPoint kLevelCurve[] = {{0.0, 0},   {0.08, 4},  {0.22, 9},
                                      {0.45, 23}, {0.8, 128}, {1.0, 200}};

// Interpolates linearly within a segment. A loudness of 0.15 lies between 0.08 and 0.22, which
// gives 4 + 0.07 * 5 / 0.14 = 6.5 and so level 6.
uint8_t levelOf(double loudness) {
    for (size_t i = 1; i < std::size(kLevelCurve); ++i) {
        const LevelPoint& a = kLevelCurve[i - 1];
        const LevelPoint& b = kLevelCurve[i];
        if (loudness <= b.loudness) {
            double level =
                a.level + (loudness - a.loudness) * (b.level - a.level) / (b.loudness - a.loudness);
            // Rounding down keeps a value just short of a point below that point's level: 0.079
            // gives 3.95 and becomes 3, not the 4 that starts the next mouth shape.
            return static_cast<uint8_t>(std::floor(level));
        }
    }
    // Reached only by a loudness above 1.0, which lipSyncLevels does not produce because it
    // divides by the loudest step.
    return 200;
}

// The -1 marks an unsupported rate; readSound and encode both test for a negative code and turn it
// into an error.
int32_t rateCodeOf(int32_t rate) {
    switch (rate) {
    case 11025:
        return 0;
    case 22050:
        return 1;
    case 44100:
        return 2;
    default:
        return -1;
    }
}

std::string lowered(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// What espeak-ng --voices (or --voices=variant) lists, lower case: each
// voice's language, name (spaces for its underscores) and file, with the
// variants' "!v/" left off their files. Empty when espeak-ng cannot be run.
std::set<std::string> listedVoices(const char* option) {
    std::string text;
    std::set<std::string> names;
    if (ProgramRun::run({"espeak-ng", option}, ProgramRun::kDefaultSeconds, &text) !=
        ProgramRun::Outcome::Succeeded)
        return names;
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line); // the column heads
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string priority, language, ageGender, name, file;
        // A line with fewer than five fields is passed over; anything after the fifth field is
        // ignored.
        if (!(fields >> priority >> language >> ageGender >> name >> file))
            continue;
        std::replace(name.begin(), name.end(), '_', ' ');
        if (file.rfind("!v/", 0) == 0)
            file.erase(0, 3);
        // The file is entered whole and without its folder, so "gmw/en-US" can be asked for as
        // "gmw/en-us" or "en-us". With no slash, rfind returns npos, and npos + 1 wraps to 0,
        // which keeps the whole name.
        for (const std::string& n : {language, name, file, file.substr(file.rfind('/') + 1)})
            names.insert(lowered(n));
    }
    return names;
}

} // namespace

void SoundEncoder::checkVoice(const std::string& voice, const SourcePlace& place) {
    // Both lists are made once, on the first call, and kept for the life of the process;
    // initialising a static local is thread-safe. A failed run is kept as well, so later calls do
    // not try espeak-ng again.
    static const std::set<std::string> voices = listedVoices("--voices");
    static const std::set<std::string> variants = listedVoices("--voices=variant");
    if (voices.empty())
        throw ContentError(place, "cannot run espeak-ng to list its voices");
    // "en-us+f3" is split into the voice "en-us" and the variant "f3", and each half is looked up
    // in its own list. Without a plus, substr up to npos takes the whole text and no variant is
    // needed. Both halves are lowered to match the lists, so case does not count.
    size_t plus = voice.find('+');
    bool known = voices.count(lowered(voice.substr(0, plus))) &&
                 (plus == std::string::npos || variants.count(lowered(voice.substr(plus + 1))));
    if (!known)
        throw ContentError(place, "espeak-ng has no voice \"" + voice +
                                      "\" (espeak-ng --voices lists them)");
}

namespace {

// Reads the WAV file; what names the sound in messages ("the sound file x.wav").
// A file that does not read fails as unreadable, with libsndfile's reason.
SampledSound readSound(const std::string& path, const std::string& what,
                       const std::string& unreadable, const SourcePlace& place) {
    // libsndfile wants the format field zero when opening for reading, hence the empty braces.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    // No handle exists after a failed open, so the reason is asked for with a null pointer.
    if (!file)
        throw ContentError(place, unreadable + ": " + sf_strerror(nullptr));
    SampledSound sound;
    sound.rate = info.samplerate;
    sound.channels = info.channels;
    sound.samples.resize(static_cast<size_t>(info.frames) * info.channels);
    // The call counts frames, not single samples, and converts other sample formats to 16 bits.
    // One frame fills as many entries as there are channels, which is why the buffer is sized by
    // the product.
    sf_count_t read = sf_readf_short(file, sound.samples.data(), info.frames);
    // Closing comes before the checks, so that an error thrown below leaves no open handle behind.
    sf_close(file);
    if (read != info.frames)
        throw ContentError(place, what + " ends early");
    if (rateCodeOf(sound.rate) < 0)
        throw ContentError(place, what + " is at " + std::to_string(sound.rate) +
                                      " Hz; sounds are at 11025, 22050 or 44100 Hz");
    if (sound.channels != 1 && sound.channels != 2)
        throw ContentError(place, what + " has " + std::to_string(sound.channels) +
                                      " channels; sounds are mono or stereo");
    return sound;
}

} // namespace

SampledSound SoundEncoder::readWav(const std::string& path, const SourcePlace& place) {
    return readSound(path, "the sound file " + path, "cannot read the sound file " + path, place);
}

namespace {

// Gives write the path of a new temporary file, which goes however this ends, then has
// read read it; write answers what failed, or nothing.
SampledSound madeInTemporaryFile(const char* what, const SourcePlace& place,
                                 const std::function<std::string(const std::string&)>& write,
                                 const std::function<SampledSound(const std::string&)>& read) {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    // Held in an optional because the file can be made only once the temporary folder is known; it
    // stays empty if that lookup failed, and the message below then gives the folder's error
    // instead of errno.
    std::optional<ProgramRun::TemporaryFile> file;
    if (!error)
        file.emplace(folder.string(), "rescomp-sound-");
    if (!file || file->path().empty())
        throw ContentError(place,
                           std::string("cannot make a temporary file for ") + what + " in " +
                               (error ? std::string("the temporary folder: ") + error.message()
                                      : folder.string() + ": " + std::strerror(errno)));
    if (std::string failure = write(file->path()); !failure.empty())
        throw ContentError(place, failure);
    // The samples are read into memory before the return destroys the temporary file, so the
    // caller never depends on the path.
    return read(file->path());
}

} // namespace

SampledSound SoundEncoder::speak(const std::string& text, const std::string& voice,
                                 const SourcePlace& place) {
    return madeInTemporaryFile(
        "speech", place,
        [&](const std::string& path) {
            // The "--" ends the options, so a text that begins with a dash is spoken and not taken
            // for an option.
            return ProgramRun::run({"espeak-ng", "-v", voice, "-w", path, "--", text},
                                   ProgramRun::kDefaultSeconds) == ProgramRun::Outcome::Succeeded
                       ? std::string()
                       : "espeak-ng could not speak \"" + text + "\"";
        },
        [&](const std::string& path) { return readWav(path, place); });
}

SampledSound SoundEncoder::make(const std::vector<std::string>& command, int seconds,
                                const SourcePlace& place) {
    // The command joined with spaces serves the messages only; the program gets its arguments as
    // separate strings.
    std::string shown;
    for (const std::string& a : command)
        shown += (shown.empty() ? "" : " ") + a;
    auto write = [&](const std::string& path) -> std::string {
        std::vector<std::string> args = command;
        args.push_back(path);
        int error = 0;
        switch (ProgramRun::run(args, seconds, nullptr, &error)) {
        case ProgramRun::Outcome::Succeeded:
            return "";
        case ProgramRun::Outcome::Failed:
            return "the program " + shown + " could not make its sound";
        case ProgramRun::Outcome::TimedOut:
            return "the program " + shown + " ran past its time limit of " +
                   std::to_string(seconds) + (seconds == 1 ? " second" : " seconds") +
                   " and was ended";
        // Leaves the switch for the message below, the only one that uses the error number filled
        // in by run.
        case ProgramRun::Outcome::NotStarted:
            break;
        }
        return "cannot run the program " + shown + ": " + std::strerror(error);
    };
    auto read = [&](const std::string& path) {
        std::error_code error;
        const std::string notWav = "the output of the program " + shown + " is not a WAV file";
        // An empty output gets its own message. If the size cannot be read, error is set and the
        // file goes on to readSound, which reports why it does not open.
        if (std::filesystem::file_size(path, error) == 0 && !error)
            throw ContentError(place, notWav + ": it is empty");
        return readSound(path, "the sound the program " + shown + " made", notWav, place);
    };
    return madeInTemporaryFile("a sound", place, write, read);
}

// Works in two passes, because each step is judged against the loudest one: the first measures the
// root mean square of every step, the second divides by the maximum and maps the result through
// levelOf.
std::vector<uint8_t> SoundEncoder::lipSyncLevels(const SampledSound& sound) {
    size_t frames = sound.samples.size() / sound.channels;
    // Frames per step: 22050 Hz gives 22050 * 40 / 1000 = 882.
    size_t step = static_cast<size_t>(sound.rate) * kLipSyncStepMs / 1000;
    // Rounds up so that a short tail gets its own step: 1000 frames at 22050 Hz make 2 steps, the
    // second of 118 frames. No frames make no steps.
    size_t steps = (frames + step - 1) / step;
    std::vector<double> rms(steps, 0.0);
    double loudest = 0;
    for (size_t s = 0; s < steps; ++s) {
        double sum = 0;
        size_t begin = s * step * sound.channels;
        size_t end = std::min(sound.samples.size(), begin + step * sound.channels);
        for (size_t i = begin; i < end; ++i)
            sum += static_cast<double>(sound.samples[i]) * sound.samples[i];
        // The divisor is the real number of samples, so a short last step is not made quieter. It
        // is not zero, because rounding up adds a step only when samples are left for it.
        rms[s] = std::sqrt(sum / static_cast<double>(end - begin));
        loudest = std::max(loudest, rms[s]);
    }
    std::vector<uint8_t> levels(steps, 0);
    // Below about -60 dB of full scale the sound counts as silence.
    if (loudest < 32.0)
        return levels;
    // The silence test has already returned for a loudest step below 32, so this cannot divide by
    // zero, and faint noise is not blown up to full mouth movement.
    for (size_t s = 0; s < steps; ++s)
        levels[s] = levelOf(rms[s] / loudest);
    return levels;
}

// Chooses greedily, sample by sample: it tries the nearest absolute codes and the nearest delta
// codes, decodes each with the game's own decoder and keeps the one with the smallest error.
std::vector<uint8_t> SoundEncoder::byteDelta(const SampledSound& sound) {
    // Codes sorted by the level (absolute codes) or the step (delta codes)
    // they stand for, so the closest of each kind is found by bisection.
    struct Code {
        int32_t amount;
        uint8_t code;
        bool operator<(const Code& other) const { return amount < other.amount; }
    };
    std::vector<Code> levels, steps;
    for (int code = 0; code < 256; ++code) {
        auto c = static_cast<uint8_t>(code);
        int16_t fromZero = UUSoundBytesUncompressFromBufferedInput::decode(c, 0);
        // A code whose result changes with the previous value is a delta code; one that gives the
        // same from 0 and from 1 is absolute. Decoding from 0 yields the amount to sort by in both
        // cases.
        bool step = UUSoundBytesUncompressFromBufferedInput::decode(c, 1) != fromZero;
        (step ? steps : levels).push_back({fromZero, c});
    }
    std::sort(levels.begin(), levels.end());
    std::sort(steps.begin(), steps.end());

    std::vector<uint8_t> codes;
    codes.reserve(sound.samples.size());
    // The last decoded value of each channel, starting at 0. Samples are interleaved, so a stereo
    // sound switches between the two entries.
    int16_t previous[2] = {0, 0};
    for (size_t i = 0; i < sound.samples.size(); ++i) {
        int channel = static_cast<int>(i % sound.channels);
        int32_t wanted = sound.samples[i];
        int32_t bestError = INT32_MAX;
        uint8_t best = 0;
        int16_t bestValue = 0;
        auto consider = [&](const std::vector<Code>& table, int32_t target) {
            auto at = std::lower_bound(table.begin(), table.end(), Code{target, 0});
            // lower_bound finds the first amount not below the target, and the entry before it may
            // be nearer, so both are tried. With amounts 10 and 20 and a target of 13, the search
            // lands on 20, but 10 wins. At either end of the table only the one existing neighbour
            // is tried.
            for (auto it = at == table.begin() ? at : at - 1; it != table.end() && it <= at; ++it) {
                int16_t value =
                    UUSoundBytesUncompressFromBufferedInput::decode(it->code, previous[channel]);
                int32_t error = std::abs(static_cast<int32_t>(value) - wanted);
                // The strict comparison keeps the first of equal candidates, so an absolute code
                // wins a tie with a delta code.
                if (error < bestError) {
                    bestError = error;
                    best = it->code;
                    bestValue = value;
                }
            }
        };
        consider(levels, wanted);
        consider(steps, wanted - previous[channel]);
        codes.push_back(best);
        // Keeps the decoded value, not the wanted one, because that is what the decoder will have;
        // otherwise the errors of successive deltas would add up.
        previous[channel] = bestValue;
    }
    return codes;
}

void SoundEncoder::compress(const SampledSound& sound, SoundSource& out) {
    csd::CSDEncoderSettings settings;
    settings.sampleRate = sound.rate;
    settings.channels = sound.channels;
    // The encoder is given the count of frames per channel, not the total number of samples.
    csd::CSDEncodedSound encoded =
        csd::csdEncode(sound.samples.data(), sound.samples.size() / sound.channels, settings);
    // Sizes and bytes are appended in the same order, so the size table is what divides data into
    // frames again. out should come in with both empty, as encode passes it.
    for (const std::vector<uint8_t>& frame : encoded.frames) {
        out.frameSizes.push_back(static_cast<uint16_t>(frame.size()));
        out.data.insert(out.data.end(), frame.begin(), frame.end());
    }
    out.decodedSize = static_cast<uint32_t>(encoded.decodedBytes());
}

SoundSource SoundEncoder::encode(const SampledSound& sound, uint8_t coding, bool lipSync,
                                 const std::string& name, const SourcePlace& place) {
    SoundSource out;
    out.name = name;
    // Tested again here because a SampledSound need not come from readSound.
    int32_t code = rateCodeOf(sound.rate);
    if (code < 0)
        throw ContentError(place, "sounds are at 11025, 22050 or 44100 Hz");
    out.rateCode = static_cast<uint8_t>(code);
    out.sixteenBit = true;
    out.stereo = sound.channels == 2;
    out.coding = coding;
    if (lipSync)
        out.lipSync = lipSyncLevels(sound);
    // Coding 1 is byte delta and 2 is compressed; any other value stores plain PCM. The decoded
    // size of byte delta is two bytes per sample, as each one-byte code expands to 16 bits.
    if (coding == 1) {
        out.data = byteDelta(sound);
        out.decodedSize = static_cast<uint32_t>(sound.samples.size() * 2);
    } else if (coding == 2) {
        compress(sound, out);
    } else {
        for (int16_t s : sound.samples) {
            // Writes the low byte first: the sample -2 is 0xFFFE and is stored as FE, FF.
            out.data.push_back(static_cast<uint8_t>(s & 0xFF));
            out.data.push_back(static_cast<uint8_t>((static_cast<uint16_t>(s) >> 8) & 0xFF));
        }
    }
    return out;
}
