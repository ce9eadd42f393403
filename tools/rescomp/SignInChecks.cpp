/*
 * Collects the controls of each layout that a sign-in record names and demands the ones listed
 * here. A layout that layoutAt does not find is skipped. The first missing control ends the check
 * with a ContentError placed at the layout, not at the sign-in record.
 */
#include "tools/rescomp/SignInChecks.h"

#include "tools/rescomp/CheckerLookups.h"
#include "tools/rescomp/ContentError.h"
#include "tools/rescomp/ScreenControls.h"

#include "game/events/EMEventType.h"
#include "game/records/RecordFields.h"

#include <algorithm>
#include <set>
#include <string>

namespace {

// T is deduced from both arguments, so a single value must have exactly the set's element type,
// hence the int32_t cast for the list id below; a braced pair takes its type from the set alone.
template <typename T> bool holds(const std::set<T>& values, const T& value) {
    return values.count(value) != 0;
}

} // namespace

void checkSignIn(const ContentBundle& bundle, const ScriptEntry& record) {
    auto need = [&](bool present, const ScriptEntry& layout, const std::string& what) {
        if (!present)
            throw ContentError(layout.place, "the layout \"" + layout.name +
                                                 "\" of the sign-in record \"" + record.name +
                                                 "\" needs " + what);
    };
    if (const ScriptEntry* screen = layoutAt(bundle, record, SignInFields::LAYOUT)) {
        const LayoutControls c = layoutControls(bundle, *screen);
        need(
            std::any_of(c.edits.begin(), c.edits.end(), [](const auto& e) { return e.first == 0; }),
            *screen, "the edit field 0 for the name");
        need(holds(c.lists, int32_t(EVENT_USER_ROW)), *screen, "the list 24 of the users");
        need(holds(c.buttons, {EVENT_OK, 0}), *screen, "an OK button (18, value 0)");
        need(holds(c.buttons, {EVENT_DELETE_USER, 0}), *screen, "a delete button (28, value 0)");
    }
    for (uint16_t field : {SignInFields::DELETE_USER_LAYOUT, SignInFields::CONFIRM_QUIT_LAYOUT}) {
        const ScriptEntry* dialog = layoutAt(bundle, record, field);
        if (dialog == nullptr)
            continue;
        const LayoutControls c = layoutControls(bundle, *dialog);
        need(holds(c.buttons, {EVENT_YES, 0}) && holds(c.buttons, {EVENT_NO, 0}), *dialog,
             "a Yes button (10, value 0) and a No button (11, value 0)");
        need(!c.textBoxes.empty(), *dialog, "a text box for its question");
        if (field != SignInFields::DELETE_USER_LAYOUT)
            continue;
        // The need above has thrown if there was no text box, so element 0 exists. The boxes are
        // in the layout's order, and the first one is taken as the question.
        const ScriptRow* text = fieldRow(*c.textBoxes[0], TextBoxFields::TEXT);
        const std::string question = text != nullptr ? text->values[1].text : "";
        const size_t at = question.find("%s");
        // The second search starts just past the first hit, so "Delete %s?" passes while "%s or
        // %s" is refused.
        need(at != std::string::npos && question.find("%s", at + 1) == std::string::npos, *dialog,
             "a question whose text holds one \"%s\" for the name");
    }
}
