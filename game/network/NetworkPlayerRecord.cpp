/*
 * Writes a player record to a stream and reads it back field by field, so both functions must keep
 * the same order and widths.
 */
#include "game/network/NetworkPlayerRecord.h"

bool NetworkPlayerRecord::write(UUWriter& writer) const {
    // A zero inside the name is refused because read would cut the name there.
    if (name.size() > NETWORK_NAME_LIMIT || name.find('\0') != std::string::npos)
        return false;
    const uint16_t length = static_cast<uint16_t>(name.size());
    const uint16_t index = static_cast<uint16_t>(playerIndex);
    const uint32_t pack = packId;
    return UUWriteU16Array(writer, &length, 1) && writer.write(name.c_str(), length + 1u) &&
           UUWriteU16Array(writer, &index, 1) && writer.write(&singleTry, 1) &&
           UUWriteU32Array(writer, &pack, 1);
}

bool NetworkPlayerRecord::read(UUReader& reader) {
    uint16_t length = 0;
    if (!UUReadU16Array(reader, &length, 1) || length > NETWORK_NAME_LIMIT)
        return false;
    char text[NETWORK_NAME_LIMIT + 1];
    uint16_t index = 0;
    uint8_t flag = 0;
    uint32_t pack = 0;
    // The limit check above keeps length + 1 within the 256 bytes of text.
    if (!reader.read(text, length + 1u) || text[length] != '\0' ||
        !UUReadU16Array(reader, &index, 1) || !reader.read(&flag, 1) ||
        !UUReadU32Array(reader, &pack, 1))
        return false;
    name.assign(text); // up to the first zero
    // The index travels unsigned: -1 goes out as 65535 and becomes -1 again here.
    playerIndex = static_cast<int16_t>(index);
    singleTry = flag;
    packId = pack;
    return true;
}
