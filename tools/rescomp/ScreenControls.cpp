/*
 * Compares the controls that screen layouts really hold with those the game's screens need.
 * layoutControls collects a layout's buttons, radio groups, edit fields, lists and text boxes into
 * one LayoutControls, and checkScreen looks up each entry of a ScreenNeeds in it.
 * checkSetupControls does this for the layouts a setup record names. checkLabelsInButtons is a
 * separate check on positions, which finds text boxes that act as labels beside buttons. Both
 * checks stop at the first fault by throwing a ContentError at the row that names the layout or
 * the box.
 */
#include "tools/rescomp/ScreenControls.h"

#include "tools/rescomp/CheckerLookups.h"
#include "tools/rescomp/ContentError.h"

#include "game/records/RecordFields.h"
#include "game/records/ScreenNeeds.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The records the layout's rows of the key name.
std::vector<const ScriptEntry*> recordsOf(const ContentBundle& bundle, const ScriptEntry& layout,
                                          uint16_t key) {
    // Names that match no record are dropped without an error, so the result may be shorter than
    // the list of rows. The order of the rows is kept.
    std::vector<const ScriptEntry*> records;
    for (const ScriptRow* row : rowsOf(layout, key))
        if (const ScriptEntry* record = scriptNamed(bundle, row->values[1].text))
            records.push_back(record);
    return records;
}

// Reads the first number of the field's first row, without following parents; an absent field
// gives nullopt, which lets callers choose their own default.
std::optional<int32_t> number(const ScriptEntry& record, uint16_t field) {
    const auto rows = rowsOf(record, field);
    if (rows.empty())
        return std::nullopt;
    return rows[0]->values[1].numbers[0];
}

// A button's field, read through its parent records as the game reads it; null when no
// record of the chain has it.
const FieldValue* buttonValue(const ContentBundle& bundle, const ScriptEntry& button,
                              uint16_t field) {
    const ScriptEntry* record = &button;
    // The nearest record that has the field wins, so a button overrides its parent. The depth
    // limit ends the walk when parent records name each other in a circle; the field then counts
    // as absent.
    for (int depth = 0; record != nullptr && depth < 99; ++depth) {
        if (const auto rows = rowsOf(*record, field); !rows.empty())
            return &rows[0]->values[1];
        const auto parent = rowsOf(*record, ButtonFields::PARENT);
        record = parent.empty() ? nullptr : scriptNamed(bundle, parent[0]->values[1].text);
    }
    return nullptr;
}

std::optional<int32_t> buttonField(const ContentBundle& bundle, const ScriptEntry& button,
                                   uint16_t field) {
    const FieldValue* value = buttonValue(bundle, button, field);
    // Takes only the first number of the value; a field with two, such as the origin, has to be
    // read through buttonValue.
    return value != nullptr ? std::optional<int32_t>(value->numbers[0]) : std::nullopt;
}

} // namespace

LayoutControls layoutControls(const ContentBundle& bundle, const ScriptEntry& layout) {
    LayoutControls controls;
    const auto button = [&](const ScriptEntry& record) {
        // A button is known by its event and value; a part that its whole parent chain lacks
        // counts as 0.
        return std::pair{buttonField(bundle, record, ButtonFields::EVENT_TYPE).value_or(0),
                         buttonField(bundle, record, ButtonFields::EVENT_VALUE).value_or(0)};
    };
    using F = ScreenLayoutFields;
    // Push and toggle buttons share one set. Radio buttons are kept out of it, so a radio button
    // cannot meet the need for a plain button.
    for (uint16_t key : {F::PUSH_BUTTON, F::TOGGLE_BUTTON})
        for (const ScriptEntry* record : recordsOf(bundle, layout, key))
            controls.buttons.insert(button(*record));
    for (const ScriptEntry* group : recordsOf(bundle, layout, F::RADIO_GROUP)) {
        std::vector<int32_t> values;
        int32_t event = -1;
        for (const ScriptEntry* record : recordsOf(bundle, *group, RadioGroupFields::BUTTONS)) {
            const auto [code, value] = button(*record);
            // The group goes by the event of its first button; the events of later buttons are not
            // compared with it. A group without buttons keeps -1.
            event = event == -1 ? code : event;
            values.push_back(value);
        }
        controls.groups.emplace_back(event, values);
    }
    // A missing id becomes -1 and a missing length 0, and checkScreen refuses a needed field whose
    // length is 0.
    for (const ScriptEntry* edit : recordsOf(bundle, layout, F::EDIT_FIELD))
        controls.edits.emplace_back(number(*edit, EditFields::ID).value_or(-1),
                                    number(*edit, EditFields::MAXIMUM_LENGTH).value_or(0));
    // Lists are recorded by their event type, and this is the number that checkScreen calls a
    // list's id.
    for (const ScriptEntry* list : recordsOf(bundle, layout, F::SCROLLING_LIST))
        controls.lists.insert(number(*list, ListFields::EVENT_TYPE).value_or(0));
    for (const ScriptEntry* box : recordsOf(bundle, layout, F::TEXT_BOX)) {
        // Boxes without an id are kept here too, because the rule about the first text box goes by
        // position and not by id.
        controls.textBoxes.push_back(box);
        if (auto id = number(*box, TextBoxFields::ID))
            controls.textBoxIds.insert(*id);
    }
    return controls;
}

namespace {

std::string join(const std::vector<int32_t>& values) {
    std::string text;
    for (int32_t v : values)
        text += (text.empty() ? "" : ", ") + std::to_string(v);
    return text;
}

void checkScreen(const ContentBundle& bundle, const ScreenNeeds& needs, const ScriptRow& at) {
    const ScriptEntry* layout = scriptNamed(bundle, at.values[1].text);
    // A name without a record gives nothing to compare, so this check leaves it alone.
    if (layout == nullptr)
        return;
    const LayoutControls controls = layoutControls(bundle, *layout);
    // Throws, so control never comes back from it; the code after a failed lookup relies on that
    // when it uses the iterator.
    const auto fail = [&](const std::string& what) {
        throw ContentError(at.place,
                           std::string(needs.screen) + " (\"" + layout->name + "\") needs " + what);
    };
    for (const ButtonNeed& need : needs.buttons) {
        const bool anyValue = need.value == ButtonNeed::ANY_VALUE;
        const bool found =
            std::any_of(controls.buttons.begin(), controls.buttons.end(), [&](const auto& b) {
                // ANY_VALUE accepts a button by its event alone; otherwise event and value must
                // match on the same button.
                return b.first == need.event && (anyValue || b.second == need.value);
            });
        if (!found)
            fail("a button that posts event " + std::to_string(need.event) +
                 (anyValue ? std::string() : " with value " + std::to_string(need.value)));
    }
    for (const GroupNeed& need : needs.groups) {
        const auto group = std::find_if(controls.groups.begin(), controls.groups.end(),
                                        [&](const auto& g) { return g.first == need.event; });
        // The values must agree in number and in order: buttons 2, 1, 3 do not meet a need for 1,
        // 2, 3. Only the first group with the event is compared, so a second one cannot make up
        // for it.
        if (group == controls.groups.end() || group->second != need.values)
            fail("a radio group of event " + std::to_string(need.event) + " with " +
                 std::to_string(need.values.size()) + " buttons of the values " +
                 join(need.values));
    }
    for (int32_t id : needs.edits) {
        const auto edit = std::find_if(controls.edits.begin(), controls.edits.end(),
                                       [&](const auto& e) { return e.first == id; });
        if (edit == controls.edits.end())
            fail("an edit field with id " + std::to_string(id));
        // A name or password longer than the users file keeps must not be typed.
        if (edit->second < 1 || edit->second > SetupControlIds::MAX_EDIT_LENGTH)
            fail("its edit field " + std::to_string(id) + " to take 1 to " +
                 std::to_string(SetupControlIds::MAX_EDIT_LENGTH) + " characters");
    }
    for (int32_t id : needs.lists)
        if (!controls.lists.count(id))
            fail("a list with id " + std::to_string(id));
    for (int32_t id : needs.textBoxes)
        if (!controls.textBoxIds.count(id))
            fail("a text box with id " + std::to_string(id));
    // The first box is the one named by the layout's first text box row that has a record. A
    // layout without boxes counts as having 0 texts, which fails only if the screen asks for some.
    const size_t firstTextBoxTexts =
        controls.textBoxes.empty()
            ? 0
            : rowsOf(*controls.textBoxes[0], TextBoxFields::ALTERNATIVES).size();
    if (needs.firstTextBoxTexts > 0 && firstTextBoxTexts < needs.firstTextBoxTexts)
        fail("a first text box with " + std::to_string(needs.firstTextBoxTexts) +
             " alternative texts");
}

} // namespace

void checkSetupControls(const ContentBundle& bundle, const ScriptEntry& setup) {
    // The setup record may name several layouts in one field, and each of them must meet that
    // screen's needs. A field without rows is passed over.
    for (const ScreenNeeds& needs : SetupScreenNeeds())
        for (const ScriptRow* row : rowsOf(setup, needs.layoutField))
            checkScreen(bundle, needs, *row);
}

// How far right of a radio button's or check box's origin, and how far off its line, a text
// box still reads as its label.
constexpr int32_t LABEL_REACH = 64, LABEL_LINE = 12;

void checkLabelsInButtons(const ContentBundle& bundle, const ScriptEntry& layout) {
    using F = ScreenLayoutFields;
    // Only toggle and radio buttons are looked at; a text box beside a push button is not taken
    // for its label.
    std::vector<const ScriptEntry*> marked = recordsOf(bundle, layout, F::TOGGLE_BUTTON);
    for (const ScriptEntry* group : recordsOf(bundle, layout, F::RADIO_GROUP))
        for (const ScriptEntry* button : recordsOf(bundle, *group, RadioGroupFields::BUTTONS))
            marked.push_back(button);
    for (const ScriptRow* row : rowsOf(layout, F::TEXT_BOX)) {
        const ScriptEntry* box = scriptNamed(bundle, row->values[1].text);
        const auto rects =
            box != nullptr ? rowsOf(*box, TextBoxFields::RECT) : std::vector<const ScriptRow*>{};
        // A box without a record or a rectangle of its own has no position to compare.
        if (rects.empty())
            continue;
        const auto& rect = rects[0]->values[1].numbers;
        for (const ScriptEntry* button : marked) {
            const FieldValue* origin = buttonValue(bundle, *button, ButtonFields::ORIGIN);
            // A button whose parent chain gives no origin is taken to stand at (0, 0).
            const int32_t x = origin != nullptr ? origin->numbers[0] : 0;
            const int32_t y = origin != nullptr ? origin->numbers[1] : 0;
            // Measured from the button's origin to the box's first two coordinates. For a button
            // at (100, 50), a box at (130, 58) is 30 right and 8 off the line, which is refused;
            // one at (170, 58) is 70 right and passes. A box that starts at or left of the origin
            // is never taken for a label.
            if (rect[0] > x && rect[0] - x <= LABEL_REACH && std::abs(rect[1] - y) <= LABEL_LINE)
                throw ContentError(row->place,
                                   "the text box \"" + box->name + "\" labels the button \"" +
                                       button->name +
                                       "\" from beside it; draw its words in the button's "
                                       "pictures, so that a click on them counts and they hide "
                                       "with the button");
        }
    }
}
