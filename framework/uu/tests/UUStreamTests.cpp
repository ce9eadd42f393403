/*
 * Checks the stream classes over memory and files, together with the helpers that read and write
 * arrays through them. Most tests work on a small buffer with known bytes, so that positions, byte
 * order and limits can be checked exactly. An error set on a stream makes later calls fail until
 * it is cleared, so tests either start a fresh object or call setError(0) before going on.
 */
#include "framework/uu/UUBufferedInputFromMemory.h"
#include "framework/uu/UUFile.h"
#include "framework/uu/UUMemory.h"
#include "framework/uu/UUStream.h"

#include "framework/uu/testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(UUMemory, ReadsWritesAndSeeksOnlyInsideTheBuffer) {
    unsigned char buffer[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    UUMemory memory(buffer, 10);
    int32_t position = 0;
    ASSERT_TRUE(memory.seek(8, UU_SEEK_START, &position));
    EXPECT_EQ(position, 8);
    unsigned char out[3] = {0xAA, 0xAA, 0xAA};
    // Reading bytes 8 and 9 ends exactly at the end of the buffer, which is allowed.
    EXPECT_TRUE(memory.read(out, 2));
    EXPECT_EQ(out[1], 9);

    UUMemory tooFar(buffer, 10);
    tooFar.seek(8, UU_SEEK_START, nullptr);
    std::memset(out, 0xAA, sizeof out);
    // Three bytes from 8 would reach 11 in a buffer of 10. The read is refused as a whole: not
    // even the two bytes that exist are copied, so out keeps its 0xAA.
    EXPECT_FALSE(tooFar.read(out, 3));
    EXPECT_EQ(tooFar.getError(), UU_ERROR_OUT_OF_BOUNDS);
    EXPECT_EQ(out[0], 0xAA);

    UUMemory seeks(buffer, 10);
    // The end itself is a valid position, though nothing can be read or written there; 11 is the
    // first one refused.
    EXPECT_TRUE(seeks.seek(10, UU_SEEK_START, &position));
    EXPECT_EQ(position, 10);
    EXPECT_FALSE(seeks.seek(11, UU_SEEK_START, &position));
    EXPECT_EQ(position, -1);
    // A refused seek leaves the position: clearing the error cannot open a way past the end.
    seeks.setError(0);
    EXPECT_EQ(seeks.position(), 10u);
    // At position 10 even one byte is too many, so the last byte of the buffer keeps its value.
    EXPECT_FALSE(seeks.write("x", 1));
    EXPECT_EQ(buffer[9], 9);

    UUMemory negative(buffer, 10);
    EXPECT_FALSE(negative.seek(-1, UU_SEEK_CURRENT, nullptr));
    negative.setError(0);
    EXPECT_EQ(negative.position(), 0u);
}

TEST(UUStream, ErrorsAreSticky) {
    unsigned char buffer[4] = {1, 2, 3, 4};
    UUMemory memory(buffer, 4);
    uint32_t big[2] = {};
    // Asks for 8 bytes of a 4-byte buffer, which sets the error that the next calls run into.
    EXPECT_FALSE(UUReadU32Array(memory, big, 2));
    unsigned char one = 0x55;
    // A byte would be there to read, but the earlier error blocks the call and leaves the target
    // untouched.
    EXPECT_FALSE(memory.read(&one, 1));
    EXPECT_EQ(one, 0x55);
    EXPECT_FALSE(memory.skip(1));
    EXPECT_EQ(UUTell(memory), -1);
    memory.setError(0);
    // The failed calls did not move the position, so reading goes on at the first byte.
    EXPECT_TRUE(memory.read(&one, 1));
    EXPECT_EQ(one, 1);
}

TEST(UUStream, ByteOrderMarkSetsSwapping) {
    struct Case {
        const char* bytes;
        bool ok;
        uint16_t value;
        uint32_t word;
    };
    for (Case c : {Case{"II\x12\x34\x01\x02\x03\x04", true, 0x3412, 0x04030201},
                   Case{"MM\x12\x34\x01\x02\x03\x04", true, 0x1234, 0x01020304},
                   Case{"IM\x12\x34\x01\x02\x03\x04", false, 0, 0}}) {
        unsigned char buffer[8];
        std::memcpy(buffer, c.bytes, 8);
        UUMemory memory(buffer, 8);
        uint16_t value = 0;
        uint32_t word = 0;
        // The mark has to be read first, because it sets how the reads after it order their bytes.
        // After II the bytes 12 34 give 0x3412, after MM 0x1234.
        bool ok = UUReadByteOrder(memory);
        // With the bad mark IM the error is already set, so both reads fail and the values stay 0.
        UUReadU16Array(memory, &value, 1);
        UUReadU32Array(memory, &word, 1);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(memory.getError(), c.ok ? 0 : UU_ERROR_BAD_BYTE_ORDER);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(word, c.word);
    }
}

TEST(UUStream, WritersWriteLittleEndianWithII) {
    unsigned char buffer[8] = {};
    UUMemory memory(buffer, 8);
    uint16_t value = 0x1234;
    uint32_t word = 0x01020304;
    memory.setSwapBytes(true); // writers never swap
    EXPECT_TRUE(UUWriteByteOrder(memory));
    EXPECT_TRUE(UUWriteU16Array(memory, &value, 1));
    EXPECT_TRUE(UUWriteU32Array(memory, &word, 1));
    // The mark, then each value with its lowest byte first: 0x1234 becomes 34 12.
    EXPECT_EQ(std::memcmp(buffer, "II\x34\x12\x04\x03\x02\x01", 8), 0);
}

TEST(UUStream, PackedPointsKeepTheirSigns) {
    std::vector<UUPoint> points(250);
    // Four bytes a point, two for each coordinate, fill the 1000-byte buffer. Both coordinates
    // take positive and negative values.
    for (int i = 0; i < 250; ++i)
        points[i] = {i - 125, 2 - i};
    points[0] = {-1, 2};
    std::vector<unsigned char> buffer(1000);
    UUMemory out(buffer.data(), 1000);
    ASSERT_TRUE(UUWritePointArray(out, points.data(), 250));
    // -1 is stored as FF FF and 2 as 02 00. Reading has to extend the sign, or -1 would come back
    // as 65535.
    EXPECT_EQ(buffer[0], 0xFF);
    EXPECT_EQ(buffer[1], 0xFF);
    EXPECT_EQ(buffer[2], 2);
    EXPECT_EQ(buffer[3], 0);
    UUMemory in(buffer.data(), 1000);
    std::vector<UUPoint> back(250);
    ASSERT_TRUE(UUReadPointArray(in, back.data(), 250));
    EXPECT_EQ(back, points);
}

// Counts the reads a reader is asked for.
class ChunkRecorder : public UUMemory {
  public:
    using UUMemory::UUMemory;
    bool read(void* buffer, uint32_t n) override {
        chunks.push_back(n);
        return UUMemory::read(buffer, n);
    }
    std::vector<uint32_t> chunks;
};

TEST(UUStream, BoolArraysGoInChunksOfAHundred) {
    std::vector<unsigned char> bytes(250);
    // The bytes run 0, 1, 2, so that a 2 must also become true and not be copied into the bool as
    // it is.
    for (int i = 0; i < 250; ++i)
        bytes[i] = static_cast<unsigned char>(i % 3);
    ChunkRecorder reader(bytes.data(), 250);
    bool flags[250];
    ASSERT_TRUE(UUReadBoolArray(reader, flags, 250));
    EXPECT_EQ(reader.chunks, (std::vector<uint32_t>{100, 100, 50}));
    EXPECT_FALSE(flags[0]);
    EXPECT_TRUE(flags[2]);
    // Byte 247 is 1 and lies in the third chunk, at offset 47, so this checks that later chunks
    // land in the right place.
    EXPECT_TRUE(flags[247]);
    ChunkRecorder none(bytes.data(), 250);
    EXPECT_TRUE(UUReadBoolArray(none, flags, 0));
    // A count of 0 succeeds without asking the stream for anything.
    EXPECT_TRUE(none.chunks.empty());
}

TEST(UUFile, ShortReadSetsEndOfFile) {
    TempFolder temp;
    temp.write("data.bin", std::string(200, 'z'));
    UUFile file;
    ASSERT_TRUE(file.initForReading(temp.path(), "data.bin"));
    EXPECT_TRUE(file.isReadOnly());
    int32_t position = 0;
    ASSERT_TRUE(file.seek(-60, UU_SEEK_END, &position));
    EXPECT_EQ(position, 140);
    char buffer[100];
    // Only 60 bytes are left after position 140, so a read of 100 comes up short.
    EXPECT_FALSE(file.read(buffer, 100));
    EXPECT_EQ(file.getError(), UU_ERROR_SHORT_READ);
}

TEST(UUFile, OpenModes) {
    TempFolder temp;
    temp.write("f.bin", "old contents");
    UUFile file;
    // Mode 2 keeps what is there.
    ASSERT_TRUE(file.open(temp.path(), "f.bin", UU_FILE_READ_WRITE));
    EXPECT_FALSE(file.isReadOnly());
    // Overwrites the first three bytes; the rest of the old contents stays.
    EXPECT_TRUE(file.write("new", 3));
    EXPECT_TRUE(file.close());
    EXPECT_EQ(contents(temp.file("f.bin")), "new contents");
    // Mode 1 truncates.
    ASSERT_TRUE(file.open(temp.path(), "f.bin", UU_FILE_CREATE));
    EXPECT_TRUE(file.write("abcdef", 6));
    EXPECT_TRUE(file.seek(3, UU_SEEK_START, nullptr));
    // Cuts the file at the current position, so of abcdef only the first 3 bytes remain.
    EXPECT_TRUE(file.truncate());
    EXPECT_TRUE(file.close());
    EXPECT_EQ(contents(temp.file("f.bin")), "abc");
    // A missing file fails to open for reading with the system's error.
    EXPECT_FALSE(file.open(temp.path(), "missing.bin", UU_FILE_READ));
    EXPECT_EQ(file.getError(), 2);
    EXPECT_FALSE(file.isOpen());
    char c;
    // Reading without an open file fails. The next open succeeds although an error was set, so
    // opening starts afresh.
    EXPECT_FALSE(file.read(&c, 1));
    // Names are found without regard to case.
    EXPECT_TRUE(file.open(temp.path(), "F.BIN", UU_FILE_READ));
}

TEST(UUFile, OverlongPathFailsInsteadOfOpeningAnotherFile) {
    TempFolder temp;
    temp.write("a", "x");
    // The name alone fills UU_PATH_SIZE, so with the folder in front it cannot fit. Cutting it off
    // would name a different file.
    std::string name(UU_PATH_SIZE, 'a');
    UUFile file;
    EXPECT_FALSE(file.open(temp.path(), name.c_str(), UU_FILE_READ));
    EXPECT_NE(file.getError(), 0);
    EXPECT_FALSE(file.isOpen());
}

} // namespace

TEST(UUBufferedInputFromMemory, SeeksAndConsumesStayInsideTheData) {
    const uint8_t data[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    UUBufferedInputFromMemory input(data, 8);
    const uint8_t* run = nullptr;
    input.consume(3);
    ASSERT_EQ(input.peek(&run), 5);
    EXPECT_EQ(run[0], 3);
    // A negative count is ignored: the position stays at 3 with 5 bytes left.
    input.consume(-4);
    EXPECT_EQ(input.peek(&run), 5);
    // Adding this to position 3 would overflow int32_t, so the count has to be limited to the
    // bytes that are left.
    input.consume(INT32_MAX);
    EXPECT_TRUE(input.atEnd());
    EXPECT_EQ(input.peek(&run), 0);
    // Seeks are clamped to the data and return the position reached: 0 for -5, and 8 for 100.
    EXPECT_EQ(input.seek(-5), 0);
    EXPECT_EQ(input.seek(100), 8);
}
