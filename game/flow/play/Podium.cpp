#include "game/flow/play/Podium.h"

#include "framework/mm/resources/MMScriptHandle.h"
#include "framework/uu/UUStrings.h"

Podium::Podium(BaseGameScene* scene, uint32_t recordId, const char* name, Set* set)
    : scene_(scene), set_(set), record_(recordId) {
    UUCopyString(name != nullptr ? name : "", name_, NAME_SIZE);
    MMScriptHandle record;
    record.openWithKind(recordId, KIND);
    const int32_t pointsRow = record.hasData() ? record.findField(POINTS, 0, 0) : -1;
    if (pointsRow < 0)
        return;
    MMScriptHandle points(static_cast<uint32_t>(record.getScriptRef(pointsRow, 2)));
    for (uint16_t field = RIGHT_FIRST_TRY; field <= BONUS_WRONG; ++field)
        if (points.hasData() && points.findField(field, 0, 0) >= 0)
            points_[field] = static_cast<int16_t>(points.getFieldU16(field, 0, 0));
}
