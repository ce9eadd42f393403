// A button record (kind 26) with its parent chain resolved: field 0 names a parent record
// whose values are read first, to a depth of 99 records; each nearer record's fields
// override. Absent fields keep the defaults the button gives them.
#pragma once

#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/uu/UUPoint.h"
#include "game/records/RecordFields.h"

#include <cstdint>
#include <optional>

struct ButtonRecord {
    static constexpr uint16_t KIND = 26;
    static constexpr int32_t MAX_DEPTH = 99;

    explicit ButtonRecord(const MMScriptHandle& record);

    std::optional<int32_t> i32[ButtonFields::FIELDS];
    std::optional<UUPoint> point[ButtonFields::FIELDS];

    int32_t value(uint16_t field, int32_t otherwise) const {
        return i32[field].value_or(otherwise);
    }
    UUPoint at(uint16_t field, UUPoint otherwise = {}) const {
        return point[field].value_or(otherwise);
    }
    bool has(uint16_t field) const { return i32[field].has_value() || point[field].has_value(); }

  private:
    void read(const MMScriptHandle& record);
};
