// Forward transforms of the encoder, the exact inverses of the decoder's
// synthesis: the windowed MDCT of every long-side block type, eight short
// MDCTs, and the wavelet analysis bank with the hybrid transforms of block
// types 4, 5 and 6. Pure functions over the shared read-only tables.
#pragma once

namespace csd {

// Spectral lines (1024) of the block that spans `span` (2048 samples: the
// frame and the one after it). secondLongWindow and wide as the decoder
// chooses them for the stream's rate and channel count.
void csdForwardTransform(const float* span, int blockType, bool secondLongWindow, bool wide,
                         float* lines);

// Wavelet analysis of `size` (1024 or 512) time samples into as many lines.
void csdWaveletAnalysis(float* buffer, int size, bool wide);

} // namespace csd
