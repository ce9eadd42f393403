/*
 * Converts headers to and from 16 big-endian bytes, wraps a message's payload buffer as a bounded
 * stream, and cuts an incoming byte stream into messages. The assembler gathers a header first,
 * has finishHeader check it, then copies the payload straight into the new message and queues that
 * message once its stated length is reached. filled_ counts through header and payload alike, so
 * it alone tells where the next byte belongs.
 */
#include "game/network/NetworkMessage.h"

#include <algorithm>
#include <cstring>

namespace {

void putU32(uint8_t* out, uint32_t value) {
    out[0] = static_cast<uint8_t>(value >> 24);
    out[1] = static_cast<uint8_t>(value >> 16);
    out[2] = static_cast<uint8_t>(value >> 8);
    out[3] = static_cast<uint8_t>(value);
}

void putU16(uint8_t* out, uint16_t value) {
    out[0] = static_cast<uint8_t>(value >> 8);
    out[1] = static_cast<uint8_t>(value);
}

uint32_t getU32(const uint8_t* in) {
    return uint32_t{in[0]} << 24 | uint32_t{in[1]} << 16 | uint32_t{in[2]} << 8 | in[3];
}

uint16_t getU16(const uint8_t* in) {
    return static_cast<uint16_t>(in[0] << 8 | in[1]);
}

} // namespace

void NetworkWriteHeader(const NetworkMessage& message, uint8_t header[NETWORK_HEADER_SIZE]) {
    putU32(header, message.sequence);
    putU16(header + 4, message.sender);
    putU16(header + 6, message.pad);
    putU32(header + 8, message.length);
    putU32(header + 12, message.type);
}

bool NetworkReadHeader(const uint8_t header[NETWORK_HEADER_SIZE], NetworkMessage& message) {
    message.sequence = getU32(header);
    message.sender = getU16(header + 4);
    message.pad = getU16(header + 6);
    message.length = getU32(header + 8);
    message.type = getU32(header + 12);
    return message.length <= NETWORK_PAYLOAD_SIZE && message.type >= NETWORK_QUESTION &&
           message.type <= NETWORK_NEW_QUESTION;
}

// One byte of the buffer stays for the trailing zero.
NetworkPayloadWriter::NetworkPayloadWriter(NetworkMessage& message)
    : UUMemory(message.payload, NETWORK_PAYLOAD_SIZE - 1), message_(message) {
    message_.length = 0;
    UUWriteByteOrder(*this);
}

// The constructor held one byte back, so position() is at most 4095 here: the zero still lands
// inside the payload and the length is at most 4096, the largest that NetworkReadHeader accepts.
bool NetworkPayloadWriter::finish() {
    if (!ok())
        return false;
    message_.payload[position()] = 0;
    message_.length = position() + 1;
    return true;
}

NetworkPayloadReader::NetworkPayloadReader(NetworkMessage& message)
    : UUMemory(message.payload, std::min(message.length, NETWORK_PAYLOAD_SIZE)) {
    UUReadByteOrder(*this);
}

bool NetworkPayloadReader::atEnd() const {
    return position() + 1 == size();
}

bool NetworkPayloadReader::readU16(uint16_t& value) {
    return UUReadU16Array(*this, &value, 1);
}

bool NetworkPayloadReader::readU32(uint32_t& value) {
    return UUReadU32Array(*this, &value, 1);
}

bool NetworkMessageAssembler::feed(const uint8_t* data, uint32_t count) {
    while (count > 0 && !broken_) {
        uint32_t taken;
        if (filled_ < NETWORK_HEADER_SIZE) {
            taken = std::min(count, NETWORK_HEADER_SIZE - filled_);
            std::memcpy(header_ + filled_, data, taken);
        } else {
            // Takes no more than this message still lacks, and the rest starts the next header.
            // With length 100 and 56 bytes filled, 60 of the 116 are missing.
            taken = std::min(count, NETWORK_HEADER_SIZE + current_->length - filled_);
            std::memcpy(current_->payload + filled_ - NETWORK_HEADER_SIZE, data, taken);
        }
        filled_ += taken;
        data += taken;
        count -= taken;
        // filled_ equals 16 exactly once per message, as a payload byte moves it past. A message
        // of length 0 is therefore checked here and completed just below in the same pass.
        if (filled_ == NETWORK_HEADER_SIZE && !finishHeader())
            break;
        if (filled_ >= NETWORK_HEADER_SIZE && filled_ == NETWORK_HEADER_SIZE + current_->length) {
            complete_.push_back(std::move(current_));
            filled_ = 0;
        }
    }
    return !broken_;
}

// Must succeed before a payload byte is copied, because the checked length is what bounds the copy
// into the payload buffer.
bool NetworkMessageAssembler::finishHeader() {
    current_ = std::make_unique<NetworkMessage>();
    broken_ = !NetworkReadHeader(header_, *current_) || current_->sender != expectedSender_;
    return !broken_;
}

NetworkMessagePtr NetworkMessageAssembler::take() {
    if (complete_.empty())
        return nullptr;
    NetworkMessagePtr message = std::move(complete_.front());
    complete_.pop_front();
    return message;
}
