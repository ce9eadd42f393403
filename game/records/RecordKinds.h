// The table of the record kinds the game reads: per kind, each field's rows (how few and how
// many), the types its values may take and, for a reference, the kind of record it names;
// and the records the game reads at fixed script indexes. The content checker holds content
// to it; the numbers come from RecordFields.h, which the game's readers use. Built once on
// first use; read-only afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The type of one value of a row. PictureRef: a picture of the collection, stored as a script
// reference is (an i16, index + 1).
enum class FieldType {
    U16,
    I16,
    I32,
    Text,
    Point,
    Rect,
    ScriptRef,
    PictureId,
    SoundId,
    PictureRef
};

// The target of a text that names one of the collection's picture fonts.
inline constexpr const char* FONT_NAME = "font name";

struct FieldRule {
    uint16_t field;
    int minRows; // 0: optional
    int maxRows; // 1: a field; more: a list
    std::vector<FieldType> types;
    const char* targetKind = nullptr; // for script references: the kind they must name, or null
    size_t values = 1;                // values after the field number in each row
};

struct KindRules {
    const char* kind;
    std::vector<FieldRule> fields;

    // The rule of the field, or null when the kind has no such field.
    const FieldRule* field(uint16_t number) const;
};

// A record the game reads at a fixed index of its own collection.
struct FixedScript {
    uint32_t index;
    const char* kind;
};

class RecordKinds {
  public:
    static const std::vector<KindRules>& all();
    // Null when no record kind has the name.
    static const KindRules* find(const std::string& kind);
    // The records that collection 0 holds at fixed indexes.
    static const std::vector<FixedScript>& gameScripts();
};
