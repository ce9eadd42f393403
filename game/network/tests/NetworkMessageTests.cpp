/*
 * Checks how network messages become bytes and are rebuilt from them. A payload writer fills a
 * message and its finish() settles the length; a fixed header then goes in front of the payload,
 * in big-endian order. On the way back, an assembler collects stream bytes into messages, and a
 * payload reader decodes each payload in the byte order that its first two bytes declare. Player
 * records run through the same writer and reader, so their name limits are tested here too.
 */
#include "game/network/NetworkMessage.h"
#include "game/network/NetworkPlayerRecord.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Needs message.length to be final, so a message filled through a writer must be finished first;
// the length sizes the buffer and bounds the payload copy.
std::vector<uint8_t> wire(const NetworkMessage& message) {
    std::vector<uint8_t> bytes(NETWORK_HEADER_SIZE + message.length);
    NetworkWriteHeader(message, bytes.data());
    std::copy(message.payload, message.payload + message.length,
              bytes.begin() + NETWORK_HEADER_SIZE);
    return bytes;
}

} // namespace

TEST(NetworkMessage, AnswerAndRecordTravelByteForByte) {
    NetworkMessage answer(3);
    answer.sequence = 0x01020304;
    answer.sender = 1;
    NetworkPayloadWriter writer(answer);
    const uint16_t index = 2;
    ASSERT_TRUE(UUWriteU16Array(writer, &index, 1) && writer.finish());
    // The header takes 16 bytes: sequence, two-byte sender, two 0xFF bytes, length and type. The
    // length 5 counts the 'II' mark, the two-byte value and a closing zero. Header numbers go high
    // byte first, while the payload after 'II' goes low byte first, so index 2 is sent as 2, 0.
    EXPECT_EQ(wire(answer), (std::vector<uint8_t>{1, 2, 3, 4, 0, 1,   0xFF, 0xFF, 0, 0, 0,
                                                  5, 0, 0, 0, 3, 'I', 'I',  2,    0, 0}));

    NetworkMessage record(8);
    record.sequence = 0;
    record.sender = 0;
    NetworkPayloadWriter recordWriter(record);
    const NetworkPlayerRecord ann{"Ann", 0, 1, 0x0A0B0C0D};
    ASSERT_TRUE(ann.write(recordWriter));
    ASSERT_TRUE(recordWriter.finish());
    // The length 16 is made up of 2 for the mark, 2 for the name length, 3 for "Ann", 1 for its
    // terminating zero, 2 for the player index, 1 for singleTry, 4 for packId and 1 for the
    // closing zero.
    EXPECT_EQ(wire(record), (std::vector<uint8_t>{0,   0, 0, 0, 0, 0,    0xFF, 0xFF, 0,    0,   0,
                                                  16,  0, 0, 0, 8, 'I',  'I',  3,    0,    'A', 'n',
                                                  'n', 0, 0, 0, 1, 0x0D, 0x0C, 0x0B, 0x0A, 0}));
}

TEST(NetworkMessage, ABigEndianPayloadReadsTheSame) {
    NetworkMessage message(8);
    // 'MM' declares high byte first, so 0, 2 is a name length of 2 and 0, 1 is player index 1. The
    // last zero closes the payload and belongs to no record field, yet atEnd() must still hold
    // after the record is read.
    const uint8_t payload[] = {'M', 'M', 0, 2, 'B', 'o', 0, 0, 1, 0, 0x0A, 0x0B, 0x0C, 0x0D, 0};
    std::copy(std::begin(payload), std::end(payload), message.payload);
    message.length = sizeof payload;
    NetworkPayloadReader reader(message);
    NetworkPlayerRecord record;
    ASSERT_TRUE(record.read(reader));
    EXPECT_TRUE(reader.atEnd());
    EXPECT_EQ(record.name, "Bo");
    EXPECT_EQ(record.playerIndex, 1);
    EXPECT_EQ(record.singleTry, 0);
    EXPECT_EQ(record.packId, 0x0A0B0C0Du);
}

TEST(NetworkMessage, MessagesWithoutDataHaveLengthZeroAndAFullPayloadIsNeverCut) {
    NetworkMessage quit(6);
    EXPECT_EQ(wire(quit).size(), NETWORK_HEADER_SIZE);

    NetworkMessage big(1);
    NetworkPayloadWriter writer(big);
    // Three bytes are left for the two-byte mark and the closing zero, so this filler brings the
    // payload to exactly its maximum.
    std::vector<uint8_t> filler(NETWORK_PAYLOAD_SIZE - 3, 7);
    ASSERT_TRUE(writer.write(filler.data(), static_cast<uint32_t>(filler.size())));
    ASSERT_TRUE(writer.finish());
    EXPECT_EQ(big.length, NETWORK_PAYLOAD_SIZE);

    NetworkMessage over(1);
    NetworkPayloadWriter overWriter(over);
    // One byte more no longer fits. The result of write() is ignored here because finish() must
    // report the failure by itself and leave the length at 0, so no truncated message looks
    // complete.
    overWriter.write(filler.data(), static_cast<uint32_t>(filler.size() + 1));
    EXPECT_FALSE(overWriter.finish());
    EXPECT_EQ(over.length, 0u);
}

TEST(NetworkPlayerRecord, RejectsLongUnterminatedAndShortNames) {
    // Length bytes 0, 1 after 'II' mean 256, one over the limit. In the second case 'c' stands
    // where the zero after "ab" belongs, and the third ends after one byte of the two-byte player
    // index.
    struct Case {
        const char* what;
        std::vector<uint8_t> payload;
    } cases[] = {
        {"name over 255", {'I', 'I', 0, 1}},
        {"no terminating zero", {'I', 'I', 2, 0, 'a', 'b', 'c', 0, 0, 0, 1, 0, 0, 0}},
        {"cut short", {'I', 'I', 1, 0, 'a', 0, 0}},
    };
    for (const Case& c : cases) {
        NetworkMessage message(8);
        std::copy(c.payload.begin(), c.payload.end(), message.payload);
        message.length = static_cast<uint32_t>(c.payload.size());
        NetworkPayloadReader reader(message);
        // The preset name shows that a failed read leaves the caller's name untouched, even when
        // the name itself was decoded before the data ran out.
        NetworkPlayerRecord record{"kept"};
        EXPECT_FALSE(record.read(reader)) << c.what;
        EXPECT_EQ(record.name, "kept") << c.what;
    }
    // 255 is the longest name allowed, so it must survive the round trip.
    NetworkPlayerRecord longest{std::string(255, 'x'), 1};
    NetworkMessage message(8);
    NetworkPayloadWriter writer(message);
    ASSERT_TRUE(longest.write(writer) && writer.finish());
    NetworkPayloadReader reader(message);
    NetworkPlayerRecord back;
    ASSERT_TRUE(back.read(reader));
    EXPECT_EQ(back.name, longest.name);
}

TEST(NetworkMessageAssembler, ReassemblesBytesCutAnywhere) {
    std::vector<uint8_t> stream;
    for (uint32_t i = 0; i < 3; ++i) {
        // The middle message has no payload, so it must be complete as soon as its header is. The
        // stream is 23 + 16 + 23 = 62 bytes.
        NetworkMessage message(i == 1 ? 6 : 9);
        message.sequence = i;
        message.sender = 1;
        if (i != 1) {
            NetworkPayloadWriter writer(message);
            UUWriteU32Array(writer, &i, 1);
            writer.finish();
        }
        const std::vector<uint8_t> bytes = wire(message);
        stream.insert(stream.end(), bytes.begin(), bytes.end());
    }
    // Pieces of 16 end the first one exactly at a header's end, 17 carries one payload byte along
    // with it, and the full size delivers all three messages in one feed.
    for (size_t piece : {size_t{1}, size_t{5}, size_t{16}, size_t{17}, stream.size()}) {
        NetworkMessageAssembler assembler(1);
        std::vector<uint32_t> sequences;
        for (size_t at = 0; at < stream.size(); at += piece) {
            const size_t n = std::min(piece, stream.size() - at);
            ASSERT_TRUE(assembler.feed(stream.data() + at, static_cast<uint32_t>(n)));
            // One feed can complete several messages, so take() is repeated until it returns null.
            while (NetworkMessagePtr message = assembler.take())
                sequences.push_back(message->sequence);
        }
        EXPECT_EQ(sequences, (std::vector<uint32_t>{0, 1, 2})) << piece;
        EXPECT_FALSE(assembler.isPartial());
    }
}

TEST(NetworkMessageAssembler, BadHeadersBreakTheStream) {
    // Each case spoils a single header field; the assembler is built to expect sender 1.
    struct Case {
        const char* what;
        uint32_t length, type;
        uint16_t sender;
    } cases[] = {
        {"length over 4096", 4097, 1, 1},
        {"type 0", 0, 0, 1},
        {"type 13", 0, 13, 1},
        {"not the peer", 0, 6, 0},
    };
    for (const Case& c : cases) {
        NetworkMessage message(c.type);
        message.length = c.length;
        message.sender = c.sender;
        uint8_t header[NETWORK_HEADER_SIZE];
        NetworkWriteHeader(message, header);
        NetworkMessageAssembler assembler(1);
        // Only the header is fed, so the refusal can't depend on payload bytes arriving, even for
        // the declared length of 4097.
        EXPECT_FALSE(assembler.feed(header, sizeof header)) << c.what;
        EXPECT_TRUE(assembler.isBroken()) << c.what;
        EXPECT_EQ(assembler.take(), nullptr) << c.what;
    }
}

// The 512-byte buffer has room for the name, so the refusal comes from the 255 limit. Position 0
// shows that the check precedes the first byte written, leaving no partial record behind.
TEST(NetworkPlayerRecord, ANameOverTheLimitIsNotWritten) {
    uint8_t buffer[512];
    UUMemory memory(buffer, sizeof buffer);
    EXPECT_FALSE(NetworkPlayerRecord{std::string(256, 'x')}.write(memory));
    EXPECT_EQ(memory.position(), 0u);
}
