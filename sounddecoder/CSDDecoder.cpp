// Open, decode and close: the decoder's state record and its frame driver.
#include "sounddecoder/CSDDecoder.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sounddecoder/CSDDecoderState.h"
#include "sounddecoder/CSDStreamInput.h"

// The parameter records keep the layout their callers fill in.
static_assert(offsetof(CSDOpenInfo, channels) == 2 && offsetof(CSDOpenInfo, sampleRate) == 4);
// The offset of flags is 2 + 2 + 4 + 5 x 4 = 28.
static_assert(offsetof(CSDOpenInfo, flags) == 28 && offsetof(CSDOpenInfo, frameLength) == 36);
static_assert(offsetof(CSDDecodeOptions, scrambleKey) == 20);

namespace csd {
namespace {

// Process-wide, so decoders on different threads may read it while it is being set.
std::atomic<CSDDebugHook> debugHook{nullptr};
// A negative value sets no limit, 0 refuses each allocation, and n lets n more through before
// refusing.
std::atomic<int> allocationsBeforeFailure{-1};

void stderrHook(const char* text) {
    std::fputs(text, stderr);
}

// An installed hook wins over the environment, which is looked up once, on the first call; later
// changes to the variable have no effect.
CSDDebugHook currentHook() {
    static const bool fromEnvironment = std::getenv("ZENTRIVO_CSD_DEBUG") != nullptr;
    CSDDebugHook hook = debugHook.load();
    return hook ? hook : (fromEnvironment ? stderrHook : nullptr);
}

bool validRate(uint32_t rate) {
    switch (rate) {
    case 44100:
    case 32000:
    case 22050:
    case 11025:
    case 16000:
    case 8000:
        return true;
    default:
        return false;
    }
}

// The result may be ignored, because a failure is also recorded in s.allocationFailed.
template <typename T> bool allocate(CSDState& s, T*& table, size_t count) {
    table = static_cast<T*>(allocateTable(s, count * sizeof(T)));
    return table != nullptr;
}

template <typename T> void release(CSDState& s, T*& table) {
    releaseTable(s, table);
    table = nullptr;
}

// Carries on after a failure; open checks allocationFailed once at the end. The streaming ring is
// not allocated here, though releaseTables frees it.
void allocateTables(CSDState& s) {
    for (ChannelState& c : s.channel) {
        allocate(s, c.spectrum, kFrameLines);
        allocate(s, c.time, kFrameLines);
        allocate(s, c.overlap, 512);
        allocate(s, c.predictionSide, 112);
    }
    allocate(s, s.mask, 448);
    allocate(s, s.groups, 32);
    for (ChannelState& c : s.channel) {
        allocate(s, c.sections, 2 * 113);
        allocate(s, c.bandBytes, 112);
        allocate(s, c.predictionHistory, size_t(kPredictionHistory) * kFrameLines);
        allocate(s, c.predictionCoefficients, size_t(kFrameLines) * kPredictionTaps);
    }
    for (float*& area : s.scratch)
        allocate(s, area, kFrameLines);
    allocate(s, s.accumulator, kFrameLines);
    // The spare eighth entry gets no buffers, so its pointers stay null.
    for (int e = 0; e < kHistoryEntries - 1; ++e)
        for (float*& spectrum : s.history[e].spectra)
            allocate(s, spectrum, kFrameLines);
}

// Also works on a partly allocated state: the record starts zeroed, releaseTable skips null
// pointers, and release clears each pointer it has freed.
void releaseTables(CSDState& s) {
    for (ChannelState& c : s.channel) {
        release(s, c.spectrum);
        release(s, c.time);
        release(s, c.overlap);
        release(s, c.predictionSide);
    }
    release(s, s.mask);
    release(s, s.groups);
    release(s, s.ring);
    for (ChannelState& c : s.channel) {
        release(s, c.sections);
        release(s, c.bandBytes);
        release(s, c.predictionHistory);
        release(s, c.predictionCoefficients);
    }
    for (float*& area : s.scratch)
        release(s, area);
    release(s, s.accumulator);
    for (HistoryEntry& e : s.history)
        for (float*& spectrum : e.spectra)
            release(s, spectrum);
}

// Whether no value is infinite or NaN. Adding one to the exponent bits carries into the
// sign bit only where they are all ones; without an early exit the loop vectorises.
bool allFinite(const float* v, int n) {
    // 1.0 has exponent bits 0x3F800000 and gives 0x40000000, leaving the top bit clear; infinity
    // and NaN have 0x7F800000 and give 0x80000000. A carry from one value stays in the OR.
    uint32_t carries = 0;
    for (int i = 0; i < n; ++i)
        carries |= (std::bit_cast<uint32_t>(v[i]) & 0x7F800000u) + 0x00800000u;
    return !(carries & 0x80000000u);
}

// Inverse transforms of the channels the output mode needs; false (with the
// overlaps cleared) when a value is not finite.
bool synthesise(CSDState& s) {
    ChannelState& c0 = s.channel[0];
    ChannelState& c1 = s.channel[1];
    bool finite;
    // The single channel is written to the second channel's time buffer, the same place where mode
    // 1 leaves its only transformed channel.
    if (s.outputMode == 2) {
        inverseTransform(s, s.blockType, c0.spectrum, c0.overlap, c1.time);
        finite = allFinite(c0.overlap, 512) && allFinite(c1.time, kFrameLines);
    } else {
        // Stereo and prediction work must come before the transforms, which overwrite the spectrum
        // as they work in it.
        reconstructStereo(s);
        if ((s.flags & CSD_FLAG_PREDICTION) && s.predictionPresent)
            predict(s);
        inverseTransform(s, s.blockType, c1.spectrum, c1.overlap, c1.time);
        finite = allFinite(c1.overlap, 512) && allFinite(c1.time, kFrameLines);
        if (s.outputMode == 0) {
            inverseTransform(s, s.blockType, c0.spectrum, c0.overlap, c0.time);
            finite = finite && allFinite(c0.overlap, 512) && allFinite(c0.time, kFrameLines);
        }
    }
    // The overlap feeds the next frame, so a bad value left there would spread beyond this one.
    if (!finite)
        for (ChannelState& c : s.channel)
            std::memset(c.overlap, 0, 512 * sizeof(float));
    return finite;
}

} // namespace

// Failure is sticky: allocationFailed is set here and not reset. A limit of 2 lets two calls
// succeed and refuses the third and those after it, until a new limit is set.
void* allocateTable(CSDState& s, size_t bytes) {
    int budget = allocationsBeforeFailure.load();
    void* p = nullptr;
    if (budget != 0) {
        if (budget > 0)
            allocationsBeforeFailure.store(budget - 1);
        p = std::calloc(1, bytes);
    }
    if (!p) {
        s.allocationFailed = 1;
        return nullptr;
    }
    // A running total that releases do not reduce; liveAllocations is the count that goes down
    // again.
    s.bytesAllocated += uint32_t(bytes);
    ++s.liveAllocations;
    return p;
}

void releaseTable(CSDState& s, void* table) {
    if (table && s.liveAllocations > 0) {
        std::free(table);
        --s.liveAllocations;
    }
}

void setAllocationFailureAfter(int count) {
    allocationsBeforeFailure.store(count);
}

// Formats only when there is a hook, and cuts the text at 255 characters. The hook gets a local
// buffer, so it must copy any text it wants to keep.
void debugText(const char* format, ...) {
    CSDDebugHook hook = currentHook();
    if (!hook)
        return;
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    hook(text);
}

static void clearSpectra(CSDState& s) {
    for (ChannelState& c : s.channel)
        std::fill(c.spectrum, c.spectrum + kFrameLines, 0.0f);
}

// Decodes one parsed (or concealed) frame into `out`; false leaves silence.
bool decodeParsedFrame(CSDState& s, uint8_t* out) {
    if (!synthesise(s)) {
        std::memset(out, 0, s.outputBytesPerFrame);
        return false;
    }
    writePcm(s, out);
    return true;
}

} // namespace csd

using namespace csd;

void CSDSetDebugHook(CSDDebugHook hook) {
    debugHook.store(hook);
}

// The handle is cleared before the other checks, so a failed open leaves it null. frameLength is
// filled in even when the rate or channel count is then rejected.
int32_t CSDDecoderOpen(CSDDecoderState** handle, CSDOpenInfo* info) {
    if (!handle)
        return CSD_ERR_BAD_PARAMETER;
    *handle = nullptr;
    if (!info)
        return CSD_ERR_BAD_PARAMETER;
    info->frameLength = kFrameLines;
    // The record itself counts against the test limit. It cannot go through allocateTable, whose
    // bookkeeping lives inside the record.
    if (allocationsBeforeFailure.load() == 0)
        return CSD_ERR_NO_MEMORY;
    if (allocationsBeforeFailure.load() > 0)
        allocationsBeforeFailure.fetch_sub(1);
    auto* s = static_cast<CSDDecoderState*>(std::calloc(1, sizeof(CSDDecoderState)));
    if (!s)
        return CSD_ERR_NO_MEMORY;
    s->tables = &csdTables();
    s->sync[0] = s->sync[1] = s->sync[2] = 0;
    if (!validRate(info->sampleRate) || (info->channels != 1 && info->channels != 2)) {
        std::free(s);
        return CSD_ERR_BAD_PARAMETER;
    }
    s->sampleRate = info->sampleRate;
    s->flags = info->flags;
    s->outputMode = 0;
    // 1024 samples x 2 channels x 2 bytes; one channel needs half.
    s->outputBytesPerFrame = 4096;
    if (info->channels == 1) {
        s->outputMode = 2;
        s->oneChannel = 1;
        s->outputBytesPerFrame = 2048;
    }
    s->wide = info->sampleRate > 40000;
    // Set for 22050 Hz and below, and for 32000 Hz with one channel; clear for 44100 Hz and for
    // 32000 Hz with two.
    s->secondLongWindow =
        !(info->sampleRate > 32000 || (info->sampleRate == 32000 && info->channels == 2));
    s->layout = &s->tables->layouts[s->wide][0];
    s->resync = (s->flags & CSD_FLAG_STREAM) ? 1 : 0;
    resetReader(s->reader);
    allocateTables(*s);
    for (HistoryEntry& e : s->history)
        e.channels = 2;
    if (s->allocationFailed) {
        releaseTables(*s);
        std::free(s);
        return CSD_ERR_NO_MEMORY;
    }
    // The history starts as present, silent long frames.
    for (HistoryEntry& e : s->history)
        e.groups[0] = 1;
    *handle = s;
    return CSD_OK;
}

int32_t CSDDecoderDecode(CSDDecoderState* state, uint32_t frames, uint8_t* input,
                         uint32_t inputBytes, uint8_t* output, uint32_t* outputBytes,
                         const CSDDecodeOptions* options, CSDDecodeStatus* status) {
    // A null input is allowed and means that the frames were lost. Zero frames is an error.
    if (!state || !outputBytes || !options || !output || frames == 0)
        return CSD_ERR_BAD_PARAMETER;
    CSDState& s = *state;
    const uint32_t capacity = *outputBytes;
    // The pointer is kept, not a copy, and concealStep reads through it, so the record must stay
    // valid during the call.
    s.options = options;
    *outputBytes = 0;
    if (s.flags & CSD_FLAG_STREAM)
        return streamDecode(s, frames, input, inputBytes, output, capacity, outputBytes, status);
    // The product needs 64 bits: 1048576 frames x 4096 bytes is 2^32, which would wrap to 0 and
    // pass the check.
    if (uint64_t(frames) * s.outputBytesPerFrame > capacity)
        return CSD_ERR_BAD_PARAMETER;
    if (!input)
        inputBytes = 0;
    // Runs once over the whole block, before any frame is parsed, and changes the caller's bytes.
    if ((s.flags & CSD_FLAG_DESCRAMBLE) && input)
        descramble(input, inputBytes, options->scrambleKey, false);

    // Without streaming each call starts afresh on its own block; no bits carry over from the
    // previous call.
    BitReader& r = s.reader;
    r.start = r.read = r.write = input;
    r.end = input ? input + inputBytes : nullptr;
    r.remaining = inputBytes;
    r.taken = 0;
    r.ring = false;
    r.keptBuffer = 0;
    r.keptCount = 0;
    // The option bit is itself the mode, 0 or 1, and may change from call to call. Mode 2 is fixed
    // at open.
    if (s.outputMode != 2)
        s.outputMode = int32_t(options->options & CSD_OPT_SECOND_CHANNEL);
    const bool conceal = !(options->options & CSD_OPT_NO_CONCEALMENT);
    // Delay 3 keeps no history: a call without input then has no frame to
    // repair, and the spectra hold the last frame's transform output, not
    // lines. It synthesises silent lines of the last block type instead, so
    // the last frame's overlap plays out.
    const bool unrepaired =
        conceal && !input && ((options->options >> CSD_OPT_DELAY_SHIFT) & 3) == 3;

    uint8_t* out = output;
    for (uint32_t f = 0; f < frames; ++f) {
        // Resumes with the whole bytes the previous frame left unread. They are real input, so the
        // count of zero bits past the end restarts at 0.
        r.buffer = r.keptBuffer;
        r.count = r.keptCount;
        r.phantom = 0;
        // A frame that does not parse ends the call and is not concealed: the history does not
        // advance, and the reported count drops to 0 even if earlier frames were written.
        if (input && !parseFrame(s)) {
            debugText("Bottomed Out");
            r.keptCount = 0;
            std::memset(out, 0, s.outputBytesPerFrame);
            *outputBytes = 0;
            return CSD_ERR_BAD_FRAME;
        }
        // Frames start on byte boundaries: of 13 unread bits, 13 & 24 = 8 are kept and the 5
        // padding bits dropped.
        keepWholeBytes(r);
        if (f + 1 == frames)
            r.keptCount = 0;
        // From here on the current frame may be an older or repaired one, not the one just parsed.
        if (conceal)
            concealStep(s, input != nullptr);
        if (unrepaired)
            clearSpectra(s);
        if (input || conceal) {
            if (!decodeParsedFrame(s, out)) {
                *outputBytes = 0;
                return CSD_ERR_BAD_FRAME;
            }
        } else {
            // With neither input nor concealment the overlaps are left untouched.
            std::memset(out, 0, s.outputBytesPerFrame);
        }
        out += s.outputBytesPerFrame;
        *outputBytes += s.outputBytesPerFrame;
    }
    return CSD_OK;
}

int32_t CSDDecoderClose(CSDDecoderState* state) {
    if (!state)
        return CSD_OK;
    // The tables go first, because their pointers are stored in the record.
    releaseTables(*state);
    std::free(state);
    return CSD_OK;
}
