// Inverse MDCT through a complex FFT of a quarter of its length, and the
// window stage with overlap-add for every block type.
#include <cassert>
#include <cstring>
#include <utility>

#include "sounddecoder/CSDDecoderState.h"

namespace csd {
namespace {

// Long block outputs, left half, from the raw overlap of a long right side.
void longLeftSide(const float (*pairs)[2], const float* tb, const float* ov, float* out)
{
    for (int i = 0; i < 512; ++i) {
        const float a = pairs[i][0], b = pairs[i][1];
        out[i] = b * ov[511 - i] - a * tb[512 + i];
        out[1023 - i] = a * ov[511 - i] + b * tb[512 + i];
    }
}

// The part of a short left side after out[0..447] = ov[0..447].
void shortLeftSideRest(const CSDTables& t, const float* tb, const float* ov, float* out)
{
    for (int i = 0; i < 64; ++i) {
        const float* c = t.transition[i];
        out[575 - i] = c[0] * ov[511 - i] + c[1] * tb[960 + i];
        out[448 + i] = c[3] * ov[511 - i] + c[2] * tb[960 + i];
    }
    for (int j = 0; j < 448; ++j)
        out[576 + j] = kLongScale * tb[959 - j];
}

void longRightSide(const float* tb, float* ov)
{
    std::memcpy(ov, tb, 512 * sizeof(float));
}

void shortRightSide(const float* tb, float* ov)
{
    for (int j = 0; j < 448; ++j)
        ov[j] = kLongScale * tb[511 - j];
    for (int j = 0; j < 64; ++j)
        ov[448 + j] = tb[j] * 0.125f;
}

void shortWindow(const CSDTables& t, const float* tbw, const float* p, float* dst)
{
    for (int i = 0; i < 64; ++i) {
        const float sa = t.shortPairs[i][0], sb = t.shortPairs[i][1];
        dst[i] = sb * p[63 - i] - sa * tbw[64 + i];
        dst[127 - i] = sa * p[63 - i] + sb * tbw[64 + i];
    }
}

void eightShort(const CSDTables& t, float* tb, float* ov, float* out)
{
    for (int w = 0; w < 8; ++w)
        imdctCore(t, tb + 128 * w, 64);
    std::memcpy(out, ov, 448 * sizeof(float));
    shortWindow(t, tb, ov + 448, out + 448);
    for (int w = 1; w <= 3; ++w)
        shortWindow(t, tb + 128 * w, tb + 128 * (w - 1), out + 448 + 128 * w);
    shortWindow(t, tb + 512, tb + 384, ov);
    std::memcpy(out + 960, ov, 64 * sizeof(float));
    std::memmove(ov, ov + 64, 64 * sizeof(float));
    for (int w = 5; w <= 7; ++w)
        shortWindow(t, tb + 128 * w, tb + 128 * (w - 1), ov + 64 + 128 * (w - 5));
    std::memcpy(ov + 448, tb + 896, 64 * sizeof(float));
}

}  // namespace

void fft(const CSDTables& t, float* z, int n)
{
    assert(n >= 2 && n <= 512 && (n & (n - 1)) == 0);
    const int stride = 512 / n;
    for (int i = 0; i < n; ++i) {
        const int j = t.fftReverse[i * stride] / 2;
        if (j > i) {
            std::swap(z[2 * i], z[2 * j]);
            std::swap(z[2 * i + 1], z[2 * j + 1]);
        }
    }
    // Radix-2 decimation in time. The first two stages together are 4-point
    // transforms, whose twiddles are 1 and -j.
    if (n == 2) {
        const float ar = z[0], ai = z[1], br = z[2], bi = z[3];
        z[0] = ar + br;
        z[1] = ai + bi;
        z[2] = ar - br;
        z[3] = ai - bi;
        return;
    }
    for (int i = 0; i < 2 * n; i += 8) {
        const float ar = z[i] + z[i + 2], ai = z[i + 1] + z[i + 3];
        const float br = z[i] - z[i + 2], bi = z[i + 1] - z[i + 3];
        const float cr = z[i + 4] + z[i + 6], ci = z[i + 5] + z[i + 7];
        const float dr = z[i + 4] - z[i + 6], di = z[i + 5] - z[i + 7];
        z[i] = ar + cr;
        z[i + 1] = ai + ci;
        z[i + 4] = ar - cr;
        z[i + 5] = ai - ci;
        z[i + 2] = br + di;  // b + (-j) d
        z[i + 3] = bi - dr;
        z[i + 6] = br - di;
        z[i + 7] = bi + dr;
    }
    // Then two radix-2 stages at a time (half lengths h and 2h), and a last
    // single stage when the count of stages left is odd.
    int half = 4;
    for (; 4 * half <= n; half *= 4) {
        const float (*w1)[2] = t.fftStageTwiddle + half;
        const float (*w2)[2] = t.fftStageTwiddle + 2 * half;
        for (int base = 0; base < n; base += 4 * half) {
            float* __restrict p0 = z + 2 * base;
            float* __restrict p1 = p0 + 2 * half;
            float* __restrict p2 = p1 + 2 * half;
            float* __restrict p3 = p2 + 2 * half;
            for (int k = 0; k < half; ++k) {
                const int re = 2 * k, im = 2 * k + 1;
                const float ar = w1[k][0], ai = w1[k][1];
                // Stage h: (p0, p1) and (p2, p3), both with twiddle w1[k].
                const float t1r = p1[re] * ar - p1[im] * ai, t1i = p1[re] * ai + p1[im] * ar;
                const float t3r = p3[re] * ar - p3[im] * ai, t3i = p3[re] * ai + p3[im] * ar;
                const float a0r = p0[re] + t1r, a0i = p0[im] + t1i;
                const float a1r = p0[re] - t1r, a1i = p0[im] - t1i;
                const float a2r = p2[re] + t3r, a2i = p2[im] + t3i;
                const float a3r = p2[re] - t3r, a3i = p2[im] - t3i;
                // Stage 2h: (a0, a2) with w2[k], (a1, a3) with w2[k + h].
                const float br = w2[k][0], bi = w2[k][1];
                const float cr = w2[k + half][0], ci = w2[k + half][1];
                const float u2r = a2r * br - a2i * bi, u2i = a2r * bi + a2i * br;
                const float u3r = a3r * cr - a3i * ci, u3i = a3r * ci + a3i * cr;
                p0[re] = a0r + u2r;
                p0[im] = a0i + u2i;
                p2[re] = a0r - u2r;
                p2[im] = a0i - u2i;
                p1[re] = a1r + u3r;
                p1[im] = a1i + u3i;
                p3[re] = a1r - u3r;
                p3[im] = a1i - u3i;
            }
        }
    }
    if (half < n) {
        const float (*w)[2] = t.fftStageTwiddle + half;
        for (int base = 0; base < n; base += 2 * half) {
            float* __restrict a = z + 2 * base;
            float* __restrict b = z + 2 * (base + half);
            for (int k = 0; k < half; ++k) {
                const float wr = w[k][0], wi = w[k][1];
                const float br = b[2 * k] * wr - b[2 * k + 1] * wi;
                const float bi = b[2 * k] * wi + b[2 * k + 1] * wr;
                b[2 * k] = a[2 * k] - br;
                b[2 * k + 1] = a[2 * k + 1] - bi;
                a[2 * k] += br;
                a[2 * k + 1] += bi;
            }
        }
    }
}

void imdctCore(const CSDTables& t, float* x, int n)
{
    const float (*pre)[2] = n == 512 ? t.preTwiddle512 : n == 256 ? t.preTwiddle256 : t.preTwiddle64;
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
    fft(t, x, n);
    const int stride = 512 / n;
    for (int i = 0; i < n / 2; ++i) {
        const float sn = t.postTwiddle[i * stride][0], cs = t.postTwiddle[i * stride][1];
        const float sn1 = t.postTwiddle[(i + 1) * stride][0], cs1 = t.postTwiddle[(i + 1) * stride][1];
        const float are = x[2 * i], aim = x[2 * i + 1];
        const float bre = x[2 * (n - 1 - i)], bim = x[2 * (n - 1 - i) + 1];
        x[2 * i] = cs * are + sn * aim;
        x[2 * n - 1 - 2 * i] = sn * are - cs * aim;
        x[2 * n - 2 - 2 * i] = sn1 * bre + cs1 * bim;
        x[2 * i + 1] = cs1 * bre - sn1 * bim;
    }
}

void inverseTransform(CSDState& s, int blockType, float* tb, float* ov, float* out)
{
    const CSDTables& t = *s.tables;
    const float (*pairs)[2] = t.longPairs[s.secondLongWindow];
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
    default:  // 4 to 7: short overlaps on both sides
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

}  // namespace csd
