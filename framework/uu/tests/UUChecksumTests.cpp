/*
 * Compares the checksum with fixed values, first its table and then whole inputs, and checks that
 * feeding bytes in pieces or through a stream gives the same value as one direct call.
 */
#include "framework/uu/UUChecksum.h"
#include "framework/uu/UUMemory.h"

#include <gtest/gtest.h>

#include <vector>

TEST(UUChecksum, TableHasTheFilesCheckValues) {
    UUChecksum checksum;
    EXPECT_EQ(checksum.tableEntry(0x00), 0x00000000u);
    EXPECT_EQ(checksum.tableEntry(0x01), 0x04C11DB7u);
    // Twice the entry before it: 0x04C11DB7 shifted left by one bit is 0x09823B6E.
    EXPECT_EQ(checksum.tableEntry(0x02), 0x09823B6Eu);
    EXPECT_EQ(checksum.tableEntry(0x80), 0x608EDB80u);
    EXPECT_EQ(checksum.tableEntry(0xFF), 0xBCB4666Du);
}

TEST(UUChecksum, ValueOverBytes) {
    UUChecksum empty;
    empty.update("", 0);
    EXPECT_EQ(empty.value(), 0u);

    UUChecksum abc;
    abc.update("abc", 3);
    EXPECT_EQ(abc.value(), 0x56A6F1B6u);

    // State carries over between calls, so "a" then "bc" must equal "abc" in one go.
    UUChecksum split;
    split.update("a", 1);
    split.update("bc", 2);
    EXPECT_EQ(split.value(), 0x56A6F1B6u);
}

TEST(UUChecksum, AddFromReaderMatchesUpdate) {
    std::vector<uint8_t> bytes(30000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    // Runs from nothing to the whole buffer; the stream must stop right after the bytes asked for.
    for (uint32_t length : {0u, 100u, 512u, 513u, 30000u}) {
        UUMemory stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
        UUChecksum fromReader, direct;
        direct.update(bytes.data(), length);
        EXPECT_EQ(fromReader.addFromReader(stream, length), direct.value()) << length;
        EXPECT_EQ(stream.position(), length);
    }
    // Twenty bytes are asked of a stream that holds ten.
    UUMemory shortStream(bytes.data(), 10);
    UUChecksum checksum;
    checksum.addFromReader(shortStream, 20);
    EXPECT_NE(shortStream.getError(), 0); // the caller sees the failed read
}
