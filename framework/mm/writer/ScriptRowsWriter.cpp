/*
 * Collects a script's rows and its text pool in two separate buffers and joins them only in
 * data(). The field setters all end in setU16, which stores the low byte first, so rows_ stays
 * little-endian whatever order is asked for later. A row must be added with addRow before its
 * fields are set.
 */
#include "framework/mm/writer/ScriptRowsWriter.h"

ScriptRowsWriter::ScriptRowsWriter(uint16_t rowWidth) : rowWidth_(rowWidth) {}

int32_t ScriptRowsWriter::addRow() {
    rows_.insert(rows_.end(), rowWidth_, 0);
    return static_cast<int32_t>(rowCount_++);
}

// Nothing is checked here: row must be below rowCount() and the field must end inside the row.
// With a width of 12, row 2 and offset 4 give byte 28. The pointer holds only until the next
// addRow, which may move the buffer.
uint8_t* ScriptRowsWriter::at(int32_t row, int32_t offset) {
    return rows_.data() + static_cast<size_t>(row) * rowWidth_ + offset;
}

void ScriptRowsWriter::setU16(int32_t row, int32_t offset, uint16_t value) {
    uint8_t* p = at(row, offset);
    p[0] = value & 0xFF;
    p[1] = value >> 8;
}

// 0x00012345 is stored as 0x2345 and then 0x0001. Big-endian output swaps the bytes within each
// half, but the low half still comes first.
void ScriptRowsWriter::setI32(int32_t row, int32_t offset, int32_t value) {
    auto bits = static_cast<uint32_t>(value);
    setU16(row, offset, bits & 0xFFFF);
    setU16(row, offset + 2, bits >> 16);
}

void ScriptRowsWriter::setRect(int32_t row, int32_t offset, int16_t left, int16_t top,
                               int16_t right, int16_t bottom) {
    setU16(row, offset, static_cast<uint16_t>(left));
    setU16(row, offset + 2, static_cast<uint16_t>(top));
    setU16(row, offset + 4, static_cast<uint16_t>(right));
    setU16(row, offset + 6, static_cast<uint16_t>(bottom));
}

void ScriptRowsWriter::setPoint(int32_t row, int32_t offset, int16_t x, int16_t y) {
    setU16(row, offset, static_cast<uint16_t>(x));
    setU16(row, offset + 2, static_cast<uint16_t>(y));
}

void ScriptRowsWriter::setReference(int32_t row, int32_t offset, int16_t value) {
    setU16(row, offset, static_cast<uint16_t>(value));
}

// The position counts from the start of the pool, not of the subfile: after "ab" the next text
// gets 3. Equal texts are stored again, not shared.
int32_t ScriptRowsWriter::setText(int32_t row, int32_t offset, const std::string& text) {
    auto position = static_cast<int32_t>(pool_.size());
    pool_ += text;
    pool_ += '\0';
    setI32(row, offset, position);
    return position;
}

void ScriptRowsWriter::appendPool(const std::string& bytes) {
    pool_ += bytes;
}

std::vector<uint8_t> ScriptRowsWriter::data(ResourceByteOrder order) const {
    std::vector<uint8_t> out = rows_;
    if (order == ResourceByteOrder::Big)
        swapUnits16(out, 0, out.size() / 2);
    out.insert(out.end(), pool_.begin(), pool_.end());
    return out;
}
