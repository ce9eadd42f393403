/*
 * Holds the vending record to what its two waiting layouts and its animation must offer. The
 * layouts are tested first, then the rest rules through checkLabels, then the commands posted
 * after two of the labels. The first broken rule throws, so one call reports one error. The row of
 * the animation field and the script it names must exist beforehand.
 */
#include "tools/rescomp/CompetitionChecks.h"

#include "tools/rescomp/CheckerLookups.h"
#include "tools/rescomp/ContentError.h"
#include "tools/rescomp/ScreenControls.h"

#include "game/events/EMEventType.h"
#include "game/records/RecordFields.h"

#include <string>
#include <utility>

namespace {

// Whether the frames from the label up to the next labelled frame post the command.
bool postsAtLabel(const ScriptEntry& animation, int32_t label, int32_t command) {
    // A command row belongs to the frame row before it, so a command that stands ahead of the
    // label's frame is part of an earlier segment and is passed over.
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

} // namespace

void checkVending(const ContentBundle& bundle, const ScriptEntry& script) {
    // Nothing but Return moves the vending on without the button that posts EVENT_VENDING_SKIP,
    // in either layout the machine waits with.
    for (const uint16_t field : {VendingFields::LAYOUT, VendingFields::NO_POINTS_LAYOUT}) {
        const ScriptEntry* layout = layoutAt(bundle, script, field);
        if (layout == nullptr)
            continue;
        // One such button among the layout's controls is enough.
        bool skip = false;
        for (const auto& button : layoutControls(bundle, *layout).buttons)
            skip = skip || button.first == EVENT_VENDING_SKIP;
        if (!skip)
            throw ContentError(layout->place,
                               "the layout \"" + layout->name +
                                   "\" of the vending record needs a button posting 42");
    }
    checkLabels(bundle, script, VendingFields::ANIMATION, {1, 72, 73});
    const ScriptRow* row = fieldRows(script, VendingFields::ANIMATION)[0];
    const ScriptEntry* animation = scriptNamed(bundle, row->values[1].text);
    // A missing label 74 also gives false here; the loop below still refuses it, as postsAtLabel
    // finds no command for an absent label.
    if (restsAtLabel(*animation, 74))
        throw ContentError(row->place, "the vending animation \"" + animation->name +
                                           "\" must not come to rest at label 74");
    for (const auto& [label, command] : {std::pair{74, 22}, std::pair{73, 29}})
        if (!postsAtLabel(*animation, label, command))
            throw ContentError(row->place, "label " + std::to_string(label) +
                                               " of the vending animation \"" + animation->name +
                                               "\" needs command " + std::to_string(command));
}
