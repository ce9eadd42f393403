/*
 * Checks string loading by id and by group, and the defaults for ids without an entry, with one
 * small installed table and one buffer that each load overwrites.
 */
#include "framework/uu/UUStringTable.h"

#include "platform/kernel/StringTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UUStringTable, LoadsByIdAndByGroup) {
    const StringTableEntry entries[] = {
        {16248, "ZENTRIVO"}, {17248, "group 476"}, {425, "Caption"}};
    StringTable::install(entries);
    char buffer[UU_STRING_SIZE];
    EXPECT_TRUE(UULoadGroupString(475, 0, buffer));
    EXPECT_STREQ(buffer, "ZENTRIVO");
    EXPECT_TRUE(UULoadGroupString(476, 0, buffer));
    EXPECT_STREQ(buffer, "group 476");
    // The expected ids equal group * 1000 modulo 65536: 477000 - 7 * 65536 = 18248.
    EXPECT_EQ(UUGroupStringId(477, 0), 18248u);
    EXPECT_TRUE(UULoadString(425, buffer));
    EXPECT_STREQ(buffer, "Caption");

    // A miss also empties the buffer, which still held "Caption".
    EXPECT_FALSE(UULoadString(426, buffer));
    EXPECT_STREQ(buffer, "");
    UULoadStringOrDefault(426, buffer, "<unknown file>");
    EXPECT_STREQ(buffer, "<unknown file>");
    UULoadGroupStringOrDefault(375, 1, buffer, "Missing CD");
    EXPECT_STREQ(buffer, "Missing CD");
    UULoadStringOrDefault(425, buffer, "Application Error");
    EXPECT_STREQ(buffer, "Caption");
    std::string longDefault(400, 'd');
    UULoadStringOrDefault(1, buffer, longDefault.c_str());
    // The default is cut to leave room for the terminating zero.
    EXPECT_EQ(std::string(buffer), longDefault.substr(0, UU_STRING_SIZE - 1));
    StringTable::install({});
}

} // namespace
