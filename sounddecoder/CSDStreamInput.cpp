/*
 * Turns a compressed byte stream that arrives in pieces into PCM. streamDecode queues each call's
 * input in a ring buffer made on the first call, answers with silence until enough bytes are held,
 * then searches, parses and decodes in passes of several frames. The reader, the last three bytes
 * seen and the resync flag live in the state, so a sync word may be split across calls.
 */
#include "sounddecoder/CSDStreamInput.h"

#include <cstring>

namespace csd {
namespace {

const uint8_t kSyncWord[3] = {0x44, 0xAD, 0x33};

void append(CSDState& s, const uint8_t* input, uint32_t bytes) {
    BitReader& r = s.reader;
    // One slot stays free, so equal read and write pointers mean empty: a ring of 5000 bytes holds
    // 4999.
    uint8_t* write = s.ring + (r.write - s.ring);
    for (uint32_t i = 0; i < bytes; ++i) {
        uint8_t* next = write + 1 == s.ring + s.ringSize ? s.ring : write + 1;
        if (next == r.read)
            break; // full: the rest is dropped
        *write = input[i];
        write = next;
        ++r.remaining;
    }
    r.write = write;
}

bool findSync(CSDState& s) {
    BitReader& r = s.reader;
    // Ends once the ring is empty and fewer than eight bits other than phantom ones are buffered.
    while (r.remaining > 0 || r.count - r.phantom >= 8) {
        s.sync[0] = s.sync[1];
        s.sync[1] = s.sync[2];
        s.sync[2] = uint8_t(readBits(r, 8));
        if (std::memcmp(s.sync, kSyncWord, 3) == 0) {
            readBits(r, 16);
            return true;
        }
    }
    return false;
}

} // namespace

int32_t streamDecode(CSDState& s, uint32_t frames, uint8_t* input, uint32_t inputBytes,
                     uint8_t* output, uint32_t capacity, uint32_t* outputBytes,
                     CSDDecodeStatus* status) {
    const CSDDecodeOptions& o = *s.options;
    BitReader& r = s.reader;
    if (!input)
        inputBytes = 0;
    // Works in place, so the caller's input buffer is changed.
    if ((s.flags & CSD_FLAG_DESCRAMBLE) && input)
        descramble(input, inputBytes, o.scrambleKey, false);
    if (!s.ring) {
        const uint64_t size = 5ull * o.ringUnit;
        if (size < 2 || size > 0xFFFFFFFFull)
            return CSD_ERR_BAD_PARAMETER;
        s.ring = static_cast<uint8_t*>(allocateTable(s, size_t(size)));
        if (!s.ring)
            return CSD_ERR_NO_MEMORY;
        s.ringSize = uint32_t(size);
        r = BitReader{};
        r.start = r.read = r.write = s.ring;
        r.end = s.ring + s.ringSize;
        r.ring = true;
        if (o.lowWater != 0 && inputBytes / o.lowWater >= 4)
            s.resync = 0;
    }
    // Taken before the append, to tell a ring that had run dry from one merely topped up.
    const uint32_t heldBefore = r.remaining;
    append(s, input, inputBytes);
    r.taken = 0;

    const uint64_t lowWater = 4ull * o.lowWater;
    if (s.resync || (inputBytes > 0 && heldBefore == 0)) {
        // A call without input is not held back: it decodes what is left.
        if (r.remaining > lowWater || inputBytes == 0) {
            s.resync = 0;
        } else {
            std::memset(output, 0, capacity);
            *outputBytes = s.oneChannel ? 2 : 4;
            s.resync = 1;
            if (status) {
                status->ringBytes = r.remaining;
                status->bytesTaken = 0;
            }
            return CSD_OK;
        }
    }

    if (s.outputMode != 2)
        s.outputMode = int32_t(o.options & CSD_OPT_SECOND_CHANNEL);
    const bool conceal = !(o.options & CSD_OPT_NO_CONCEALMENT);
    // A pass starts only if all its frames fit: 2 frames of 4096 bytes need 8192, so a capacity of
    // 10000 gives one pass. *outputBytes is added to, so the caller must set it beforehand.
    const uint64_t pass = uint64_t(frames) * s.outputBytesPerFrame;
    uint8_t* out = output;
    while (*outputBytes + pass <= capacity && r.remaining > 0) {
        for (uint32_t f = 0; f < frames; ++f) {
            r.buffer = r.keptBuffer;
            r.count = r.keptCount;
            r.phantom = 0;
            const bool parsed = findSync(s) && parseFrame(s);
            keepWholeBytes(r);
            // Leaves this pass only; the outer loop tries again while more than the low-water
            // amount is queued.
            if (!parsed) {
                debugText("Bottomed Out");
                break;
            }
            if (conceal)
                concealStep(s, true);
            decodeParsedFrame(s, out);
            out += s.outputBytesPerFrame;
            *outputBytes += s.outputBytesPerFrame;
        }
        if (r.remaining <= lowWater)
            break;
    }
    if (status) {
        status->ringBytes = r.remaining;
        status->bytesTaken = r.taken;
    }
    return CSD_OK;
}

} // namespace csd
