// Inverse MDCT through a complex FFT of a quarter of its length, and the
// window stage with overlap-add for every block type.
#include <bit>
#include <cassert>
#include <cstring>

#include <fftw3.h>

#include "sounddecoder/CSDDecoderState.h"

namespace csd {
namespace {

// Long block outputs, left half, from the raw overlap of a long right side.
void longLeftSide(const float (*pairs)[2], const float* tb, const float* ov, float* out) {
    // ov holds the raw first half of the previous transform. It is mixed with the second half of
    // this one, each step writing a sample and its mirror.
    for (int i = 0; i < 512; ++i) {
        const float a = pairs[i][0], b = pairs[i][1];
        out[i] = b * ov[511 - i] - a * tb[512 + i];
        out[1023 - i] = a * ov[511 - i] + b * tb[512 + i];
    }
}

// The part of a short left side after out[0..447] = ov[0..447].
void shortLeftSideRest(const CSDTables& t, const float* tb, const float* ov, float* out) {
    // Samples 448 to 575 cross over between the blocks; from 576 on only the new block counts,
    // with the scale alone.
    for (int i = 0; i < 64; ++i) {
        const float* c = t.transition[i];
        out[575 - i] = c[0] * ov[511 - i] + c[1] * tb[960 + i];
        out[448 + i] = c[3] * ov[511 - i] + c[2] * tb[960 + i];
    }
    for (int j = 0; j < 448; ++j)
        out[576 + j] = kLongScale * tb[959 - j];
}

void longRightSide(const float* tb, float* ov) {
    std::memcpy(ov, tb, 512 * sizeof(float));
}

void shortRightSide(const float* tb, float* ov) {
    // The next block copies these 448 unchanged, so they are scaled here already.
    for (int j = 0; j < 448; ++j)
        ov[j] = kLongScale * tb[511 - j];
    // Not windowed yet, but cut to an eighth: the next block weights them with kShortScale, eight
    // times kLongScale, so overlaps from long and short transforms are read alike.
    for (int j = 0; j < 64; ++j)
        ov[448 + j] = tb[j] * 0.125f;
}

void shortWindow(const CSDTables& t, const float* tbw, const float* p, float* dst) {
    for (int i = 0; i < 64; ++i) {
        const float sa = t.shortPairs[i][0], sb = t.shortPairs[i][1];
        dst[i] = sb * p[63 - i] - sa * tbw[64 + i];
        dst[127 - i] = sa * p[63 - i] + sb * tbw[64 + i];
    }
}

// Window w covers samples 448 + 128w to 575 + 128w. Windows 0 to 3 end inside this frame, window 4
// straddles its end, and 5 to 7 lie wholly in the overlap.
void eightShort(const CSDTables& t, float* tb, float* ov, float* out) {
    for (int w = 0; w < 8; ++w)
        imdctCore(t, tb + 128 * w, 64);
    std::memcpy(out, ov, 448 * sizeof(float));
    shortWindow(t, tb, ov + 448, out + 448);
    for (int w = 1; w <= 3; ++w)
        shortWindow(t, tb + 128 * w, tb + 128 * (w - 1), out + 448 + 128 * w);
    // The old overlap has been used by now, so ov serves as scratch for window 4: its first 64
    // samples finish out, the other 64 move to the front of ov.
    shortWindow(t, tb + 512, tb + 384, ov);
    std::memcpy(out + 960, ov, 64 * sizeof(float));
    std::memmove(ov, ov + 64, 64 * sizeof(float));
    for (int w = 5; w <= 7; ++w)
        shortWindow(t, tb + 128 * w, tb + 128 * (w - 1), ov + 64 + 128 * (w - 5));
    std::memcpy(ov + 448, tb + 896, 64 * sizeof(float));
}

// FFTW plans for every size from 2 to 512, made once: planning is not thread-safe,
// executing is. Estimated plans compute alike on every run. Arrays with the alignment
// FFTW's vector code needs take the aligned plan, others the unaligned one.
class FftPlans {
  public:
    // The buffer serves planning only, and its alignment is recorded before it is freed. Planned
    // in place, the plans must also be run in place.
    FftPlans() {
        fftwf_complex* buffer = fftwf_alloc_complex(512);
        for (int size = 0; size < kSizes; ++size) {
            const int n = 2 << size;
            aligned_[size] = fftwf_plan_dft_1d(n, buffer, buffer, FFTW_FORWARD, FFTW_ESTIMATE);
            unaligned_[size] =
                fftwf_plan_dft_1d(n, buffer, buffer, FFTW_FORWARD, FFTW_ESTIMATE | FFTW_UNALIGNED);
        }
        bufferAlignment_ = fftwf_alignment_of(reinterpret_cast<float*>(buffer));
        fftwf_free(buffer);
    }

    void run(float* z, int n) const {
        // The log2 of n, less one: 2 gives plan 0, 512 gives plan 8.
        const int size = std::countr_zero(unsigned(n)) - 1;
        auto* data = reinterpret_cast<fftwf_complex*>(z);
        const bool aligned = fftwf_alignment_of(z) == bufferAlignment_;
        fftwf_execute_dft(aligned ? aligned_[size] : unaligned_[size], data, data);
    }

  private:
    static constexpr int kSizes = 9;
    fftwf_plan aligned_[kSizes];
    fftwf_plan unaligned_[kSizes];
    int bufferAlignment_;
};

const FftPlans& fftPlans() {
    static const FftPlans plans;
    return plans;
}

} // namespace

void fft(float* z, int n) {
    assert(n >= 2 && n <= 512 && (n & (n - 1)) == 0);
    fftPlans().run(z, n);
}

// Replaces 2n lines in x with 2n outputs; n must be 512, 256 or 64, the sizes that have a twiddle
// table.
void imdctCore(const CSDTables& t, float* x, int n) {
    const float(*pre)[2] = n == 512 ? t.preTwiddle512 : n == 256 ? t.preTwiddle256 : t.preTwiddle64;
    // Entries i and n-1-i are turned together because their inputs sit in the very slots their
    // results take: with n = 64 and i = 0, x[0], x[1], x[126] and x[127].
    for (int i = 0; i < n / 2; ++i) {
        const int k = n - 1 - i;
        const float ar = x[2 * i], ai = x[2 * n - 1 - 2 * i];
        const float br = x[2 * k], bi = x[2 * n - 1 - 2 * k];
        const float si = pre[i][0], ci = pre[i][1], sk = pre[k][0], ck = pre[k][1];
        x[2 * i] = ar * ci + ai * si;
        x[2 * i + 1] = ai * ci - ar * si;
        x[2 * k] = br * ck + bi * sk;
        x[2 * k + 1] = bi * ck - br * sk;
    }
    fft(x, n);
    // One table serves every size by its stride: 1, 2 or 8.
    const int stride = 512 / n;
    for (int i = 0; i < n / 2; ++i) {
        const float sn = t.postTwiddle[i * stride][0], cs = t.postTwiddle[i * stride][1];
        const float sn1 = t.postTwiddle[(i + 1) * stride][0],
                    cs1 = t.postTwiddle[(i + 1) * stride][1];
        const float are = x[2 * i], aim = x[2 * i + 1];
        const float bre = x[2 * (n - 1 - i)], bim = x[2 * (n - 1 - i) + 1];
        x[2 * i] = cs * are + sn * aim;
        x[2 * n - 1 - 2 * i] = sn * are - cs * aim;
        x[2 * n - 2 - 2 * i] = sn1 * bre + cs1 * bim;
        x[2 * i + 1] = cs1 * bre - sn1 * bim;
    }
}

// The form of ov depends on the block: long and stop blocks leave 512 raw values, the others 448
// finished samples and 64 still to be windowed. The next block must have the matching left side.
// Each case reads ov for the left side before the right side overwrites it.
void inverseTransform(CSDState& s, int blockType, float* tb, float* ov, float* out) {
    const CSDTables& t = *s.tables;
    const float(*pairs)[2] = t.longPairs[s.secondLongWindow];
    switch (blockType) {
    case BLOCK_LONG:
        imdctCore(t, tb, 512);
        longLeftSide(pairs, tb, ov, out);
        longRightSide(tb, ov);
        break;
    case BLOCK_START:
        imdctCore(t, tb, 512);
        longLeftSide(pairs, tb, ov, out);
        shortRightSide(tb, ov);
        break;
    case BLOCK_STOP:
        std::memcpy(out, ov, 448 * sizeof(float));
        imdctCore(t, tb, 512);
        shortLeftSideRest(t, tb, ov, out);
        longRightSide(tb, ov);
        break;
    case BLOCK_SHORT:
        eightShort(t, tb, ov, out);
        break;
    default: // 4 to 7: short overlaps on both sides
        std::memcpy(out, ov, 448 * sizeof(float));
        if (blockType == BLOCK_LONG_SHORT_OVERLAP)
            imdctCore(t, tb, 512);
        else
            hybridTransform(s, tb, blockType);
        shortLeftSideRest(t, tb, ov, out);
        shortRightSide(tb, ov);
        break;
    }
}

} // namespace csd
