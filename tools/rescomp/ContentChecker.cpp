#include "tools/rescomp/ContentChecker.h"

#include "tools/rescomp/ScreenControls.h"

#include "game/content/characters/DemandedPerformances.h"
#include "game/records/RecordFields.h"
#include "game/records/RecordKinds.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

const char* typeName(FieldType type) {
    switch (type) {
    case FieldType::U16: return "u16";
    case FieldType::I16: return "i16";
    case FieldType::I32: return "i32";
    case FieldType::Text: return "text";
    case FieldType::Point: return "point";
    case FieldType::Rect: return "rect";
    case FieldType::ScriptRef: return "script";
    case FieldType::PictureId: return "picture";
    case FieldType::SoundId: return "sound";
    case FieldType::PictureRef: return "picture-ref";
    }
    return "?";
}

template <typename Entry>
void uniqueNames(const std::vector<Entry>& entries, const char* what) {
    std::map<std::string, SourcePlace> seen;
    for (const auto& e : entries) {
        if (e.name.empty())
            throw ContentError(e.place, std::string("a ") + what + " needs a name");
        auto [at, fresh] = seen.emplace(e.name, e.place);
        if (!fresh)
            throw ContentError(e.place, std::string("the ") + what + " name \"" + e.name + "\" is used twice (first at line " +
                                            std::to_string(at->second.line) + ")");
    }
}

template <typename Entry>
bool hasName(const std::vector<Entry>& entries, const std::string& name) {
    for (const auto& e : entries)
        if (e.name == name)
            return true;
    return false;
}

void checkSymbols(const ContentBundle& bundle, const ScriptRow& row) {
    for (const auto& v : row.values) {
        bool found = true;
        const char* what = "";
        if (v.type == FieldType::ScriptRef) {
            found = hasName(bundle.scripts, v.text);
            what = "script";
        } else if (v.type == FieldType::PictureId || v.type == FieldType::PictureRef) {
            found = hasName(bundle.pictures, v.text);
            what = "picture";
        } else if (v.type == FieldType::SoundId) {
            found = hasName(bundle.sounds, v.text);
            what = "sound";
        }
        if (!found)
            throw ContentError(v.place, std::string("no ") + what + " is named \"" + v.text + "\"");
        if (v.type == FieldType::PictureRef) {
            const auto at = std::find_if(bundle.pictures.begin(), bundle.pictures.end(),
                                         [&](const PictureEntry& p) { return p.name == v.text; });
            if (at - bundle.pictures.begin() >= 32767)
                throw ContentError(v.place, "a picture-ref names one of the first 32767 pictures");
        }
    }
}

const ScriptEntry* scriptNamed(const ContentBundle& bundle, const std::string& name) {
    for (const auto& s : bundle.scripts)
        if (s.name == name)
            return &s;
    return nullptr;
}

// The names of the fonts the font lists hold, or nothing when the bundle has no font list.
// The game finds a font by name only among those of its font list.
std::optional<std::set<std::string>> listedFonts(const ContentBundle& bundle) {
    std::optional<std::set<std::string>> names;
    for (const auto& list : bundle.scripts) {
        if (list.kind != FontListFields::KIND)
            continue;
        names.emplace();
        for (const auto& row : list.rows) {
            const ScriptEntry* font =
                row.values.size() > 1 ? scriptNamed(bundle, row.values[1].text) : nullptr;
            if (font == nullptr)
                continue;
            for (const auto& field : font->rows)
                if (field.values.size() > 1 && field.values[0].numbers[0] == FontFields::NAME)
                    names->insert(field.values[1].text);
        }
    }
    return names;
}

void checkFontName(const ContentBundle& bundle, const ScriptEntry& script, uint16_t field,
                   const FieldValue& value) {
    const std::string named =
        "field " + std::to_string(field) + " of a " + script.kind + " record names a font; ";
    if (!hasName(bundle.fonts, value.text))
        throw ContentError(value.place, named + "no font is named \"" + value.text + "\"");
    const auto listed = listedFonts(bundle);
    if (listed && listed->count(value.text) == 0)
        throw ContentError(value.place,
                           named + "the font list does not hold \"" + value.text + "\"");
}

void checkRecord(const ContentBundle& bundle, const ScriptEntry& script, const KindRules& kind) {
    std::map<uint16_t, int> counts;
    for (const auto& row : script.rows) {
        if (row.values.size() < 2 || row.values[0].type != FieldType::U16)
            throw ContentError(row.place, "a row of a " + script.kind + " record is [field number, value]");
        uint16_t field = static_cast<uint16_t>(row.values[0].numbers[0]);
        const FieldRule* rule = kind.field(field);
        const size_t values = rule != nullptr ? rule->values : 1;
        if (row.values.size() != values + 1)
            throw ContentError(
                row.place, values == 1
                               ? "a row of a " + script.kind + " record is [field number, value]"
                               : "field " + std::to_string(field) + " of a " + script.kind +
                                     " record holds " + std::to_string(values) + " values");
        if (!rule)
            throw ContentError(row.place, "a " + script.kind + " record has no field " + std::to_string(field));
        const FieldValue& value = row.values[1];
        for (size_t i = 1; i < row.values.size(); ++i) {
            bool typed = false;
            std::string allowed;
            for (FieldType t : rule->types) {
                typed = typed || t == row.values[i].type;
                allowed += (allowed.empty() ? "" : " or ") + std::string(typeName(t));
            }
            if (!typed)
                throw ContentError(row.values[i].place, "field " + std::to_string(field) + " of a " + script.kind +
                                                            " record is " + allowed + ", not " +
                                                            typeName(row.values[i].type));
        }
        if (rule->targetKind != nullptr && std::string(rule->targetKind) == FONT_NAME) {
            checkFontName(bundle, script, field, value);
        } else if (rule->targetKind) {
            const ScriptEntry* target = scriptNamed(bundle, value.text);
            if (target && target->kind != rule->targetKind)
                throw ContentError(value.place, "field " + std::to_string(field) + " of a " + script.kind +
                                                    " record names a " + rule->targetKind + " record; \"" + value.text +
                                                    "\" is " + (target->kind.empty() ? "of no kind" : "a " + target->kind + " record"));
        }
        if (++counts[field] > rule->maxRows)
            throw ContentError(row.place, std::string(rule->maxRows == 1 ? "field " : "list ") + std::to_string(field) +
                                              " of a " + script.kind + " record has more than " +
                                              std::to_string(rule->maxRows) + (rule->maxRows == 1 ? " row" : " rows"));
    }
    for (const auto& rule : kind.fields)
        if (counts[rule.field] < rule.minRows)
            throw ContentError(script.place, "the " + script.kind + " record \"" + script.name + "\" needs " +
                                                 (rule.maxRows == 1 ? "field " + std::to_string(rule.field)
                                                                    : std::to_string(rule.minRows) + " rows of list " +
                                                                          std::to_string(rule.field)));
}

// The first row of the field, or null.
const ScriptRow* fieldRow(const ScriptEntry& script, uint16_t field) {
    for (const auto& row : script.rows)
        if (row.values[0].numbers[0] == field)
            return &row;
    return nullptr;
}

// A performance record: its number, after its base records, lies in 0 to 311; the base
// records form no cycle; segments can be drawn from (weights not negative and adding up to
// at least 1, no shortest delay above the longest).
void checkPerformance(const ContentBundle& bundle, const ScriptEntry& record) {
    std::vector<const ScriptEntry*> chain{&record};
    for (const ScriptRow* base;
         (base = fieldRow(*chain.back(), PerformanceFields::BASE)) != nullptr;) {
        const ScriptEntry* next = scriptNamed(bundle, base->values[1].text);
        for (const ScriptEntry* seen : chain)
            if (seen == next)
                throw ContentError(base->place, "the base records of \"" + record.name + "\" form a cycle");
        chain.push_back(next);
    }
    int32_t number = -1;
    const ScriptRow* segments = nullptr;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (const ScriptRow* row = fieldRow(**it, PerformanceFields::NUMBER))
            number = row->values[1].numbers[0];
        if (fieldRow(**it, PerformanceFields::SEGMENTS) != nullptr)
            segments = fieldRow(**it, PerformanceFields::SEGMENTS);
    }
    if (number < 0 || number > PerformanceFields::HIGHEST_NUMBER)
        throw ContentError(record.place, "the performance \"" + record.name + "\" has number " +
                                             std::to_string(number) +
                                             "; performance numbers are 0 to " +
                                             std::to_string(PerformanceFields::HIGHEST_NUMBER));
    if (segments == nullptr)
        return;
    const ScriptEntry& owner =
        **std::find_if(chain.begin(), chain.end(), [&](const ScriptEntry* e) {
            return fieldRow(*e, PerformanceFields::SEGMENTS) == segments;
        });
    int32_t total = 0;
    for (const auto& row : owner.rows) {
        if (row.values[0].numbers[0] != PerformanceFields::SEGMENTS)
            continue;
        const auto value = [&](size_t i) { return static_cast<int16_t>(row.values[i].numbers[0]); };
        if (value(2) < 0 || value(3) > value(4))
            throw ContentError(row.place, "a segment is [label, weight, shortest, longest] with a weight of 0 or more "
                                          "and the shortest delay not above the longest");
        total += value(2);
    }
    if (total < 1)
        throw ContentError(owner.place, "the segments of \"" + owner.name + "\" weigh nothing together");
}

// A character list: its characters' ids are 0 to the count - 1, each once.
void checkCharacterList(const ContentBundle& bundle, const ScriptEntry& list) {
    std::map<int32_t, const ScriptRow*> ids;
    for (const auto& row : list.rows) {
        const ScriptEntry* character = scriptNamed(bundle, row.values[1].text);
        const int32_t id = fieldRow(*character, CharacterFields::ID)->values[1].numbers[0];
        if (!ids.emplace(id, &row).second)
            throw ContentError(row.place, "two characters of \"" + list.name + "\" have the id " + std::to_string(id));
    }
    const int32_t count = static_cast<int32_t>(ids.size());
    for (const auto& [id, row] : ids)
        if (id < 0 || id >= count)
            throw ContentError(row->place, "the character ids of \"" + list.name + "\" are 0 to " +
                                               std::to_string(count - 1) + "; one is " + std::to_string(id));
}

// The rows of field number field in the script, in order.
std::vector<const ScriptRow*> rowsOf(const ScriptEntry& script, uint16_t field) {
    std::vector<const ScriptRow*> rows;
    for (const auto& row : script.rows)
        if (row.values.size() == 2 && static_cast<uint16_t>(row.values[0].numbers[0]) == field)
            rows.push_back(&row);
    return rows;
}

// The rows of the field whatever their number of values, in order.
std::vector<const ScriptRow*> fieldRows(const ScriptEntry& script, uint16_t field) {
    std::vector<const ScriptRow*> rows;
    for (const auto& row : script.rows)
        if (static_cast<uint16_t>(row.values[0].numbers[0]) == field)
            rows.push_back(&row);
    return rows;
}

// Value i of the field's first row as a signed 16-bit number (x and y of a point: 0 and 1).
int32_t fieldNumber(const ScriptEntry& script, uint16_t field, size_t value = 1, size_t part = 0) {
    const std::vector<const ScriptRow*> rows = fieldRows(script, field);
    if (rows.empty() || rows[0]->values.size() <= value)
        return 0;
    const FieldValue& v = rows[0]->values[value];
    return v.type == FieldType::I32 ? v.numbers[part] : static_cast<int16_t>(v.numbers[part]);
}

// A speed fraction x / y with both parts above 0.
void checkFraction(const ScriptEntry& script, uint16_t field) {
    if (fieldNumber(script, field, 1, 0) <= 0 || fieldNumber(script, field, 1, 1) <= 0)
        throw ContentError(fieldRows(script, field)[0]->place,
                           "field " + std::to_string(field) + " of a " + script.kind +
                               " record is a speed x / y pixels per ms; both must be above 0");
}

// Whether the animation has a frame with the label from which its frames come to rest (a
// frame without duration, or the end) before the next labelled frame.
bool restsAtLabel(const ScriptEntry& animation, int32_t label) {
    bool inSegment = false;
    for (const auto& row : animation.rows) {
        if (row.values.size() < 3 || row.values[0].numbers[0] != AnimationFields::FRAME)
            continue;
        const auto frameLabel = static_cast<int16_t>(row.values[1].numbers[0]);
        const auto duration = static_cast<int16_t>(row.values[2].numbers[0]);
        if (inSegment && frameLabel != 0)
            return false;
        if (!inSegment && frameLabel != label)
            continue;
        inSegment = true;
        if (duration <= 0)
            return true;
    }
    return inSegment;
}

void checkLabels(const ContentBundle& bundle, const ScriptEntry& script, uint16_t field,
                 const std::vector<int32_t>& labels) {
    const ScriptRow* row = fieldRows(script, field)[0];
    const ScriptEntry* animation = scriptNamed(bundle, row->values[1].text);
    for (int32_t label : labels)
        if (!restsAtLabel(*animation, label))
            throw ContentError(row->place, "the animation \"" + animation->name + "\" of field " +
                                               std::to_string(field) + " needs a label " +
                                               std::to_string(label) +
                                               " that comes to rest before the next label");
}

// Whether the frames from the label up to the next labelled frame post the command.
bool postsAtLabel(const ScriptEntry& animation, int32_t label, int32_t command) {
    bool inSegment = false;
    for (const auto& row : animation.rows) {
        const int32_t kind = row.values[0].numbers[0];
        if (kind == AnimationFields::FRAME && row.values.size() >= 2) {
            const auto frameLabel = static_cast<int16_t>(row.values[1].numbers[0]);
            if (inSegment && frameLabel != 0)
                return false;
            inSegment = inSegment || frameLabel == label;
        } else if (inSegment && kind == AnimationFields::COMMAND && row.values.size() >= 2 &&
                   row.values[1].numbers[0] == command) {
            return true;
        }
    }
    return false;
}

// The vending animation: the van arrives (1) and leaves (72) and the prize drops (73, with
// marker 29), each coming to rest; the machine is unloaded (74, with marker 22) without
// resting, since a rest there would drop the prize before the click. The layout has the
// button that drops the prize (42).
void checkVending(const ContentBundle& bundle, const ScriptEntry& script) {
    checkLabels(bundle, script, VendingFields::ANIMATION, {1, 72, 73});
    const ScriptRow* row = fieldRows(script, VendingFields::ANIMATION)[0];
    const ScriptEntry* animation = scriptNamed(bundle, row->values[1].text);
    if (restsAtLabel(*animation, 74))
        throw ContentError(row->place, "the vending animation \"" + animation->name +
                                           "\" must not come to rest at label 74");
    for (const auto& [label, command] : {std::pair{74, 22}, std::pair{73, 29}})
        if (!postsAtLabel(*animation, label, command))
            throw ContentError(row->place, "label " + std::to_string(label) +
                                               " of the vending animation \"" + animation->name +
                                               "\" needs command " + std::to_string(command));
}

// The scenery's records: what the environment code divides by, draws from or plays.
void checkScenery(const ContentBundle& bundle, const ScriptEntry& script) {
    if (script.kind == ConveyorRouteFields::KIND) {
        checkFraction(script, ConveyorRouteFields::SPEED);
    } else if (script.kind == SpriteGroupFields::KIND) {
        using F = SpriteGroupFields;
        checkFraction(script, F::START_SPEED);
        checkFraction(script, F::END_SPEED);
        if (fieldNumber(script, F::START, 1, 0) == fieldNumber(script, F::END, 1, 0) &&
            fieldNumber(script, F::START, 1, 1) == fieldNumber(script, F::END, 1, 1))
            throw ContentError(script.place,
                               "the sprite group \"" + script.name + "\" starts where it ends");
        if (fieldNumber(script, F::MOTION, 1) < 0)
            throw ContentError(fieldRows(script, F::MOTION)[0]->place,
                               "a sprite group's weight is 0 or more");
        if (fieldRows(script, F::PICTURES).empty() &&
            fieldRows(script, F::STEP_PICTURES).size() < EnvironmentFields::STEPS)
            throw ContentError(
                script.place,
                "the sprite group \"" + script.name +
                    "\" needs pictures in list 6, or one per journey step (5) in list 7");
    } else if (script.kind == EnvironmentViewFields::KIND) {
        using F = EnvironmentViewFields;
        const int32_t sprites = fieldNumber(script, F::SPRITES_PER_LIST);
        for (uint16_t list = F::FIRST_SPRITE_GROUPS; list <= F::SECOND_SPRITE_GROUPS && sprites > 0;
             ++list) {
            int32_t weighted = 0;
            for (const ScriptRow* row : fieldRows(script, list))
                weighted += fieldNumber(*scriptNamed(bundle, row->values[1].text),
                                        SpriteGroupFields::MOTION, 1) > 0;
            if (weighted <= sprites)
                throw ContentError(
                    script.place, "list " + std::to_string(list) + " of the view \"" + script.name +
                                      "\" needs more sprite groups of positive weight than its " +
                                      std::to_string(sprites) + " sprites");
        }
    } else if (script.kind == EnvironmentFields::KIND) {
        using F = EnvironmentFields;
        if (fieldRows(script, F::PRIZE_CABINETS).size() < fieldRows(script, F::PRIZES).size())
            throw ContentError(
                script.place,
                "the environment \"" + script.name +
                    "\" needs a prize cabinet picture (list 13) for every prize (list 12)");
        std::vector<int32_t> labels = {1};
        const std::vector<const ScriptRow*> positions = fieldRows(script, F::MAP_LABELS);
        for (int32_t k = 1; k <= F::STEPS; ++k)
            labels.push_back(size_t(k) <= positions.size()
                                 ? positions[size_t(k - 1)]->values[1].numbers[0]
                                 : 50 + k);
        checkLabels(bundle, script, F::MAP_ANIMATION, labels);
        checkLabels(bundle, script, F::DESTINATION_ANIMATION, {1});
    } else if (script.kind == VendingFields::KIND) {
        checkVending(bundle, script);
    } else if (script.kind == ProjectionScreenFields::KIND) {
        using F = ProjectionScreenFields;
        const size_t pictures = fieldRows(script, F::PICTURES).size();
        for (uint16_t set = F::FIRST_PICTURE_SET; set <= F::LAST_PICTURE_SET; ++set)
            if (fieldRows(script, set).size() < pictures)
                throw ContentError(script.place, "list " + std::to_string(set) +
                                                     " of the projection screen \"" + script.name +
                                                     "\" needs a picture for each of its " +
                                                     std::to_string(pictures) + " pictures");
        checkLabels(bundle, script, F::ANIMATION, {1, fieldNumber(script, F::LOWER_LABEL)});
    } else if (script.kind == EnvironmentEditionsFields::KIND) {
        const uint16_t number = EditionFields::NUMBER;
        for (const auto& edition : bundle.scripts)
            if (edition.kind == EditionFields::KIND && !rowsOf(edition, number).empty() &&
                static_cast<int32_t>(fieldRows(script, EnvironmentEditionsFields::LISTS).size()) <
                    rowsOf(edition, number)[0]->values[1].numbers[0])
                throw ContentError(
                    script.place,
                    "the environment editions need a row for edition " +
                        std::to_string(rowsOf(edition, number)[0]->values[1].numbers[0]));
    }
}

template <typename T> bool holds(const std::set<T>& values, const T& value) {
    return values.count(value) != 0;
}

// The layout that the record's field names, or null.
const ScriptEntry* layoutAt(const ContentBundle& bundle, const ScriptEntry& record, uint16_t field) {
    const ScriptRow* row = fieldRow(record, field);
    return row != nullptr ? scriptNamed(bundle, row->values[1].text) : nullptr;
}

// The sign-in screen has the name field (0), the user list (24), OK (18) and the delete
// button (28, value 0); each dialog has Yes (10) and No (11); the delete-user question
// shows the name in place of its one "%s".
void checkSignIn(const ContentBundle& bundle, const ScriptEntry& record) {
    auto need = [&](bool present, const ScriptEntry& layout, const std::string& what) {
        if (!present)
            throw ContentError(layout.place, "the layout \"" + layout.name + "\" of the sign-in record \"" +
                                                 record.name + "\" needs " + what);
    };
    if (const ScriptEntry* screen = layoutAt(bundle, record, SignInFields::LAYOUT)) {
        const LayoutControls c = layoutControls(bundle, *screen);
        need(std::any_of(c.edits.begin(), c.edits.end(), [](const auto& e) { return e.first == 0; }), *screen,
             "the edit field 0 for the name");
        need(holds(c.lists, 24), *screen, "the list 24 of the users");
        need(holds(c.buttons, {18, 0}), *screen, "an OK button (18, value 0)");
        need(holds(c.buttons, {28, 0}), *screen, "a delete button (28, value 0)");
    }
    for (uint16_t field : {SignInFields::DELETE_USER_LAYOUT, SignInFields::CONFIRM_QUIT_LAYOUT}) {
        const ScriptEntry* dialog = layoutAt(bundle, record, field);
        if (dialog == nullptr)
            continue;
        const LayoutControls c = layoutControls(bundle, *dialog);
        need(holds(c.buttons, {10, 0}) && holds(c.buttons, {11, 0}), *dialog,
             "a Yes button (10, value 0) and a No button (11, value 0)");
        need(!c.textBoxes.empty(), *dialog, "a text box for its question");
        if (field != SignInFields::DELETE_USER_LAYOUT)
            continue;
        const ScriptRow* text = fieldRow(*c.textBoxes[0], TextBoxFields::TEXT);
        const std::string question = text != nullptr ? text->values[1].text : "";
        const size_t at = question.find("%s");
        need(at != std::string::npos && question.find("%s", at + 1) == std::string::npos, *dialog,
             "a question whose text holds one \"%s\" for the name");
    }
}

// A podium's base layout has the name's and the score's text boxes (ids 0 and 2), and its
// level animation comes to rest at every label a level plays.
void checkPodium(const ContentBundle& bundle, const ScriptEntry& podium) {
    const LayoutControls controls =
        layoutControls(bundle, *layoutAt(bundle, podium, PodiumFields::BASE_LAYOUT));
    for (int32_t id : {0, 2})
        if (!controls.textBoxIds.count(id))
            throw ContentError(fieldRow(podium, PodiumFields::BASE_LAYOUT)->place,
                               "the base layout of the podium \"" + podium.name +
                                   "\" needs text box " + std::to_string(id) +
                                   (id == 0 ? " (the name)" : " (the score)"));
    std::vector<int32_t> labels;
    for (uint16_t field : {PodiumFields::STATIC_LABELS, PodiumFields::RISING_LABELS})
        for (size_t i = 0; i < PodiumFields::LEVELS; ++i)
            labels.push_back(fieldNumber(podium, field, 1 + i));
    checkLabels(bundle,
                *scriptNamed(bundle, fieldRows(podium, PodiumFields::ANIMATION)[0]->values[1].text),
                PodiumAnimationFields::ANIMATION, labels);
}

// The list of a per-edition table has a row for the bundle's edition.
void checkEditionRows(const ContentBundle& bundle, const ScriptEntry& script, uint16_t list) {
    for (const auto& edition : bundle.scripts)
        if (edition.kind == EditionFields::KIND &&
            !rowsOf(edition, EditionFields::NUMBER).empty()) {
            const int32_t rows = rowsOf(edition, EditionFields::NUMBER)[0]->values[1].numbers[0];
            if (static_cast<int32_t>(rowsOf(script, list).size()) < rows)
                throw ContentError(script.place, "list " + std::to_string(list) + " of the " +
                                                     script.kind + " record needs a row for edition " +
                                                     std::to_string(rows));
        }
}

// The performance numbers each character of the bundle has, by character id.
std::map<int32_t, std::map<int32_t, const ScriptEntry*>> performancesByCharacter(const ContentBundle& bundle) {
    std::map<int32_t, std::map<int32_t, const ScriptEntry*>> cast;
    for (const auto& character : bundle.scripts) {
        if (character.kind != CharacterFields::KIND ||
            fieldRow(character, CharacterFields::ID) == nullptr)
            continue;
        auto& numbers = cast[fieldRow(character, CharacterFields::ID)->values[1].numbers[0]];
        for (const ScriptRow* row : rowsOf(character, CharacterFields::PERFORMANCES)) {
            const ScriptEntry* performance = scriptNamed(bundle, row->values[1].text);
            for (const ScriptEntry* p = performance; p != nullptr;) {
                if (const ScriptRow* number = fieldRow(*p, PerformanceFields::NUMBER)) {
                    numbers.emplace(number->values[1].numbers[0], performance);
                    break;
                }
                const ScriptRow* base = fieldRow(*p, PerformanceFields::BASE);
                p = base != nullptr ? scriptNamed(bundle, base->values[1].text) : nullptr;
            }
        }
    }
    return cast;
}

// Whether the performance or one of its base records names an animation of its own.
bool hasOwnAnimation(const ContentBundle& bundle, const ScriptEntry* performance) {
    for (int depth = 0; performance != nullptr && depth < 99; ++depth) {
        if (fieldRow(*performance, PerformanceFields::ANIMATION) != nullptr)
            return true;
        const ScriptRow* base = fieldRow(*performance, PerformanceFields::BASE);
        performance = base != nullptr ? scriptNamed(bundle, base->values[1].text) : nullptr;
    }
    return false;
}

// A Set record with an answer time plays the Challenge: a turn of at least a second, shown
// in its time display over its projection screen.
void checkChallenge(const ContentBundle&, const ScriptEntry& set) {
    const ScriptRow* time = fieldRow(set, SetFields::ANSWER_TIME);
    if (time == nullptr)
        return;
    if (time->values[1].numbers[0] < 1000)
        throw ContentError(time->place, "the Challenge's answer time (field 25) is at least 1000 ms");
    for (uint16_t field : {SetFields::CHALLENGE_PROJECTION_SCREEN, SetFields::TIME_DISPLAY})
        if (fieldRow(set, field) == nullptr)
            throw ContentError(set.place, "the Set record \"" + set.name + "\" with an answer time needs field " +
                                              std::to_string(field));
}

// The in-game dialogs' layouts a Set record names have the buttons their states react to.
// The Challenge and the Competition (a Set with their projection screen, field 4 or 5) read
// the layouts of fields 13 and 16 to 19, so such a Set names them all.
void checkGameDialogs(const ContentBundle& bundle, const ScriptEntry& set) {
    using F = SetFields;
    const struct {
        uint16_t field;
        bool challengeAndCompetition; // read by those two modes
        std::vector<int32_t> events;
        const char* buttons;
    } dialogs[] = {
        {F::CONFIRM_QUIT_LAYOUT, true, {10, 11}, "Yes (10) and No (11)"},
        {F::TRADITIONAL_CONFIRM_QUIT_LAYOUT, false, {10, 11}, "Yes (10) and No (11)"},
        {F::ENCYCLOPEDIA_LAYOUT, false, {18, 16}, "OK (18) and Cancel (16)"},
        {F::CONFIRM_END_MULTI_PLAYER_LAYOUT, true, {18, 16}, "OK (18) and Cancel (16)"},
        {F::LOST_NETWORK_PLAYER_LAYOUT, true, {18}, "OK (18)"},
        {F::PLAY_AGAIN_LAYOUT, true, {10, 11}, "Yes (10) and No (11)"},
        {F::FALSE_CLICK_LAYOUT, true, {18}, "OK (18)"},
        {F::AWARD_CABINET_LAYOUT, false, {18}, "OK (18)"},
    };
    const bool networkModes = fieldRow(set, F::CHALLENGE_PROJECTION_SCREEN) != nullptr ||
                              fieldRow(set, F::COMPETITION_PROJECTION_SCREEN) != nullptr;
    for (const auto& dialog : dialogs) {
        const ScriptEntry* layout = layoutAt(bundle, set, dialog.field);
        if (layout == nullptr) {
            if (networkModes && dialog.challengeAndCompetition)
                throw ContentError(
                    set.place,
                    "the Set record \"" + set.name +
                        "\" of the Challenge or the Competition needs the dialog layout of field " +
                        std::to_string(dialog.field));
            continue;
        }
        const LayoutControls controls = layoutControls(bundle, *layout);
        for (int32_t event : dialog.events)
            if (std::none_of(controls.buttons.begin(), controls.buttons.end(),
                             [&](const auto& button) { return button.first == event; }))
                throw ContentError(layout->place, "the dialog layout \"" + layout->name +
                                                      "\" (field " + std::to_string(dialog.field) +
                                                      " of the Set record) needs " +
                                                      dialog.buttons + " buttons");
    }
}

// Each mode a Set record serves (Traditional, Challenge, Competition: their projection
// screens, fields 3 to 5) has a track of the music list (field 7) that is not silent (-1).
void checkGameMusic(const ContentBundle& bundle, const ScriptEntry& set) {
    const ScriptRow* list = fieldRow(set, SetFields::MUSIC_LIST);
    const ScriptEntry* music =
        list != nullptr ? scriptNamed(bundle, list->values[1].text) : nullptr;
    // The music list's field and the projection screen's follow the modes' order.
    for (uint16_t mode = 0; mode <= MusicListFields::COMPETITION - MusicListFields::TRADITIONAL;
         ++mode) {
        if (fieldRow(set, uint16_t(SetFields::TRADITIONAL_PROJECTION_SCREEN + mode)) == nullptr)
            continue;
        const std::vector<const ScriptRow*> tracks =
            music != nullptr ? rowsOf(*music, uint16_t(MusicListFields::TRADITIONAL + mode))
                             : std::vector<const ScriptRow*>{};
        if (std::none_of(tracks.begin(), tracks.end(), [](const ScriptRow* track) {
                const FieldValue& sound = track->values[1];
                return sound.type != FieldType::I32 || sound.numbers[0] != -1;
            }))
            throw ContentError(list != nullptr ? list->place : set.place,
                               "the music list of the Set record \"" + set.name +
                                   "\" needs a track of game mode " + std::to_string(mode) +
                                   " that is not silent");
    }
}

// Five questions travel in one network message of 4096 bytes, so each serialized question
// (numbers, counts and flag, then per text its length, bytes, zero and sound id) stays within
// QUESTION_WIRE_LIMIT bytes.
constexpr size_t QUESTION_WIRE_LIMIT = 818;

void checkQuestionSize(const ContentBundle& bundle, const ScriptEntry& question) {
    size_t size = 4 + 4 + 2 + 2 + 1;
    for (uint16_t field :
         {QuestionFields::QUESTION, QuestionFields::EXPLANATION, QuestionFields::ANSWERS})
        for (const ScriptRow* row : rowsOf(question, field))
            if (const ScriptEntry* text = scriptNamed(bundle, row->values[1].text)) {
                const std::vector<const ScriptRow*> texts = rowsOf(*text, TextFields::TEXT);
                size += 2 + (texts.empty() ? 0 : texts[0]->values[1].text.size()) + 1 + 4;
            }
    if (size > QUESTION_WIRE_LIMIT)
        throw ContentError(question.place, "a question with its texts takes at most " +
                                               std::to_string(QUESTION_WIRE_LIMIT) +
                                               " bytes in a network message; this one takes " +
                                               std::to_string(size));
}

// Rules of a record that look beyond its own rows' types: what the game
// indexes with the values, and what the records they name must hold.
void checkAcross(const ContentBundle& bundle, const ScriptEntry& script) {
    if (script.kind == SignInFields::KIND) {
        checkSignIn(bundle, script);
    } else if (script.kind == VendingFields::KIND) {
        // Nothing but Return moves the vending on without the button that posts 42.
        const ScriptEntry* layout = layoutAt(bundle, script, VendingFields::LAYOUT);
        bool skip = false;
        for (const auto& button : layoutControls(bundle, *layout).buttons)
            skip = skip || button.first == 42;
        if (!skip)
            throw ContentError(layout->place, "the layout \"" + layout->name +
                                                  "\" of the vending record needs a button posting 42");
    } else if (script.kind == CategoryFields::KIND) {
        // List 3 numbers questions of list 2; the game ignores others.
        size_t questions = rowsOf(script, CategoryFields::QUESTIONS).size();
        for (const ScriptRow* row : rowsOf(script, CategoryFields::LEFT_OUT))
            if (static_cast<size_t>(row->values[1].numbers[0]) >= questions)
                throw ContentError(row->place, "list 3 of a category record names question " +
                                                   std::to_string(row->values[1].numbers[0]) +
                                                   " of " + std::to_string(questions));
    } else if (script.kind == QuestionFields::KIND) {
        checkQuestionSize(bundle, script);
    } else if (script.kind == PackHeaderFields::KIND) {
        // The pack id is the id of script 0; a user's progress holds 256 questions.
        if (script.index != static_cast<int32_t>(PackScripts::HEADER))
            throw ContentError(script.place, "the pack-header record is script 0");
        size_t questions = 0;
        for (const ScriptRow* row : rowsOf(script, PackHeaderFields::CATEGORIES))
            if (const ScriptEntry* category = scriptNamed(bundle, row->values[1].text))
                questions += rowsOf(*category, CategoryFields::QUESTIONS).size();
        if (questions > 256)
            throw ContentError(script.place,
                               "a pack holds at most 256 questions; its categories hold " +
                                   std::to_string(questions));
    } else if (script.kind == SetupFields::KIND) {
        checkSetupControls(bundle, script);
    } else if (script.kind == ScreenLayoutFields::KIND) {
        checkLabelsInButtons(bundle, script);
    } else if (script.kind == UsersFields::KIND) {
        // The lists from the player name on are read at the row of the edition index.
        for (uint16_t list = UsersFields::PLAYER_NAME; list <= UsersFields::COMPETITION_TRACK;
             ++list)
            checkEditionRows(bundle, script, list);
    } else if (script.kind == SetTableFields::KIND) {
        checkEditionRows(bundle, script, EditionTableFields::RECORDS);
    } else if (script.kind == SetFields::KIND) {
        // A round and a game of at least one; the host's comment covers 1 to 3 bonus questions.
        const struct {
            uint16_t field;
            int32_t least, most;
        } counts[] = {{SetFields::QUESTIONS_PER_ROUND, 1, 65535},
                      {SetFields::ROUNDS_PER_GAME, 1, 65535},
                      {SetFields::BONUS_QUESTIONS, 1, 3},
                      {SetFields::COMPETITION_ROUNDS_PER_GAME, 1, 65535}};
        for (const auto& count : counts)
            if (const ScriptRow* row = fieldRow(script, count.field)) {
                const int32_t value = row->values[1].numbers[0];
                if (value < count.least || value > count.most)
                    throw ContentError(row->place, "field " + std::to_string(count.field) +
                                                       " of a set record lies in " + std::to_string(count.least) +
                                                       " to " + std::to_string(count.most) + "; it is " +
                                                       std::to_string(value));
            }
        checkChallenge(bundle, script);
        checkGameDialogs(bundle, script);
        checkGameMusic(bundle, script);
    }
}

// A series the game modes start plays the following numbers while some character has
// them; it must end before it reaches another number the modes play.
void checkSeriesGaps(const ContentBundle& bundle) {
    std::set<int32_t> numbers;
    for (const auto& script : bundle.scripts)
        if (script.kind == PerformanceFields::KIND)
            if (const ScriptRow* row = fieldRow(script, PerformanceFields::NUMBER))
                numbers.insert(row->values[1].numbers[0]);
    std::set<int32_t> played;
    for (const DemandedPerformance& demand : Performance::DEMANDED)
        for (int32_t n = demand.first; n < demand.first + demand.count; ++n)
            played.insert(n);
    for (const DemandedPerformance& demand : Performance::DEMANDED) {
        if (!demand.series)
            continue;
        const int32_t start = demand.first;
        for (int32_t n = start + 1; numbers.count(start) != 0 && numbers.count(n) != 0; ++n)
            if (played.count(n) != 0)
                throw ContentError(bundle.place, "the performance series from " + std::to_string(start) +
                                                     " runs into " + std::to_string(n));
    }
}

// The Set record that plays the place (the one with the place's own field), or null.
const ScriptEntry* setPlaying(const ContentBundle& bundle, PerformancePlace place) {
    const std::map<PerformancePlace, uint16_t> modeFields{
        {PerformancePlace::TRADITIONAL, SetFields::QUESTIONS_PER_ROUND},
        {PerformancePlace::CHALLENGE, SetFields::ANSWER_TIME},
        {PerformancePlace::COMPETITION, SetFields::COMPETITION_ROUNDS_PER_GAME}};
    for (const auto& script : bundle.scripts)
        if (script.kind == SetFields::KIND && (place == PerformancePlace::EVERY_MODE ||
                                               fieldRow(script, modeFields.at(place)) != nullptr))
            return &script;
    return nullptr;
}

const char* placeName(PerformancePlace place) {
    switch (place) {
    case PerformancePlace::TRADITIONAL:
        return "the Traditional mode";
    case PerformancePlace::CHALLENGE:
        return "the Challenge";
    case PerformancePlace::COMPETITION:
        return "the Competition";
    default:
        return "every game mode";
    }
}

// The character record of the id, or null.
const ScriptEntry* characterRecord(const ContentBundle& bundle, int32_t id) {
    for (const auto& script : bundle.scripts)
        if (script.kind == CharacterFields::KIND &&
            fieldRow(script, CharacterFields::ID) != nullptr &&
            fieldRow(script, CharacterFields::ID)->values[1].numbers[0] == id)
            return &script;
    return nullptr;
}

using CastPerformances = std::map<int32_t, std::map<int32_t, const ScriptEntry*>>;

// Every performance that the modes the bundle's Set record plays ask of the cast.
void checkModePerformances(const ContentBundle& bundle, const CastPerformances& cast) {
    for (const DemandedPerformance& demand : Performance::DEMANDED) {
        const ScriptEntry* set = setPlaying(bundle, demand.place);
        if (set == nullptr)
            continue;
        const std::string needs = std::string(placeName(demand.place)) + " asks for performance ";
        for (int32_t n = demand.first; n < demand.first + demand.count; ++n) {
            const auto asked = Performance::charactersAsked(demand.who);
            if (asked.empty() && std::none_of(cast.begin(), cast.end(), [&](const auto& character) {
                    return character.second.count(n) != 0;
                }))
                throw ContentError(set->place, needs + std::to_string(n) + " of some character");
            for (int32_t id : asked) {
                const auto found = cast.find(id);
                if (found != cast.end() && found->second.count(n) != 0)
                    continue;
                const ScriptEntry* character = characterRecord(bundle, id);
                throw ContentError(character != nullptr ? character->place : set->place,
                                   needs + std::to_string(n) + " of character " +
                                       std::to_string(id));
            }
        }
    }
}

// The crisis characters' second resolution plays an animation of its own: one on the base
// animation would load the base animations again while they are meant to be away.
void checkCrisisResolutions(const ContentBundle& bundle, const CastPerformances& cast) {
    if (setPlaying(bundle, PerformancePlace::CHALLENGE) == nullptr)
        return;
    for (int32_t crisis : Performance::charactersAsked(Performers::CRISIS_CHARACTERS)) {
        const ScriptEntry* resolution = cast.at(crisis).at(Performance::CRISIS_RESOLVED_ANIMATION);
        if (!hasOwnAnimation(bundle, resolution))
            throw ContentError(resolution->place, "the second resolution \"" + resolution->name +
                                                      "\" needs an animation of its own (field 3)");
    }
}

// The intro's introduction and the new player's introduction start with a performance
// that some character has.
void checkIntroductionPerformances(const ContentBundle& bundle, const CastPerformances& cast) {
    for (const auto& script : bundle.scripts) {
        if (script.kind != IntroductionFields::KIND &&
            script.kind != NewPlayerIntroductionFields::KIND)
            continue;
        // The first performance is the first row of field 0 in both records.
        static_assert(IntroductionFields::START == NewPlayerIntroductionFields::FIRST_PERFORMANCE);
        const ScriptRow* first = fieldRow(script, IntroductionFields::START);
        const int32_t number = first->values[1].numbers[0];
        if (std::none_of(cast.begin(), cast.end(), [&](const auto& character) {
                return character.second.count(number) != 0;
            }))
            throw ContentError(first->place, "the " + script.kind + " \"" + script.name +
                                                 "\" starts with performance " +
                                                 std::to_string(number) +
                                                 ", which no character has");
    }
}

// The cast of the bundle, when it has one, has every performance the game asks of it.
void checkDemandedPerformances(const ContentBundle& bundle) {
    const CastPerformances cast = performancesByCharacter(bundle);
    if (cast.empty())
        return;
    checkModePerformances(bundle, cast);
    checkCrisisResolutions(bundle, cast);
    checkIntroductionPerformances(bundle, cast);
}

// The game's own collection holds every record the game reads at a fixed index.
void checkGameScripts(const ContentBundle& bundle) {
    if (bundle.collection != 0)
        return;
    for (const FixedScript& fixed : RecordKinds::gameScripts()) {
        const auto at =
            std::find_if(bundle.scripts.begin(), bundle.scripts.end(), [&](const ScriptEntry& s) {
                return s.index == static_cast<int32_t>(fixed.index);
            });
        if (at == bundle.scripts.end())
            throw ContentError(bundle.collectionPlace,
                               "the game's collection needs the " + std::string(fixed.kind) +
                                   " record at script " + std::to_string(fixed.index));
        if (at->kind != fixed.kind)
            throw ContentError(at->place,
                               "script " + std::to_string(fixed.index) +
                                   " of the game's collection is the " + fixed.kind +
                                   " record; \"" + at->name + "\" is " +
                                   (at->kind.empty() ? "of no kind" : "a " + at->kind + " record"));
    }
}

} // namespace

void ContentChecker::checkFiles(const ContentBundle& bundle) {
    auto exists = [](const std::string& path, const SourcePlace& place) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error))
            throw ContentError(place, "there is no file " + path);
    };
    for (const auto& p : bundle.pictures)
        if (!p.path.empty())
            exists(p.path, p.place);
    for (const auto& s : bundle.sounds)
        if (!s.path.empty() || !s.program.empty())
            exists(s.path.empty() ? s.program[0] : s.path, s.place);
    for (const auto& f : bundle.fonts)
        exists(f.path, f.place);
}

bool ContentChecker::knowsKind(const std::string& kind) {
    return RecordKinds::find(kind) != nullptr;
}

void ContentChecker::checkNames(const ContentBundle& bundle) {
    if (bundle.collection == kCacheCollection)
        throw ContentError(bundle.collectionPlace, "collection 99 belongs to the picture cache");
    uniqueNames(bundle.scripts, "script");
    uniqueNames(bundle.pictures, "picture");
    uniqueNames(bundle.sounds, "sound");
    uniqueNames(bundle.fonts, "font");
    std::map<int32_t, const ScriptEntry*> indexes;
    for (const auto& s : bundle.scripts) {
        if (s.index < 0)
            continue;
        auto [at, fresh] = indexes.emplace(s.index, &s);
        if (!fresh)
            throw ContentError(s.place, "scripts \"" + at->second->name + "\" and \"" + s.name +
                                            "\" both take index " + std::to_string(s.index));
    }
    for (const auto& s : bundle.scripts)
        if (!s.kind.empty() && !knowsKind(s.kind))
            throw ContentError(s.place, "no record kind is called \"" + s.kind + "\"");
    if (bundle.scripts.size() > 32767)
        throw ContentError(bundle.place, "a script file holds at most 32767 scripts");
    if (bundle.pictures.size() > 65535 || bundle.sounds.size() > 65535)
        throw ContentError(bundle.place, "a resource file holds at most 65535 pictures or sounds");
}

void ContentChecker::checkRecords(const ContentBundle& bundle) {
    checkGameScripts(bundle);
    for (const auto& script : bundle.scripts) {
        for (const auto& row : script.rows)
            checkSymbols(bundle, row);
        if (const KindRules* kind = RecordKinds::find(script.kind))
            checkRecord(bundle, script, *kind);
    }
    // The rules across records read records whose own rules hold.
    for (const auto& script : bundle.scripts) {
        if (RecordKinds::find(script.kind))
            checkAcross(bundle, script);
        if (script.kind == PerformanceFields::KIND)
            checkPerformance(bundle, script);
        else if (script.kind == CharacterListFields::KIND)
            checkCharacterList(bundle, script);
        else if (script.kind == PodiumFields::KIND)
            checkPodium(bundle, script);
        else
            checkScenery(bundle, script);
    }
    checkSeriesGaps(bundle);
    checkDemandedPerformances(bundle);
}
