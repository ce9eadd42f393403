// The record behind a decoder handle, and the steps of one frame that the
// decoder's source files share. Used by the thread that owns the handle; owns
// every per-decoder table (allocated zero-filled at open, freed at close).
#pragma once

#include <cstddef>
#include <cstdint>

#include "sounddecoder/CSDDecoder.h"
#include "sounddecoder/CSDTables.h"

namespace csd {

constexpr int kHistoryEntries = 8; // seven in use, one spare for rotation
constexpr int kPredictionTaps = 10;
constexpr int kPredictionHistory = 7;

struct BitReader {
    uint32_t buffer;
    int32_t count;
    int32_t phantom; // zero bits at the bottom of the buffer read past the input
    uint32_t keptBuffer;
    int32_t keptCount;
    const uint8_t* start;
    const uint8_t* end;
    const uint8_t* read;
    const uint8_t* write;
    uint32_t remaining;
    uint32_t taken;
    bool ring; // streaming: read wraps from end to start
};

struct ChannelState {
    float* spectrum;               // 1024 lines; the inverse transform works in it
    float* time;                   // 1024 samples
    float* overlap;                // 512 values carried to the next frame
    int32_t* predictionSide;       // 112 words; word 0 is the active flag
    float* predictionHistory;      // kPredictionHistory spectra, oldest first
    float* predictionCoefficients; // 1024 x kPredictionTaps
    uint8_t* sections;             // pairs (codebook, end band), up to 113
    int sectionCount;
    uint8_t* bandBytes; // per band: codebook, then scale factor
};

struct HistoryEntry {
    int32_t lost;
    int32_t channels;
    int32_t blockType;
    int32_t groups[8];
    int32_t maskPresent;
    int32_t mask[112];
    float* spectra[2];
};

struct CSDState {
    // Allocation bookkeeping.
    uint32_t bytesAllocated;
    int32_t liveAllocations;
    int32_t allocationFailed;

    // Stream parameters.
    uint32_t sampleRate;
    int32_t oneChannel;
    uint32_t flags;
    int32_t outputMode; // 0 both channels, 1 second channel to both outputs, 2 one channel
    uint32_t outputBytesPerFrame;
    int32_t wide; // rate above 40000 Hz: the wide band layouts and wavelet tree
    int32_t secondLongWindow;
    const CSDTables* tables;

    BitReader reader;

    // Side information of the current frame.
    int32_t blockType;
    uint8_t* groups; // group boundaries, ending with the window count (32 bytes)
    int32_t groupCount;
    int32_t maskPresent;
    uint8_t* mask; // per group, per band
    const BandLayout* layout;

    ChannelState channel[2];
    float* scratch[2];
    double* accumulator; // 1024 values for the wavelet stages

    // Prediction of the current frame.
    int32_t predictionPresent;
    int32_t predictionOrder;

    // Concealment.
    HistoryEntry history[kHistoryEntries];

    // Streaming input.
    uint8_t* ring;
    uint32_t ringSize;
    int32_t resync;
    int32_t streamStarted;
    uint8_t sync[3];

    const CSDDecodeOptions* options;
};

// Allocation through the decoder's bookkeeping; zero-filled.
void* allocateTable(CSDState& s, size_t bytes);
void releaseTable(CSDState& s, void* table);
// Tests: fail the allocation after `count` more have succeeded (-1: never).
void setAllocationFailureAfter(int count);

void debugText(const char* format, ...);

// Bit reader.
void resetReader(BitReader& r);
// Keeps the whole unread bytes of input for the next frame.
void keepWholeBytes(BitReader& r);
uint32_t readBits(BitReader& r, int n); // n from 1 to 16
int decodeSymbol(BitReader& r, const FastCodebook& book, uint32_t& symbol);

// Frame steps.
// Parses one frame from the reader, which the caller has resumed.
bool parseFrame(CSDState& s);
// Synthesises the current frame and writes its PCM; on a non-finite value it
// clears the overlaps, writes silence and returns false.
bool decodeParsedFrame(CSDState& s, uint8_t* out);
float dequantise(const CSDTables& t, int64_t q, int scaleFactor);
void reconstructStereo(CSDState& s);
void inverseTransform(CSDState& s, int blockType, float* tb, float* overlap, float* out);
void writePcm(CSDState& s, uint8_t* output);

// Transforms shared with the encoder.
void fft(float* z, int n);
void imdctCore(const CSDTables& t, float* buffer, int n);
void waveletSynthesis(CSDState& s, float* buffer, int size);
void hybridTransform(CSDState& s, float* tb, int blockType);

// Optional modes.
void readPredictionSide(CSDState& s);
void predict(CSDState& s);
void concealStep(CSDState& s, bool inputPresent);
void descramble(uint8_t* data, uint32_t length, uint16_t key, bool forward);

} // namespace csd

struct CSDDecoderState : csd::CSDState {};
