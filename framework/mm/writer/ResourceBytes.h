// A growing byte buffer that lays out numbers in a resource file's byte order.
// The game's files are little-endian; big-endian output exists so that tests
// can make the "MM" twin of a file. One thread; owns its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class ResourceByteOrder { Little, Big };

class ResourceBytes {
  public:
    explicit ResourceBytes(ResourceByteOrder order = ResourceByteOrder::Little) : order_(order) {}

    ResourceByteOrder order() const { return order_; }
    bool bigEndian() const { return order_ == ResourceByteOrder::Big; }

    void u8(uint8_t value) { bytes_.push_back(value); }
    void u16(uint16_t value);
    void u32(uint32_t value);
    void append(const void* data, size_t size);
    void append(const std::vector<uint8_t>& data) { append(data.data(), data.size()); }
    void zeros(size_t count) { bytes_.insert(bytes_.end(), count, 0); }
    // The text and zero bytes up to width bytes (the text is cut to width - 1).
    void fixedText(const std::string& text, size_t width);
    // Overwrites the u32 at a byte offset already written.
    void patchU32(size_t offset, uint32_t value);

    size_t size() const { return bytes_.size(); }
    const std::vector<uint8_t>& data() const { return bytes_; }
    std::vector<uint8_t>& data() { return bytes_; }

  private:
    ResourceByteOrder order_;
    std::vector<uint8_t> bytes_;
};

// Byte-order helpers for data that the writers prepare in little-endian order.
void swapUnits16(std::vector<uint8_t>& bytes, size_t offset, size_t unitCount);
void swapUnits32(std::vector<uint8_t>& bytes, size_t offset, size_t unitCount);
