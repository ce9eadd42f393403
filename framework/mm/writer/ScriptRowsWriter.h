// Builds one script of a script file: rows of a fixed width followed by the
// pool of zero-terminated texts the rows point into. Fields are set at byte
// offsets within a row, as the script handle reads them. One thread; owns its
// rows and pool.
#pragma once

#include "framework/mm/writer/ResourceBytes.h"

#include <cstdint>
#include <string>
#include <vector>

class ScriptRowsWriter {
  public:
    // rowWidth is even: rows are read as 16-bit units.
    explicit ScriptRowsWriter(uint16_t rowWidth);

    // Appends a row of zero bytes and returns its index.
    int32_t addRow();

    void setU16(int32_t row, int32_t offset, uint16_t value);
    // Low 16 bits at the offset, high 16 bits after them.
    void setI32(int32_t row, int32_t offset, int32_t value);
    void setRect(int32_t row, int32_t offset, int16_t left, int16_t top, int16_t right,
                 int16_t bottom);
    void setPoint(int32_t row, int32_t offset, int16_t x, int16_t y);
    // A reference to a resource of the script's own collection: index + 1, or
    // a negative value counted from the end of the script list, 0 for none.
    void setReference(int32_t row, int32_t offset, int16_t value);
    // Adds the text (bytes as they are to be stored) to the pool and stores its
    // pool position as an i32 field; returns that position.
    int32_t setText(int32_t row, int32_t offset, const std::string& text);
    // Adds raw bytes to the end of the pool (texts are zero-terminated by setText).
    void appendPool(const std::string& bytes);

    uint16_t rowWidth() const { return rowWidth_; }
    uint32_t rowCount() const { return rowCount_; }

    // The script's subfile: the rows (each 16-bit unit in the file's byte
    // order) and then the pool, which is never swapped.
    std::vector<uint8_t> data(ResourceByteOrder order) const;

  private:
    uint8_t* at(int32_t row, int32_t offset);

    uint16_t rowWidth_;
    uint32_t rowCount_ = 0;
    std::vector<uint8_t> rows_; // little-endian
    std::string pool_;
};
