#include "game/content/widgets/ButtonRecord.h"

#include "game/content/widgets/WidgetRecord.h"

#include <vector>

namespace {
bool isPointField(uint16_t field) {
    return field == 1 || field == 3 || field == 8 || field == 10 || field == 12 || field == 14 ||
           field == 16;
}
} // namespace

ButtonRecord::ButtonRecord(const MMScriptHandle& record) {
    std::vector<uint32_t> parents;
    int32_t parent = WidgetRecord(record).script(0);
    while (parent != -1 && static_cast<int32_t>(parents.size()) + 1 < MAX_DEPTH) {
        parents.push_back(static_cast<uint32_t>(parent));
        MMScriptHandle handle;
        handle.openWithKind(static_cast<uint32_t>(parent), KIND);
        parent = WidgetRecord(handle).script(0);
    }
    for (auto id = parents.rbegin(); id != parents.rend(); ++id) {
        MMScriptHandle handle;
        handle.openWithKind(*id, KIND);
        read(handle);
    }
    read(record);
}

void ButtonRecord::read(const MMScriptHandle& handle) {
    const WidgetRecord record(handle);
    for (uint16_t field = 1; field < 25; ++field) {
        if (!record.has(field))
            continue;
        if (isPointField(field))
            point[field] = record.point(field);
        else if (field == 21)
            i32[field] = record.i16(field);
        else
            i32[field] = record.i32(field);
    }
}
