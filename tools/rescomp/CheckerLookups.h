// What the content checker's rules share: a script by name, a record's rows and numbers, the layout
// a record names, and the rule that an animation comes to rest at a label. One thread.
#pragma once

#include "tools/rescomp/ContentBundle.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The script of the name, or null.
const ScriptEntry* scriptNamed(const ContentBundle& bundle, const std::string& name);
// The first row of the field, or null.
const ScriptRow* fieldRow(const ScriptEntry& script, uint16_t field);
// The rows of field number field in the script, in order.
std::vector<const ScriptRow*> rowsOf(const ScriptEntry& script, uint16_t field);
// The rows of the field whatever their number of values, in order.
std::vector<const ScriptRow*> fieldRows(const ScriptEntry& script, uint16_t field);
// Value i of the field's first row as a signed 16-bit number (x and y of a point: 0 and 1).
int32_t fieldNumber(const ScriptEntry& script, uint16_t field, size_t value = 1, size_t part = 0);
// The layout that the record's field names, or null.
const ScriptEntry* layoutAt(const ContentBundle& bundle, const ScriptEntry& record, uint16_t field);

// Whether the animation has a frame with the label from which its frames come to rest (a
// frame without duration, or the end) before the next labelled frame.
bool restsAtLabel(const ScriptEntry& animation, int32_t label);
// The animation that the script's field names comes to rest at each of the labels.
void checkLabels(const ContentBundle& bundle, const ScriptEntry& script, uint16_t field,
                 const std::vector<int32_t>& labels);
