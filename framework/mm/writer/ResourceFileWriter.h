// Lays out the resource-file container around a kind's tables and subfiles:
// magic, byte-order mark, version 3, checksum, collection number, stamps,
// offset table and (for pictures and sounds) the named-subfile part. Used by
// the kind writers; one thread; owns nothing beyond its settings.
#pragma once

#include "framework/mm/writer/ResourceBytes.h"

#include <cstdint>
#include <string>
#include <vector>

struct ResourceSubfile {
    std::vector<uint8_t> data;
    std::string name;  // the 32-byte name field (pictures and sounds)
    uint32_t word = 0; // the subfile word (pictures and sounds)
};

class ResourceFileWriter {
  public:
    static constexpr uint16_t kContainerVersion = 3;
    static constexpr size_t kHeaderSize = 36;
    static constexpr size_t kChecksumOffset = 20;
    static constexpr size_t kChecksummedFrom = 24;
    static constexpr size_t kNameSize = 32;

    ResourceFileWriter(std::string magicText, bool namedSubfiles);

    void setCollectionNumber(uint16_t number) { collectionNumber_ = number; }
    void setStamps(uint32_t stamp1, uint32_t stamp2) {
        stamp1_ = stamp1;
        stamp2_ = stamp2;
    }

    // The whole file: header, offset table, named part, the kind's tables as
    // given (already in the file's byte order), the subfiles, and the checksum
    // of every byte from offset 24 on.
    std::vector<uint8_t> build(ResourceByteOrder order,
                               const std::vector<ResourceSubfile>& subfiles,
                               const std::vector<uint8_t>& kindTables) const;

    // Where the kind's tables begin in a file of count subfiles.
    size_t kindTablesOffset(size_t count) const;

  private:
    std::string magicText_;
    bool named_;
    uint16_t collectionNumber_ = 0;
    uint32_t stamp1_ = 0;
    uint32_t stamp2_ = 0;
};

// Writes bytes to a file, replacing it; false when that fails.
bool writeResourceFile(const std::string& path, const std::vector<uint8_t>& bytes);
