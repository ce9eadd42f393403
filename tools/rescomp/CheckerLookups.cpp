/*
 * Finds scripts by name and rows by field number with plain linear searches, and on top of these
 * decides where an animation stops. The searches return pointers into the caller's bundle, so they
 * hold only while its vectors stay unchanged. A missing script, row or value comes back as null,
 * an empty list or zero.
 */
#include "tools/rescomp/CheckerLookups.h"

#include "tools/rescomp/ContentError.h"

#include "game/records/RecordFields.h"

const ScriptEntry* scriptNamed(const ContentBundle& bundle, const std::string& name) {
    for (const auto& s : bundle.scripts)
        if (s.name == name)
            return &s;
    return nullptr;
}

const ScriptRow* fieldRow(const ScriptEntry& script, uint16_t field) {
    for (const auto& row : script.rows)
        if (row.values[0].numbers[0] == field)
            return &row;
    return nullptr;
}

// Only rows of exactly a field number and one value pass, so a caller may read values[1] untested;
// fieldRows also returns longer and shorter rows.
std::vector<const ScriptRow*> rowsOf(const ScriptEntry& script, uint16_t field) {
    std::vector<const ScriptRow*> rows;
    for (const auto& row : script.rows)
        if (row.values.size() == 2 && static_cast<uint16_t>(row.values[0].numbers[0]) == field)
            rows.push_back(&row);
    return rows;
}

std::vector<const ScriptRow*> fieldRows(const ScriptEntry& script, uint16_t field) {
    std::vector<const ScriptRow*> rows;
    for (const auto& row : script.rows)
        if (static_cast<uint16_t>(row.values[0].numbers[0]) == field)
            rows.push_back(&row);
    return rows;
}

int32_t fieldNumber(const ScriptEntry& script, uint16_t field, size_t value, size_t part) {
    const std::vector<const ScriptRow*> rows = fieldRows(script, field);
    if (rows.empty() || rows[0]->values.size() <= value)
        return 0;
    const FieldValue& v = rows[0]->values[value];
    // An I32 keeps its full width; other types are cut to 16 bits, so a stored 65535 reads as -1.
    return v.type == FieldType::I32 ? v.numbers[part] : static_cast<int16_t>(v.numbers[part]);
}

const ScriptEntry* layoutAt(const ContentBundle& bundle, const ScriptEntry& record,
                            uint16_t field) {
    const ScriptRow* row = fieldRow(record, field);
    return row != nullptr ? scriptNamed(bundle, row->values[1].text) : nullptr;
}

bool restsAtLabel(const ScriptEntry& animation, int32_t label) {
    bool inSegment = false;
    for (const auto& row : animation.rows) {
        if (row.values.size() < 3 || row.values[0].numbers[0] != AnimationFields::FRAME)
            continue;
        const auto frameLabel = static_cast<int16_t>(row.values[1].numbers[0]);
        const auto duration = static_cast<int16_t>(row.values[2].numbers[0]);
        // The label is tested before the duration: with frames (label 1, duration 5), (0, 5), (72,
        // 0), label 1 does not rest. The same label repeated ends the segment too.
        if (inSegment && frameLabel != 0)
            return false;
        if (!inSegment && frameLabel != label)
            continue;
        inSegment = true;
        if (duration <= 0)
            return true;
    }
    // Running out of frames counts as rest, but only if the label was found.
    return inSegment;
}

void checkLabels(const ContentBundle& bundle, const ScriptEntry& script, uint16_t field,
                 const std::vector<int32_t>& labels) {
    // The field must have a row and its animation must exist; neither is tested here.
    const ScriptRow* row = fieldRows(script, field)[0];
    const ScriptEntry* animation = scriptNamed(bundle, row->values[1].text);
    for (int32_t label : labels)
        if (!restsAtLabel(*animation, label))
            throw ContentError(row->place, "the animation \"" + animation->name + "\" of field " +
                                               std::to_string(field) + " needs a label " +
                                               std::to_string(label) +
                                               " that comes to rest before the next label");
}
