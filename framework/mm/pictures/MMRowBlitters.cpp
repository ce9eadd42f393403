/*
 * Draws one row of pixels for each supported pairing of source format, destination format,
 * transparency mode, remapping and horizontal scale, the choice being fixed by template
 * parameters. rowFunction walks the row and hands each pixel to drawPixel, except where a plain
 * byte copy or the four-pixel SSE2 blend gives the same result. portableTable puts the
 * instantiated functions at fixed indexes, and MMRowBlitterIndex computes the same layout at run
 * time, so the two must change together. One copy of the table is constant; the other is writable,
 * so that its entries can be replaced.
 */
#include "framework/mm/pictures/MMRowBlitters.h"

#include "framework/al/ALBytes.h"
#include "framework/mm/pictures/MMBlitRequest.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <cstring>

namespace {

// Goes through memcpy because a pixel may lie at any address. The value has the processor's byte
// order, so t ends up in the top byte only when it is the fourth byte in memory on a little-endian
// machine.
uint32_t load32(const uint8_t* at) {
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

void store32(uint8_t* at, uint32_t value) {
    std::memcpy(at, &value, sizeof value);
}

enum class Source { Bits32, Bits8, Bits24 };

template <Source S>
constexpr int32_t sourceBytes = S == Source::Bits32   ? 4
                                : S == Source::Bits24 ? 3
                                                      : 1;

// Writes colour (0xTTRRGGBB) in a 32-bit or 24-bit destination.
template <int32_t DestinationBytes> void writeColour(uint8_t* destination, uint32_t colour) {
    if constexpr (DestinationBytes == 4) {
        store32(destination, colour);
    } else {
        // Lowest byte first, the order that store32 gives on a little-endian processor. The t byte
        // has no place here and is dropped.
        destination[0] = static_cast<uint8_t>(colour);
        destination[1] = static_cast<uint8_t>(colour >> 8);
        destination[2] = static_cast<uint8_t>(colour >> 16);
    }
}

// Modes 2 and 3 for a source colour whose t lies strictly between 0 and 255.
template <int32_t Mode, int32_t DestinationBytes>
void blendColour(uint8_t* destination, uint32_t colour) {
    const uint32_t t = colour >> 24;
    for (int32_t channel = 0; channel < 3; ++channel) {
        const uint32_t s = (colour >> (8 * channel)) & 0xFF;
        const uint32_t d = destination[channel];
        // t is the share of the destination that stays. With t = 64, s = 200 and d = 100, mode 2
        // gives 200 + 6400 / 255 = 225 and mode 3 gives (6400 + 200 * 191) / 255 = 174. A mode 2
        // sum stays within a byte when s is at most 255 - t; above 255 the cast keeps its low
        // eight bits.
        const uint32_t value =
            Mode == MM_PREMULTIPLIED ? s + d * t / 255 : (d * t + s * (255 - t)) / 255;
        destination[channel] = static_cast<uint8_t>(value);
    }
    if constexpr (DestinationBytes == 4)
        destination[3] = 0;
}

#if defined(__SSE2__)
// x / 255 for every 16-bit lane holding 0 to 65025 (exact in that range).
__m128i divideBy255(__m128i x) {
    // Computes (x + 1 + (x >> 8)) >> 8. For 6400 this is 6426 >> 8 = 25; for 65025 it is 65280 >>
    // 8 = 255, and 65280 still fits an unsigned lane.
    const __m128i one = _mm_set1_epi16(1);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
}

// Modes 2 and 3 for two pixels widened to 16-bit lanes.
template <int32_t Mode> __m128i blendLanes(__m128i s, __m128i d) {
    // Each pixel's t in all four of its lanes.
    const __m128i t = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    // In mode 2 the mask wraps a sum above 255 as the cast in blendColour does. Without it the
    // later pack would clamp to 255 and the two paths would differ.
    const __m128i byteMask = _mm_set1_epi16(0xFF);
    if constexpr (Mode == MM_PREMULTIPLIED)
        return _mm_and_si128(_mm_add_epi16(s, divideBy255(_mm_mullo_epi16(d, t))), byteMask);
    // The weights t and 255 - t add up to 255, so the sum of products is at most 65025, the limit
    // of divideBy255.
    const __m128i inverse = _mm_sub_epi16(byteMask, t);
    return divideBy255(_mm_add_epi16(_mm_mullo_epi16(d, t), _mm_mullo_epi16(s, inverse)));
}

// Four 32-bit pixels of mode 2 or 3 onto four 32-bit pixels, with the rules of the
// single pixel: t = 255 keeps the destination, the fourth byte becomes 0 otherwise.
template <int32_t Mode> void blendFour(const uint8_t* source, uint8_t* destination) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination));
    // A pixel with t = 0 needs no case of its own: both formulas then give s unchanged, and its
    // fourth byte is 0 already.
    const __m128i low = blendLanes<Mode>(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i high = blendLanes<Mode>(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    const __m128i colourBytes = _mm_set1_epi32(0x00FFFFFF);
    const __m128i blended = _mm_and_si128(_mm_packus_epi16(low, high), colourBytes);
    const __m128i transparent = _mm_set1_epi32(static_cast<int32_t>(0xFF000000));
    // Compares whole 32-bit lanes, so a pixel is kept or replaced as a unit, including its fourth
    // byte.
    const __m128i keep = _mm_cmpeq_epi32(_mm_and_si128(s, transparent), transparent);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination),
                     _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, blended)));
}
#endif

// One destination pixel from the source pixel at source (all modes, all formats).
template <Source S, int32_t DestinationBytes, int32_t Mode, bool Remap>
void drawPixel(const uint8_t* source, uint8_t* destination, const MMBlitRequest& request) {
    uint32_t colour;
    if constexpr (S == Source::Bits8) {
        uint8_t index = *source;
        // The key is tested before remapping: index 0 is skipped whatever the remap table holds
        // for it, and another index that the table turns into 0 is still drawn.
        if (Mode == MM_COLOUR_KEY && index == 0)
            return;
        if constexpr (Remap)
            index = request.remapTable[index];
        // An 8-bit destination stores the index itself, so the colour table is not read on this
        // path.
        if constexpr (DestinationBytes == 1) {
            *destination = index;
            return;
        } else {
            colour = load32(request.colourTable + 4 * index);
        }
    } else if constexpr (S == Source::Bits24) {
        // The top byte stays 0, which the transparency rules read as fully opaque.
        colour = source[0] | source[1] << 8 | static_cast<uint32_t>(source[2]) << 16;
    } else {
        colour = load32(source);
    }
    if constexpr (DestinationBytes != 1) {
        if constexpr (Mode == MM_OPAQUE) {
            writeColour<DestinationBytes>(destination, colour);
        } else if constexpr (Mode == MM_COLOUR_KEY) {
            // An 8-bit source is keyed by its index alone: any other index draws its
            // entry, whatever the entry's fourth byte.
            if (S == Source::Bits8 || (colour >> 24) != 255)
                writeColour<DestinationBytes>(destination, colour);
        } else {
            // Skipping t = 255 is a rule and not just a shortcut: the mode 2 formula would add s
            // to the destination, and blendColour would clear the fourth byte in both modes.
            const uint32_t t = colour >> 24;
            if (t == 0)
                writeColour<DestinationBytes>(destination, colour);
            else if (t != 255)
                blendColour<Mode, DestinationBytes>(destination, colour);
        }
    }
}

template <Source S, int32_t DestinationBytes, int32_t Mode, bool Remap, int32_t Scale>
void rowFunction(const uint8_t* source, uint8_t* destination, const MMBlitRequest& request) {
    // The width counts as a signed 16-bit number, so at most 32767 pixels are drawn, and the pixel
    // loops draw none for zero or a negative width.
    const int32_t count = static_cast<int16_t>(request.width);
    constexpr int32_t sourceStep = sourceBytes<S>;
    // Cases where a pixel's bytes go over unchanged. Remapping rules the copy out because it
    // changes the index.
    constexpr bool sameFormat = (S == Source::Bits32 && DestinationBytes == 4) ||
                                (S == Source::Bits24 && DestinationBytes == 3) ||
                                (S == Source::Bits8 && DestinationBytes == 1 && !Remap);
    if constexpr (Scale == MM_SCALE_ONE_TO_ONE && Mode == MM_OPAQUE && sameFormat) {
        ALCopyBytes(destination, source, count * sourceStep);
    } else if constexpr (Scale == MM_SCALE_ONE_TO_ONE) {
        int32_t i = 0;
#if defined(__SSE2__)
        // Leaves i at the first pixel not yet drawn, and the loop below finishes the row. A count
        // of 10 takes two groups of four, then pixels 8 and 9 singly.
        if constexpr (S == Source::Bits32 && DestinationBytes == 4 && Mode >= MM_PREMULTIPLIED)
            for (; i + 4 <= count; i += 4)
                blendFour<Mode>(source + 4 * i, destination + 4 * i);
#endif
        for (; i < count; ++i)
            drawPixel<S, DestinationBytes, Mode, Remap>(
                source + i * sourceStep, destination + i * DestinationBytes, request);
    } else if constexpr (Scale == MM_SCALE_MIRRORED) {
        // The source pointer walks backwards, so it must enter at the pixel that is drawn first,
        // at the left end of the destination.
        for (int32_t i = 0; i < count; ++i)
            drawPixel<S, DestinationBytes, Mode, Remap>(
                source - i * sourceStep, destination + i * DestinationBytes, request);
    } else {
        const int32_t step = request.xStep;
        // Positions are 16.16 fixed point. Only the fraction of xStart is used, so source must
        // already point to the whole pixel. With a fraction of 0x8000 and a step of 0x18000 the
        // positions 0.5, 2.0 and 3.5 read pixels 0, 2 and 3. A negative position rounds down:
        // -0.25 reads pixel -1.
        int32_t position = request.xStart & 0xFFFF;
        for (int32_t i = 0; i < count; ++i, position += step)
            drawPixel<S, DestinationBytes, Mode, Remap>(source + (position >> 16) * sourceStep,
                                                        destination + i * DestinationBytes,
                                                        request);
    }
}

// The three scale modes of one family, in table order.
template <Source S, int32_t DestinationBytes, int32_t Mode, bool Remap>
constexpr std::array<MMRowFunction, 3> family() {
    // The literals 0, 1 and 2 are the MMScaleMode values, and each function must stand at the
    // place of its value.
    return {rowFunction<S, DestinationBytes, Mode, Remap, 0>,
            rowFunction<S, DestinationBytes, Mode, Remap, 1>,
            rowFunction<S, DestinationBytes, Mode, Remap, 2>};
}

// The four modes of one source and destination, each in three scale modes.
template <Source S, int32_t DestinationBytes, bool Remap>
constexpr void putModes(std::array<MMRowFunction, MM_ROW_BLITTER_COUNT>& table, int32_t first) {
    const std::array<std::array<MMRowFunction, 3>, 4> modes = {
        family<S, DestinationBytes, 0, Remap>(), family<S, DestinationBytes, 1, Remap>(),
        family<S, DestinationBytes, 2, Remap>(), family<S, DestinationBytes, 3, Remap>()};
    // Fills 12 entries from first: with first = 24, mode 2 and scale 1 go to 24 + 6 + 1 = 31.
    for (int32_t mode = 0; mode < 4; ++mode)
        for (int32_t scale = 0; scale < 3; ++scale)
            table[first + mode * 3 + scale] = modes[mode][scale];
}

// Six blocks of 12 fill entries 0 to 71, the 8-bit destinations take 72 to 83 and the 24-bit
// sources 84 to 89, so no entry stays null.
constexpr std::array<MMRowFunction, MM_ROW_BLITTER_COUNT> portableTable() {
    std::array<MMRowFunction, MM_ROW_BLITTER_COUNT> table{};
    putModes<Source::Bits32, 4, false>(table, 0);
    putModes<Source::Bits32, 3, false>(table, 12);
    putModes<Source::Bits8, 4, false>(table, 24);
    putModes<Source::Bits8, 4, true>(table, 36);
    putModes<Source::Bits8, 3, false>(table, 48);
    putModes<Source::Bits8, 3, true>(table, 60);
    // Plain modes 0 and 1 come first, then the remapped ones, which matches mode + 2 * remap in
    // MMRowBlitterIndex.
    const std::array<std::array<MMRowFunction, 3>, 4> toEightBits = {
        family<Source::Bits8, 1, 0, false>(), family<Source::Bits8, 1, 1, false>(),
        family<Source::Bits8, 1, 0, true>(), family<Source::Bits8, 1, 1, true>()};
    const std::array<std::array<MMRowFunction, 3>, 2> from24Bits = {
        family<Source::Bits24, 4, 0, false>(), family<Source::Bits24, 3, 0, false>()};
    for (int32_t scale = 0; scale < 3; ++scale) {
        for (int32_t kind = 0; kind < 4; ++kind)
            table[72 + kind * 3 + scale] = toEightBits[kind][scale];
        for (int32_t d = 0; d < 2; ++d)
            table[84 + d * 3 + scale] = from24Bits[d][scale];
    }
    return table;
}

} // namespace

// constinit has both tables built at compile time, so code that runs during static initialization
// already finds them filled.
constinit const std::array<MMRowFunction, MM_ROW_BLITTER_COUNT> MMPortableRowBlitters =
    portableTable();
constinit std::array<MMRowFunction, MM_ROW_BLITTER_COUNT> MMRowBlitterTable = portableTable();

// Only the exact steps 0x10000 and -0x10000 may take the short loops, which ignore the step;
// 0xFFFF or 0 goes through the fixed-point loop.
MMScaleMode MMScaleModeOf(int32_t xStep) {
    if (xStep == 0x10000)
        return MM_SCALE_ONE_TO_ONE;
    if (xStep == -0x10000)
        return MM_SCALE_MIRRORED;
    return MM_SCALE_OTHER;
}

int32_t MMRowBlitterIndex(int32_t sourceFormat, int32_t transparencyMode, int32_t destinationFormat,
                          bool remap, int32_t xStep) {
    // Tested first, since a mode outside 0 to 3 would make the sums below point into a
    // neighbouring block.
    if (transparencyMode < MM_OPAQUE || transparencyMode > MM_BLENDED)
        return -1;
    const int32_t scale = MMScaleModeOf(xStep);
    const int32_t mode = transparencyMode;
    int32_t d;
    if (destinationFormat == MM_FORMAT_32_BIT)
        d = 0;
    else if (destinationFormat == MM_FORMAT_24_BIT)
        d = 1;
    else if (destinationFormat == MM_FORMAT_8_BIT)
        d = -1;
    else
        return -1;
    switch (sourceFormat) {
    case MM_FORMAT_32_BIT:
        return d < 0 ? -1 : d * 12 + mode * 3 + scale;
    case MM_FORMAT_8_BIT:
        // An 8-bit source into 24 bits with remapping, mode 1 and a step of 0x8000 gives 24 + (2 +
        // 1) * 12 + 3 + 2 = 65, inside the block that starts at 60.
        if (d >= 0)
            return 24 + (d * 2 + remap) * 12 + mode * 3 + scale;
        return mode > MM_COLOUR_KEY ? -1 : 72 + (mode + 2 * remap) * 3 + scale;
    case MM_FORMAT_24_BIT:
        return d < 0 || mode != MM_OPAQUE ? -1 : 84 + d * 3 + scale;
    default:
        return -1;
    }
}
