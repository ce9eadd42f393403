// The compressed-sound decoder: turns frames of 1024 samples per channel into
// signed 16-bit little-endian PCM (interleaved, first channel first).
//
// Plain functions over one state record with integer result codes. A decoder
// is used by one thread at a time; separate decoders share only read-only
// tables, so several may decode at once on different threads. Open allocates
// everything a decoder needs; decode allocates nothing (except the input ring
// on the first streaming call).
#pragma once

#include <cstdint>

enum : int32_t {
    CSD_OK = 0,
    CSD_ERR_NO_MEMORY = 17,
    CSD_ERR_BAD_PARAMETER = 18,
    CSD_ERR_BAD_FRAME = 19,
};

// Open flags.
enum : uint32_t {
    CSD_FLAG_PREDICTION = 1,  // frames carry prediction side information
    CSD_FLAG_STREAM = 4,      // input is a continuous byte stream with sync words
    CSD_FLAG_DESCRAMBLE = 16, // each input block is descrambled in place first
};

// Bits of the decode options word.
enum : uint32_t {
    CSD_OPT_SECOND_CHANNEL = 1, // two channels: synthesise the second only, to both outputs
    CSD_OPT_NO_CONCEALMENT = 2, // no concealment; a call without input outputs silence
    CSD_OPT_DELAY_SHIFT = 2,    // bits 2 and 3: concealment delay 0 to 2
};

// Open's parameter record, laid out as a wave-format record.
struct CSDOpenInfo {
    uint16_t formatTag;   // not read
    uint16_t channels;    // 1 or 2
    uint32_t sampleRate;  // 44100, 32000, 22050, 11025, 16000 or 8000
    uint32_t reserved[5]; // not read
    uint32_t flags;       // CSD_FLAG_...
    uint32_t reserved2;   // not read
    uint32_t frameLength; // written by open: 1024
};

struct CSDDecodeOptions {
    uint32_t options;  // CSD_OPT_...
    uint32_t ringUnit; // streaming: the ring holds 5 x ringUnit bytes
    uint32_t lowWater; // streaming: low-water mark in units of 4 bytes
    uint32_t reserved[2];
    uint16_t scrambleKey; // descrambling parameter
};

struct CSDDecodeStatus {
    uint32_t reserved;
    uint32_t ringBytes;  // streaming: bytes left in the input ring
    uint32_t bytesTaken; // streaming: bytes taken from the ring during the call
};

struct CSDDecoderState;

// Creates a decoder for info's channel count and rate; *handle is null unless
// the result is CSD_OK.
int32_t CSDDecoderOpen(CSDDecoderState** handle, CSDOpenInfo* info);

// Decodes `frames` frames from input (modified in place only with
// CSD_FLAG_DESCRAMBLE) into output. *outputBytes holds the capacity on entry
// and the bytes written on return; without streaming the capacity must hold
// frames x 4096 bytes (two channels) or frames x 2048 (one channel). A frame
// that does not parse (CSD_ERR_BAD_FRAME) is written as silence, yet the
// count is 0 for the whole call.
int32_t CSDDecoderDecode(CSDDecoderState* state, uint32_t frames, uint8_t* input,
                         uint32_t inputBytes, uint8_t* output, uint32_t* outputBytes,
                         const CSDDecodeOptions* options, CSDDecodeStatus* status);

// Releases the decoder. A null handle is ignored.
int32_t CSDDecoderClose(CSDDecoderState* state);

// Where the decoder's debug texts go; none by default. ZENTRIVO_CSD_DEBUG set
// in the environment sends them to stderr.
using CSDDebugHook = void (*)(const char* text);
void CSDSetDebugHook(CSDDebugHook hook);
