#include "framework/uu/UUChecksum.h"

#include <gtest/gtest.h>

TEST(UUChecksum, TableHasTheFilesCheckValues) {
    UUChecksum checksum;
    EXPECT_EQ(checksum.tableEntry(0x00), 0x00000000u);
    EXPECT_EQ(checksum.tableEntry(0x01), 0x04C11DB7u);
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

    UUChecksum split;
    split.update("a", 1);
    split.update("bc", 2);
    EXPECT_EQ(split.value(), 0x56A6F1B6u);
}
