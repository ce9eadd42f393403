/*
 * Assembles a complete file in memory, and separately saves bytes to disk. build computes the
 * subfile offsets before any data is appended, then patches the checksum in last, when the bytes
 * it covers are final.
 */
#include "framework/mm/writer/ResourceFileWriter.h"

#include "framework/uu/UUChecksum.h"

#include <fstream>
#include <utility>

ResourceFileWriter::ResourceFileWriter(std::string magicText, bool namedSubfiles)
    : magicText_(std::move(magicText)), named_(namedSubfiles) {}

size_t ResourceFileWriter::kindTablesOffset(size_t count) const {
    // One offset more than there are subfiles is stored. Two named subfiles give 36 + 12 + 2 + 72
    // = 122.
    size_t offset = kHeaderSize + 4 * (count + 1);
    if (named_)
        offset += 2 + (kNameSize + 4) * count;
    return offset;
}

std::vector<uint8_t> ResourceFileWriter::build(ResourceByteOrder order,
                                               const std::vector<ResourceSubfile>& subfiles,
                                               const std::vector<uint8_t>& kindTables) const {
    size_t count = subfiles.size();
    ResourceBytes out(order);
    out.fixedText(magicText_, 16);
    out.append(order == ResourceByteOrder::Big ? "MM" : "II", 2);
    out.u16(kContainerVersion);
    out.u32(0); // checksum, filled in below
    out.u16(collectionNumber_);
    out.u32(stamp1_);
    out.u32(stamp2_);
    out.u16(static_cast<uint16_t>(count));

    // Offsets count from the start of the file. The closing one is the file's end, so a subfile's
    // size is the next offset minus its own.
    uint32_t offset = static_cast<uint32_t>(kindTablesOffset(count) + kindTables.size());
    for (const ResourceSubfile& subfile : subfiles) {
        out.u32(offset);
        offset += static_cast<uint32_t>(subfile.data.size());
    }
    out.u32(offset);

    if (named_) {
        out.u16(0);
        for (const ResourceSubfile& subfile : subfiles)
            out.fixedText(subfile.name, kNameSize);
        for (const ResourceSubfile& subfile : subfiles)
            out.u32(subfile.word);
    }
    out.append(kindTables);
    for (const ResourceSubfile& subfile : subfiles)
        out.append(subfile.data);

    UUChecksum checksum;
    // The sum starts just behind its own field at bytes 20 to 23, so patching it in does not
    // change what was summed.
    checksum.update(out.data().data() + kChecksummedFrom, out.size() - kChecksummedFrom);
    out.patchU32(kChecksumOffset, checksum.value());
    return std::move(out.data());
}

bool writeResourceFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the check must come after it to catch late write
    // errors. A failed open is reported here too.
    file.close();
    return !file.fail();
}
