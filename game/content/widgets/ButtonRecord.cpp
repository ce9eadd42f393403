/*
 * Flattens a chain of button records into one set of optional values. The constructor walks up the
 * parents collecting their ids, then reads from the farthest ancestor down to the record itself,
 * so that later reads overwrite earlier ones.
 */
#include "game/content/widgets/ButtonRecord.h"

#include "game/content/text/WidgetRecord.h"

#include <vector>

namespace {
bool isPointField(uint16_t field) {
    using F = ButtonFields;
    return field == F::ORIGIN || field == F::NORMAL_POINT || field == F::HOT_POINT ||
           field == F::HIGHLIGHTED_POINT || field == F::PRESSED_POINT ||
           field == F::SELECTED_OVERLAY_POINT || field == F::DISABLED_OVERLAY_POINT;
}
} // namespace

ButtonRecord::ButtonRecord(const MMScriptHandle& record) {
    std::vector<uint32_t> parents;
    int32_t parent = WidgetRecord(record).script(ButtonFields::PARENT);
    // The record itself counts towards MAX_DEPTH, so at most 98 parents are taken; this also ends
    // a chain that loops back on itself.
    while (parent != -1 && static_cast<int32_t>(parents.size()) + 1 < MAX_DEPTH) {
        parents.push_back(static_cast<uint32_t>(parent));
        MMScriptHandle handle;
        handle.openWithKind(static_cast<uint32_t>(parent), KIND);
        parent = WidgetRecord(handle).script(ButtonFields::PARENT);
    }
    // With parent 12, whose own parent is 7, the ids are held as 12, 7 and read as 7, 12.
    for (auto id = parents.rbegin(); id != parents.rend(); ++id) {
        MMScriptHandle handle;
        handle.openWithKind(*id, KIND);
        read(handle);
    }
    read(record);
}

void ButtonRecord::read(const MMScriptHandle& handle) {
    const WidgetRecord record(handle);
    for (uint16_t field = ButtonFields::ORIGIN; field < ButtonFields::FIELDS; ++field) {
        // Skipping an absent field keeps the inherited value.
        if (!record.has(field))
            continue;
        if (isPointField(field))
            point[field] = record.point(field);
        else if (field == ButtonFields::HELP_DELAY)
            i32[field] = record.i16(field);
        else
            i32[field] = record.i32(field);
    }
}
