// Writer-made resource files in a temporary folder, and ways to damage them.
#pragma once

#include "framework/af/AFErrorState.h"
#include "framework/mm/writer/ResourceFileWriter.h"
#include "framework/uu/testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline void putU16(Bytes& bytes, size_t offset, uint16_t value) {
    bytes[offset] = value & 0xFF;
    bytes[offset + 1] = value >> 8;
}

inline void putU32(Bytes& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = (value >> (8 * i)) & 0xFF;
}

inline uint32_t getU32(const Bytes& bytes, size_t offset) {
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
           uint32_t{bytes[offset + 3]} << 24;
}

// Each test starts with a clear error state and a folder of its own.
class ResourceFileTest : public ::testing::Test {
  protected:
    void SetUp() override { AFClearError(); }
    void TearDown() override { AFClearError(); }

    // Writes the bytes as name in the test's folder and returns the name.
    const char* put(const char* name, const Bytes& bytes) {
        EXPECT_TRUE(writeResourceFile(folder.file(name), bytes));
        return name;
    }
    int32_t error() const { return AFGetErrorCode(); }

    TempFolder folder;
};
