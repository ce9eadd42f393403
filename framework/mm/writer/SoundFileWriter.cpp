/*
 * Turns the collected sounds into a table section and one subfile per sound. The tables are
 * written column by column: the format bytes of all sounds, then their coding bytes, lip-sync
 * sizes and decoded sizes. Each loop runs over sounds_ in the same order as the subfiles, so one
 * index finds a sound everywhere.
 */
#include "framework/mm/writer/SoundFileWriter.h"

// A stereo 16-bit sound with rate code 1 and preload mode 1 gives 0x01 + 0x04 + 0x08 + 0x10 =
// 0x1D.
uint8_t SoundSource::formatByte() const {
    uint8_t format = rateCode & 0x3;
    if (sixteenBit)
        format |= 0x04;
    if (stereo)
        format |= 0x08;
    format |= (preloadMode & 0x3) << 4;
    if (!lipSync.empty() || claimsLipSync)
        format |= 0x40;
    return format;
}

// The divisor sits above the two coding bits: coding 2 with divisor 1 gives 2 + 4 = 6.
uint8_t SoundSource::codingByte() const {
    return (coding & 0x3) | ((headDivisor & 0x1F) << 2);
}

SoundFileWriter::SoundFileWriter(uint16_t collectionNumber) : container_("VIRI Sounds", true) {
    container_.setCollectionNumber(collectionNumber);
}

int32_t SoundFileWriter::addSound(const SoundSource& sound) {
    sounds_.push_back(sound);
    return static_cast<int32_t>(sounds_.size() - 1);
}

std::vector<uint8_t> SoundFileWriter::subfileOf(const SoundSource& sound, ResourceByteOrder order) {
    ResourceBytes out(order);
    out.append(sound.lipSync);
    if (sound.coding >= 2)
        for (uint16_t size : sound.frameSizes)
            out.u16(size);
    size_t dataStart = out.size();
    out.append(sound.data);
    // Only 16-bit PCM is made of units to swap; codes and frames are byte strings. The swap starts
    // at dataStart because the lip-sync bytes before it must keep their order.
    if (order == ResourceByteOrder::Big && sound.coding == 0 && sound.sixteenBit)
        swapUnits16(out.data(), dataStart, sound.data.size() / 2);
    return std::move(out.data());
}

std::vector<uint8_t> SoundFileWriter::write(ResourceByteOrder order) const {
    ResourceBytes tables(order);
    tables.u16(kSoundVersion);
    for (const SoundSource& sound : sounds_)
        tables.u8(sound.formatByte());
    for (const SoundSource& sound : sounds_)
        tables.u8(sound.codingByte());
    for (const SoundSource& sound : sounds_)
        tables.u32(static_cast<uint32_t>(sound.lipSync.size()));
    // For PCM the stored size is the decoded size, so decodedSize is ignored.
    for (const SoundSource& sound : sounds_)
        tables.u32(sound.coding == 0 ? static_cast<uint32_t>(sound.data.size())
                                     : sound.decodedSize);

    std::vector<ResourceSubfile> subfiles;
    for (const SoundSource& sound : sounds_)
        subfiles.push_back({subfileOf(sound, order), sound.name, 0});
    return container_.build(order, subfiles, tables.data());
}
