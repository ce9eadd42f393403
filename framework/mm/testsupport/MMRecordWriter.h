// A script record for test fixtures, written row by row: rows of ten bytes,
// {u16 field; value at byte 2}.
#pragma once

#include "framework/mm/writer/ScriptRowsWriter.h"

#include <cstdint>
#include <string>

class MMRecordWriter {
  public:
    MMRecordWriter() : rows_(10) {}
    MMRecordWriter& u16(uint16_t field, uint16_t value) {
        rows_.setU16(row(field), 2, value);
        return *this;
    }
    MMRecordWriter& i32(uint16_t field, int32_t value) {
        rows_.setI32(row(field), 2, value);
        return *this;
    }
    MMRecordWriter& text(uint16_t field, const std::string& value) {
        rows_.setText(row(field), 2, value);
        return *this;
    }
    MMRecordWriter& point(uint16_t field, int16_t x, int16_t y) {
        rows_.setPoint(row(field), 2, x, y);
        return *this;
    }
    MMRecordWriter& rect(uint16_t field, int16_t l, int16_t t, int16_t r, int16_t b) {
        rows_.setRect(row(field), 2, l, t, r, b);
        return *this;
    }
    // A reference to script index of the same file.
    MMRecordWriter& ref(uint16_t field, int32_t index) {
        rows_.setReference(row(field), 2, static_cast<int16_t>(index + 1));
        return *this;
    }
    // Four i16 values one after the other.
    MMRecordWriter& four(uint16_t field, int16_t a, int16_t b, int16_t c, int16_t d) {
        const int32_t r = row(field);
        rows_.setU16(r, 2, uint16_t(a));
        rows_.setU16(r, 4, uint16_t(b));
        rows_.setU16(r, 6, uint16_t(c));
        rows_.setU16(r, 8, uint16_t(d));
        return *this;
    }
    const ScriptRowsWriter& rows() const { return rows_; }

  private:
    int32_t row(uint16_t field) {
        const int32_t r = rows_.addRow();
        rows_.setU16(r, 0, field);
        return r;
    }
    ScriptRowsWriter rows_;
};
