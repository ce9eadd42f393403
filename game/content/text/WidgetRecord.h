// Reading a widget's script record: a field is the first row with its number and its value
// starts at byte 2; an absent field gives the default asked for.
#pragma once

#include "framework/mm/resources/MMRect.h"
#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/uu/UUPoint.h"
#include "game/records/RecordFields.h"

#include <cstdint>

class WidgetRecord {
  public:
    explicit WidgetRecord(const MMScriptHandle& handle) : handle_(handle) {}

    bool has(uint16_t field) const { return row(field) >= 0; }
    int32_t row(uint16_t field, int32_t n = 0) const { return handle_.findField(field, 0, n); }
    int32_t count(uint16_t field) const { return handle_.countRows(0, 0, field); }
    int32_t i32(uint16_t field, int32_t otherwise = 0) const {
        return has(field) ? handle_.getFieldInt(field, 0, 0) : otherwise;
    }
    uint16_t u16(uint16_t field, uint16_t otherwise = 0) const {
        return has(field) ? handle_.getFieldU16(field, 0, 0) : otherwise;
    }
    int16_t i16(uint16_t field, int16_t otherwise = 0) const {
        return static_cast<int16_t>(u16(field, static_cast<uint16_t>(otherwise)));
    }
    // Null when absent.
    const char* text(uint16_t field, int32_t n = 0) const {
        const int32_t r = row(field, n);
        return r >= 0 ? handle_.getText(r, 2) : nullptr;
    }
    UUPoint point(uint16_t field, UUPoint otherwise = {}) const {
        if (!has(field))
            return otherwise;
        UUPoint p;
        handle_.getFieldPoint(p, field, 0, 0);
        return p;
    }
    MMRect rect(uint16_t field) const {
        MMRect r;
        handle_.getFieldRect(r, field, 0, 0);
        return r;
    }
    // The script named by the field's (or the n-th row's) reference; -1 when absent or none.
    int32_t script(uint16_t field, int32_t n = 0) const {
        const int32_t r = row(field, n);
        return r >= 0 ? handle_.getScriptRef(r, 2) : -1;
    }

  private:
    const MMScriptHandle& handle_;
};
