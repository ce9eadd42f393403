/*
 * Turns interleaved PCM into coded frames. csdEncode lays the samples out per channel with one
 * frame of silence in front, settles a block type for each frame, then has SoundCoder code the
 * frames one by one. Coding a frame means a forward transform, optional mid/side, quantising and
 * choosing codebooks per band, and writing the bits, with the last two repeated more coarsely
 * until the frame fits. The automatic choice of block types runs the same frame coder and compares
 * sizes, so a trial costs as much as a real frame. The coders keep references to the settings and
 * the signal, which must outlive them.
 */
#include "tools/csdencode/CSDEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "sounddecoder/CSDDecoderState.h"
#include "tools/csdencode/CSDCodebooks.h"
#include "tools/csdencode/CSDForwardTransform.h"
#include "tools/csdencode/CSDFrameWriter.h"

namespace csd {
namespace {

bool shortLeft(int t) {
    return t >= BLOCK_STOP;
}

bool shortRight(int t) {
    return t != BLOCK_LONG && t != BLOCK_STOP;
}

// Cost in bits of coding values[from, to) with a book; -1 when it cannot.
long bandCost(int book, const int64_t* q, int count) {
    const CSDCodebooks& books = CSDCodebooks::instance();
    long bits = 0;
    // Books 1 to 8 code four values at a time and the others two, so count must be a multiple of 4
    // here.
    if (book <= 8) {
        for (int i = 0; i < count; i += 4) {
            int v[4];
            for (int k = 0; k < 4; ++k) {
                if (std::llabs(q[i + k]) > CSDCodebooks::range(book))
                    return -1;
                v[k] = int(q[i + k]);
            }
            CSDCode c = books.code(book, CSDCodebooks::quadLeaf(v));
            // A quad can be within range and still have no leaf in the tree; length 0 marks that,
            // and the book is then unusable for the band.
            if (!c.length)
                return -1;
            bits += c.length;
        }
        return bits;
    }
    for (int i = 0; i < count; i += 2) {
        int v[2];
        for (int k = 0; k < 2; ++k) {
            const int64_t m = std::llabs(q[i + k]);
            if (m > CSDCodebooks::range(book) && book != 15)
                return -1;
            // In book 15 a magnitude of 16 or more is looked up as 16, with the sign kept in the
            // leaf, and its real size is paid for as extra bits below.
            v[k] = int(std::clamp<int64_t>(q[i + k], -16, 16));
            if (m >= 16) {
                // n is the position of the magnitude's top bit: 16 to 31 gives n = 4 and 5 extra
                // bits, while 100 lies between 64 and 128, giving n = 6 and 9 extra bits.
                int n = 4;
                while (n < 31 && m >= (int64_t(1) << (n + 1)))
                    ++n;
                bits += 2 * n - 3;
            }
        }
        bits += books.code(book, CSDCodebooks::pairLeaf(v[0], v[1])).length;
    }
    return bits;
}

// Makes every four-value group's sum even by moving the value whose rounding
// costs least to its other neighbour, within the magnitude limit.
void evenSums(int64_t* q, const double* exact, int count, int limit) {
    for (int i = 0; i < count; i += 4) {
        // Moving one value by 1 in either direction flips the parity of the sum, so a single move
        // is enough. The test holds for negative sums too.
        if (((q[i] + q[i + 1] + q[i + 2] + q[i + 3]) & 1) == 0)
            continue;
        int best = -1;
        int64_t bestValue = 0;
        double bestCost = 1e300;
        for (int k = i; k < i + 4; ++k)
            for (int64_t d : {-1, 1}) {
                const int64_t v = q[k] + d;
                if (std::llabs(v) > limit)
                    continue;
                // The cost is the growth in rounding error: an exact 1.4 rounded to 1 is off by
                // 0.4, and moved to 2 it is off by 0.6, a cost of 0.2.
                const double cost =
                    std::fabs(double(v) - exact[k]) - std::fabs(double(q[k]) - exact[k]);
                if (cost < bestCost) {
                    bestCost = cost;
                    best = k;
                    bestValue = v;
                }
            }
        // No move is found only if all four values are at least 2 beyond the limit, and bandCost
        // then rejects the book anyway.
        if (best >= 0)
            q[best] = bestValue;
    }
}

// Keeps no state between calls, so the same lines can be coded again with a larger `coarser`
// without traces of the attempt before.
class FrameEncoder {
  public:
    FrameEncoder(const CSDEncoderSettings& settings, bool wide)
        : settings_(settings), wide_(wide) {}

    // Quantises and codes one channel's lines into c, `coarser` gain steps
    // above what the quality asks for.
    void codeChannel(const BandLayout& layout, const std::vector<int>& groups, const float* lines,
                     CSDChannelFrame& c, int coarser) const;

  private:
    int scaleFor(double peak) const;
    const CSDEncoderSettings& settings_;
    bool wide_;
};

// Returns the first gain that brings the peak down to the target magnitude, or the last gain if
// none is large enough. The decoded size is magnitude^1.5 times the gain, so a peak of 11758 with
// a target of 24 needs a gain of about 100. The search relies on gains rising with the index.
int FrameEncoder::scaleFor(double peak) const {
    const CSDTables& t = csdTables();
    const double target = settings_.forcedBook
                              ? std::max(1, CSDCodebooks::range(settings_.forcedBook))
                              : settings_.quality;
    const double wanted = peak / std::pow(target, 1.5);
    int s = 0;
    while (s + 1 < t.gainCount && t.gains[s] < wanted)
        ++s;
    return s;
}

// Works in two passes. The first goes group by group and fixes scale factors and rounded values;
// the second goes band by band over all windows and picks books, which may still shift values by 1
// to make sums even.
void FrameEncoder::codeChannel(const BandLayout& layout, const std::vector<int>& groups,
                               const float* lines, CSDChannelFrame& c, int coarser) const {
    const CSDTables& t = csdTables();
    const int bands = layout.bandsPerWindow;
    // The caller reuses c while it retries a frame, so everything from the last attempt has to be
    // reset.
    c.values.assign(kFrameLines, 0);
    c.scaleFactors.assign(size_t(layout.totalBands), 0);
    // 0 means the band is not coded, and -1 that it has nonzero values and still needs a book.
    std::vector<int> book(size_t(layout.totalBands), 0);
    std::vector<double> exact(kFrameLines, 0.0);
    double loudest = 0;
    for (int i = 0; i < kFrameLines; ++i)
        loudest = std::max(loudest, double(std::fabs(lines[i])));
    // A higher index is a coarser gain, so this is the finest step a quiet band may use: with the
    // loudest line at index 40 and a dynamicRange of 8, no band starts below 32.
    const int floorScale = settings_.forcedBook ? 0 : scaleFor(loudest) - settings_.dynamicRange;
    bool first = true;
    int previous = 0;
    int w0 = 0;
    // Each entry of groups is the window just past the group's end, so a group covers w0 up to but
    // not including w1.
    for (int w1 : groups) {
        for (int b = 0; b < bands; ++b) {
            const int from = b == 0 ? 0 : layout.edges[b - 1], to = layout.edges[b];
            double peak = 0;
            for (int w = w0; w < w1; ++w)
                for (int i = from; i < to; ++i)
                    peak = std::max(peak, double(std::fabs(lines[w * layout.linesPerWindow + i])));
            // A silent band keeps book 0 and zero values, and takes no part in the chain of scale
            // factor differences.
            if (peak < 1e-3)
                continue;
            int s =
                std::min(std::max(scaleFor(peak), floorScale) + coarser, csdTables().gainCount - 1);
            // Scale factors are coded as differences stored with 60 added, so a step of more than
            // 60 has no code. Where this holds back a rise, the gain is finer than asked for and
            // the magnitudes come out larger than the target.
            if (!first)
                s = std::clamp(s, previous - 60, previous + 60);
            bool any = false;
            for (int w = w0; w < w1; ++w) {
                const int base = w * layout.linesPerWindow;
                for (int i = base + from; i < base + to; ++i) {
                    // Inverse of the decoder's power law: a line of 800 with a gain of 100 gives
                    // 8^(2/3) = 4. The unrounded value is kept because evenSums weighs its moves
                    // against it.
                    const double r = std::pow(std::fabs(lines[i]) / double(t.gains[s]), 2.0 / 3.0);
                    exact[size_t(i)] = lines[i] < 0 ? -r : r;
                    int64_t m = int64_t(std::lround(r));
                    // Book 15 is exempt from the clamp because its escapes reach past its direct
                    // range.
                    if (settings_.forcedBook && settings_.forcedBook != 15)
                        m = std::min<int64_t>(m, CSDCodebooks::range(settings_.forcedBook));
                    c.values[size_t(i)] = lines[i] < 0 ? -m : m;
                    any = any || m != 0;
                }
            }
            // If the whole group rounds to 0, `previous` must stay as it was, since this band's
            // scale factor is not used.
            if (!any)
                continue;
            first = false;
            previous = s;
            // Windows of a group share the scale factor, but each has its own book: a window with
            // nothing but zeros in this band stays at book 0.
            for (int w = w0; w < w1; ++w) {
                c.scaleFactors[size_t(w * bands + b)] = s;
                const int64_t* q = c.values.data() + w * layout.linesPerWindow;
                bool nonzero = false;
                for (int i = from; i < to; ++i)
                    nonzero = nonzero || q[i] != 0;
                if (nonzero)
                    book[size_t(w * bands + b)] = -1; // chosen below
            }
        }
        w0 = w1;
    }
    // Books per band of each window, then sections of equal books.
    for (int band = 0; band < layout.totalBands; ++band) {
        if (book[size_t(band)] == 0)
            continue;
        const int w = band / bands, b = band % bands;
        const int from = w * layout.linesPerWindow + (b == 0 ? 0 : layout.edges[b - 1]);
        const int count = layout.edges[b] - (b == 0 ? 0 : layout.edges[b - 1]);
        int64_t* q = c.values.data() + from;
        long bestBits = -1;
        int best = 15;
        std::vector<int64_t> bestValues;
        const int lo = settings_.forcedBook ? settings_.forcedBook : 1;
        const int hi = settings_.forcedBook ? settings_.forcedBook : 15;
        for (int k = lo; k <= hi; ++k) {
            // Every book starts from the plainly rounded values, because evenSums changes its copy
            // and one book's moves must not reach the next.
            std::vector<int64_t> trial(q, q + count);
            if (k <= 8)
                evenSums(trial.data(), exact.data() + from, count, CSDCodebooks::range(k));
            const long bits = bandCost(k, trial.data(), count);
            // The strict comparison gives a tie to the lower book. Without a forced book there is
            // always a result, since book 15 accepts any values.
            if (bits >= 0 && (bestBits < 0 || bits < bestBits)) {
                bestBits = bits;
                best = k;
                bestValues = trial;
            }
        }
        if (bestBits < 0) { // a forced book that cannot code the band
            best = 15;
            bestValues.assign(q, q + count);
        }
        std::copy(bestValues.begin(), bestValues.end(), q);
        book[size_t(band)] = best;
    }
    // Runs of equal books become {book, length} pairs over all bands in order, uncoded ones
    // included, so the lengths add up to totalBands.
    c.sections.clear();
    for (int band = 0; band < layout.totalBands; ++band) {
        if (!c.sections.empty() && c.sections.back().first == book[size_t(band)])
            ++c.sections.back().second;
        else
            c.sections.push_back({book[size_t(band)], 1});
    }
}

} // namespace

size_t CSDEncodedSound::decodedBytes() const {
    return frames.size() * size_t(kFrameLines) * 2 * size_t(channels);
}

// The first pass gives a long block a short right side where the next block needs one, the second
// a short left side where the block before ends short. Wanting {no, yes, no} gives START, SHORT,
// STOP; in {yes, no, yes} the middle block becomes START, then LONG_SHORT_OVERLAP.
std::vector<int> csdChooseBlockTypes(const std::vector<bool>& wantShort) {
    std::vector<int> t(wantShort.size());
    for (size_t f = 0; f < t.size(); ++f)
        t[f] = wantShort[f] ? BLOCK_SHORT : BLOCK_LONG;
    for (size_t f = 1; f < t.size(); ++f)
        if (shortLeft(t[f]) && !shortRight(t[f - 1]))
            t[f - 1] = t[f - 1] == BLOCK_LONG ? BLOCK_START : BLOCK_LONG_SHORT_OVERLAP;
    for (size_t f = 1; f < t.size(); ++f)
        if (!shortLeft(t[f]) && shortRight(t[f - 1]))
            t[f] = t[f] == BLOCK_LONG ? BLOCK_STOP : BLOCK_LONG_SHORT_OVERLAP;
    return t;
}

// Runs the decoder's own routine with its last flag set, so both directions share one key
// sequence.
void csdScramble(uint8_t* data, uint32_t length, uint16_t key) {
    descramble(data, length, key, true);
}

namespace {

// Codes the frames of one sound: each frame's lines by block type, mid/side
// where the channels are alike, quantised until the frame fits.
class SoundCoder {
  public:
    // The second long window serves rates up to 32000, except 32000 in stereo. writer_ and coder_
    // are built from wide_, so wide_ must stay declared before them.
    SoundCoder(const CSDEncoderSettings& settings, const std::vector<std::vector<float>>& signal)
        : settings_(settings), signal_(signal), wide_(settings.sampleRate > 40000),
          secondWindow_(!(settings.sampleRate > 32000 ||
                          (settings.sampleRate == 32000 && settings.channels == 2))),
          writer_({settings.channels, wide_, settings.prediction}), coder_(settings, wide_) {}

    std::vector<uint8_t> frame(size_t f, int blockType) const;

  private:
    void midSide(const BandLayout& layout, const std::vector<int>& groups, CSDFrame& frame,
                 std::vector<std::vector<float>>& lines) const;

    const CSDEncoderSettings& settings_;
    const std::vector<std::vector<float>>& signal_;
    bool wide_;
    bool secondWindow_;
    CSDFrameWriter writer_;
    FrameEncoder coder_;
};

std::vector<uint8_t> SoundCoder::frame(size_t f, int blockType) const {
    const int channels = settings_.channels;
    std::vector<std::vector<float>> lines(static_cast<size_t>(channels),
                                          std::vector<float>(kFrameLines));
    CSDFrame frame;
    frame.blockType = blockType;
    frame.groupingBits = settings_.groupingBits & 0x7F;
    const BandLayout& layout = csdTables().layouts[wide_][layoutOfBlockType(frame.blockType)];
    const std::vector<int> groups = csdGroups(frame.blockType, frame.groupingBits);
    // Frame f sees 2048 samples from f * 1024 on, so neighbouring frames overlap by half; the
    // signal needs one block more than there are frames.
    for (int ch = 0; ch < channels; ++ch)
        csdForwardTransform(signal_[size_t(ch)].data() + f * kFrameLines, frame.blockType,
                            secondWindow_, wide_, lines[size_t(ch)].data());
    if (channels == 2 && settings_.midSide)
        midSide(layout, groups, frame, lines);
    // Coarser steps until the frame fits the size a sound file allows.
    std::vector<uint8_t> bytes;
    // Only quantising and writing are repeated; lines must not change here, as mid/side has
    // already been applied to them. After coarser = 96 the frame is returned even if it is still
    // too large.
    for (int coarser = 0;; coarser += 2) {
        for (int ch = 0; ch < channels; ++ch)
            coder_.codeChannel(layout, groups, lines[size_t(ch)].data(), frame.channel[ch],
                               coarser);
        CSDBitWriter bits;
        writer_.write(frame, bits);
        bytes = bits.bytes();
        if (bytes.size() <= settings_.maxFrameBytes || coarser >= 96)
            return bytes;
    }
}

// Mid/side where the channels are alike: the second channel codes (L + R) / 2,
// the first (R - L) / 2.
void SoundCoder::midSide(const BandLayout& layout, const std::vector<int>& groups, CSDFrame& frame,
                         std::vector<std::vector<float>>& lines) const {
    frame.mask.assign(groups.size() * size_t(layout.bandsPerWindow), 0);
    int w0 = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        for (int b = 0; b < layout.bandsPerWindow; ++b) {
            const int from = b == 0 ? 0 : layout.edges[b - 1], to = layout.edges[b];
            double side = 0, mid = 0;
            for (int w = w0; w < groups[g]; ++w)
                for (int i = w * layout.linesPerWindow + from; i < w * layout.linesPerWindow + to;
                     ++i) {
                    const double l = lines[0][size_t(i)], r = lines[1][size_t(i)];
                    side += (r - l) * (r - l);
                    mid += (r + l) * (r + l);
                }
            // Mid/side needs at most a quarter as much difference energy as sum energy: l = 100, r
            // = 80 gives 400 against 32400 and passes, while r = 30 gives 4900 against 16900 and
            // does not.
            if (mid <= 0 || side > 0.25 * mid)
                continue;
            frame.mask[g * size_t(layout.bandsPerWindow) + size_t(b)] = 1;
            frame.maskPresent = true;
            for (int w = w0; w < groups[g]; ++w)
                for (int i = w * layout.linesPerWindow + from; i < w * layout.linesPerWindow + to;
                     ++i) {
                    // Both inputs are read before either is overwritten: l = 100, r = 80 become 90
                    // in the second channel and -10 in the first, from which sum and difference
                    // give back 80 and 100.
                    const float l = lines[0][size_t(i)], r = lines[1][size_t(i)];
                    lines[1][size_t(i)] = (l + r) * 0.5f;
                    lines[0][size_t(i)] = (r - l) * 0.5f;
                }
        }
        w0 = groups[g];
    }
}

// Frames whose signal jumps within a block's short windows.
std::vector<bool> attacks(const std::vector<std::vector<float>>& signal, size_t frameCount) {
    // Energy per 128 samples, summed over the channels; eight such blocks make up one frame step.
    std::vector<double> energy((frameCount + 1) * 8, 0.0);
    for (size_t j = 0; j < energy.size(); ++j)
        for (const std::vector<float>& channel : signal)
            for (size_t i = j * 128; i < j * 128 + 128; ++i)
                energy[j] += double(channel[i]) * channel[i];
    std::vector<bool> attack(frameCount, false);
    // Looks at the middle 1024 samples of the frame's span. An attack needs more than 30 times the
    // energy of the two blocks before it together, and more than 1e6, which 128 samples of
    // amplitude 100 just pass with 1.28e6.
    for (size_t f = 0; f < frameCount; ++f)
        for (size_t j = f * 8 + 4; j < f * 8 + 12 && j < energy.size(); ++j)
            if (j >= 2 && energy[j] > 1e6 && energy[j] > 30.0 * (energy[j - 1] + energy[j - 2]))
                attack[f] = true;
    return attack;
}

// Block types chosen by what they cost. An attack asks for a block with short
// sides; so does, at the rates the narrow wavelet tree serves (speech), a
// frame that the wavelet bank codes in clearly fewer bytes than a long block.
// Every block with short sides then takes, of the types that fit its sides,
// the one that codes it in the fewest bytes: eight short blocks, the wavelet
// or half-wavelet hybrids, or (without an attack) a long block with short
// overlaps.
std::vector<int> chooseBlockTypes(const SoundCoder& coder, const std::vector<bool>& attack,
                                  bool narrow) {
    std::vector<bool> shortSides = attack;
    // The wavelet block must come in under 90% of the long block's size: 89 bytes against 100
    // qualifies, 90 does not.
    if (narrow)
        for (size_t f = 0; f < attack.size(); ++f)
            if (!attack[f] &&
                coder.frame(f, BLOCK_WAVELET).size() * 10 < coder.frame(f, BLOCK_LONG).size() * 9)
                shortSides[f] = true;
    std::vector<int> types = csdChooseBlockTypes(shortSides);
    // START and STOP blocks have one long side and stay as they are. The candidates below are all
    // short on both sides, so swapping one for another leaves the sequence valid.
    for (size_t f = 0; f < types.size(); ++f) {
        if (types[f] != BLOCK_SHORT && types[f] != BLOCK_LONG_SHORT_OVERLAP)
            continue;
        size_t fewest = SIZE_MAX;
        for (int t : {int(BLOCK_SHORT), int(BLOCK_WAVELET), int(BLOCK_WAVELET_TRANSFORM),
                      int(BLOCK_TRANSFORM_WAVELET), int(BLOCK_LONG_SHORT_OVERLAP)}) {
            if ((t == BLOCK_SHORT && !attack[f]) || (t == BLOCK_LONG_SHORT_OVERLAP && attack[f]))
                continue;
            const size_t bytes = coder.frame(f, t).size();
            if (bytes < fewest) {
                fewest = bytes;
                types[f] = t;
            }
        }
    }
    return types;
}

} // namespace

CSDEncodedSound csdEncode(const int16_t* samples, size_t sampleFrames,
                          const CSDEncoderSettings& settings) {
    const int channels = settings.channels;
    // Rounds up to whole frames and adds one, because the last input samples are complete only
    // after the following frame's overlap: 2048 samples take 3 frames, 2049 take 4, and none still
    // take 1.
    const size_t frameCount = (sampleFrames + kFrameLines - 1) / kFrameLines + 1;

    // Each channel with the transform's delay in front and silence behind.
    std::vector<std::vector<float>> signal(
        size_t(channels), std::vector<float>((frameCount + 1) * size_t(kFrameLines), 0.0f));
    for (size_t i = 0; i < sampleFrames; ++i)
        for (int ch = 0; ch < channels; ++ch)
            signal[size_t(ch)][kFrameLines + i] = samples[i * size_t(channels) + size_t(ch)];

    const SoundCoder coder(settings, signal);
    std::vector<int> types;
    if (!settings.blockTypes.empty()) {
        // The given list repeats and is used as it stands, so the caller must see that
        // neighbouring sides match, also where the list wraps around.
        for (size_t f = 0; f < frameCount; ++f)
            types.push_back(settings.blockTypes[f % settings.blockTypes.size()]);
    } else {
        types = chooseBlockTypes(coder, attacks(signal, frameCount), settings.sampleRate <= 40000);
    }

    CSDEncodedSound sound;
    sound.channels = channels;
    sound.blockTypes = types;
    for (size_t f = 0; f < frameCount; ++f) {
        std::vector<uint8_t> bytes = coder.frame(f, types[f]);
        if (settings.streamSync) {
            // The length goes high byte first and leaves out these five bytes: 300 is stored as
            // 0x01, 0x2C.
            const size_t n = bytes.size();
            std::vector<uint8_t> framed = {0x44, 0xAD, 0x33, uint8_t(n >> 8), uint8_t(n & 0xFF)};
            framed.insert(framed.end(), bytes.begin(), bytes.end());
            bytes.swap(framed);
        }
        sound.frames.push_back(std::move(bytes));
    }
    return sound;
}

} // namespace csd
