/*
 * Checks the byte-swapping and byte-copying helpers on odd counts, in-place arrays and unaligned
 * or negative-length copies.
 */
#include "framework/al/ALBytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace {

TEST(ALBytes, Swap16CopyCopiesWholeUnitsOnly) {
    struct Case {
        int32_t byteCount;
        int unitsCopied;
    };
    // An odd count drops its last byte: 7 bytes make 3 units, so destination bytes 6 to 19 must
    // stay zero.
    for (Case c :
         {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{7, 3}, Case{8, 4}, Case{9, 4}, Case{17, 8}}) {
        std::array<unsigned char, 20> source{};
        // Source bytes run from 1 to 20 and are never zero, so a zero in the destination means
        // that byte was not written.
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = static_cast<unsigned char>(i + 1);
        std::array<unsigned char, 20> destination{};
        ALSwap16Copy(destination.data(), source.data(), c.byteCount);
        for (int u = 0; u < 10; ++u) {
            bool copied = u < c.unitsCopied;
            EXPECT_EQ(destination[2 * u], copied ? source[2 * u + 1] : 0) << c.byteCount;
            EXPECT_EQ(destination[2 * u + 1], copied ? source[2 * u] : 0) << c.byteCount;
        }
    }
}

TEST(ALBytes, SwapsInPlace) {
    uint16_t shorts[5] = {0x1234, 0xABCD, 0x00FF, 0x0102, 0x8001};
    ALSwap16(shorts, 5);
    EXPECT_EQ(shorts[0], 0x3412);
    EXPECT_EQ(shorts[4], 0x0180);
    uint32_t words[2] = {0x11223344, 0xA0B0C0D0};
    ALSwap32(words, 2);
    EXPECT_EQ(words[0], 0x44332211u);
    EXPECT_EQ(words[1], 0xD0C0B0A0u);
}

TEST(ALBytes, CopyBytesCopiesExactlyCountToAnUnalignedDestination) {
    unsigned char buffer[16];
    std::memset(buffer, 0xEE, sizeof buffer);
    const unsigned char source[] = {1, 2};
    // The 0xEE bytes on both sides of the target show any write outside the two bytes asked for.
    ALCopyBytes(buffer + 1, source, 2);
    EXPECT_EQ(buffer[0], 0xEE);
    EXPECT_EQ(buffer[1], 1);
    EXPECT_EQ(buffer[2], 2);
    EXPECT_EQ(buffer[3], 0xEE);
    // A negative count must copy nothing, so the first guard byte survives.
    ALCopyBytes(buffer, source, -3);
    EXPECT_EQ(buffer[0], 0xEE);
}

} // namespace
