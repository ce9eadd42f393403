/*
 * Checks one scenery record at a time, choosing the rules by the record's kind; records of other
 * kinds pass untouched. Some rules look only at the record's own rows, while those for views and
 * editions also read other records of the bundle. The first broken rule throws, so later rules of
 * the same record are not reached. Animation labels are handed to checkLabels, with the label
 * numbers worked out here.
 */
#include "tools/rescomp/SceneryChecks.h"

#include "tools/rescomp/CheckerLookups.h"
#include "tools/rescomp/ContentError.h"

#include "game/records/RecordFields.h"

#include <string>
#include <vector>

namespace {

// A speed fraction x / y with both parts above 0.
void checkFraction(const ScriptEntry& script, uint16_t field) {
    // Value 0 of a row is its field number, so the fraction is value 1, with x as its number 0 and
    // y as its number 1. A zero y would be a division by zero, and a zero x a speed of nothing.
    if (fieldNumber(script, field, 1, 0) <= 0 || fieldNumber(script, field, 1, 1) <= 0)
        throw ContentError(fieldRows(script, field)[0]->place,
                           "field " + std::to_string(field) + " of a " + script.kind +
                               " record is a speed x / y pixels per ms; both must be above 0");
}

} // namespace

void checkScenery(const ContentBundle& bundle, const ScriptEntry& script) {
    if (script.kind == ConveyorRouteFields::KIND) {
        checkFraction(script, ConveyorRouteFields::SPEED);
    } else if (script.kind == SpriteGroupFields::KIND) {
        using F = SpriteGroupFields;
        checkFraction(script, F::START_SPEED);
        checkFraction(script, F::END_SPEED);
        // Only a match in both coordinates is refused: from (10, 20) to (10, 80) is a valid path.
        if (fieldNumber(script, F::START, 1, 0) == fieldNumber(script, F::END, 1, 0) &&
            fieldNumber(script, F::START, 1, 1) == fieldNumber(script, F::END, 1, 1))
            throw ContentError(script.place,
                               "the sprite group \"" + script.name + "\" starts where it ends");
        if (fieldNumber(script, F::MOTION, 1) < 0)
            throw ContentError(fieldRows(script, F::MOTION)[0]->place,
                               "a sprite group's weight is 0 or more");
        // One picture in list 6 is enough for any step. Only when that list is empty must list 7
        // cover the steps by itself, so four rows there are too few for five steps.
        if (fieldRows(script, F::PICTURES).empty() &&
            fieldRows(script, F::STEP_PICTURES).size() < EnvironmentFields::STEPS)
            throw ContentError(
                script.place,
                "the sprite group \"" + script.name +
                    "\" needs pictures in list 6, or one per journey step (5) in list 7");
    } else if (script.kind == EnvironmentViewFields::KIND) {
        using F = EnvironmentViewFields;
        const int32_t sprites = fieldNumber(script, F::SPRITES_PER_LIST);
        // Both lists are held to the rule separately, and a view that shows no sprites skips it.
        for (uint16_t list = F::FIRST_SPRITE_GROUPS; list <= F::SECOND_SPRITE_GROUPS && sprites > 0;
             ++list) {
            int32_t weighted = 0;
            // Counts the groups whose weight is above 0 and does not add up the weights: weights
            // 5, 0 and 2 count as 2. A weight of 0 is legal for a group but does not help a view
            // here.
            for (const ScriptRow* row : fieldRows(script, list))
                weighted += fieldNumber(*scriptNamed(bundle, row->values[1].text),
                                        SpriteGroupFields::MOTION, 1) > 0;
            // An equal number is not enough: a view with 3 sprites needs at least 4 weighted
            // groups in each list.
            if (weighted <= sprites)
                throw ContentError(
                    script.place, "list " + std::to_string(list) + " of the view \"" + script.name +
                                      "\" needs more sprite groups of positive weight than its " +
                                      std::to_string(sprites) + " sprites");
        }
    } else if (script.kind == EnvironmentFields::KIND) {
        using F = EnvironmentFields;
        // Cabinets are only counted against prizes, so spare cabinet pictures are allowed.
        if (fieldRows(script, F::PRIZE_CABINETS).size() < fieldRows(script, F::PRIZES).size())
            throw ContentError(
                script.place,
                "the environment \"" + script.name +
                    "\" needs a prize cabinet picture (list 13) for every prize (list 12)");
        // The map animation is checked for label 1 and one label per step. A step takes its label
        // from its own map label row, or 50 + k when the rows run out: with two rows, step 3 uses
        // label 53.
        std::vector<int32_t> labels = {1};
        const std::vector<const ScriptRow*> positions = fieldRows(script, F::MAP_LABELS);
        for (int32_t k = 1; k <= F::STEPS; ++k)
            labels.push_back(size_t(k) <= positions.size()
                                 ? positions[size_t(k - 1)]->values[1].numbers[0]
                                 : 50 + k);
        checkLabels(bundle, script, F::MAP_ANIMATION, labels);
        checkLabels(bundle, script, F::DESTINATION_ANIMATION, {1});
    } else if (script.kind == ProjectionScreenFields::KIND) {
        using F = ProjectionScreenFields;
        const size_t pictures = fieldRows(script, F::PICTURES).size();
        // Each picture set must be at least as long as the main picture list; extra pictures in a
        // set pass.
        for (uint16_t set = F::FIRST_PICTURE_SET; set <= F::LAST_PICTURE_SET; ++set)
            if (fieldRows(script, set).size() < pictures)
                throw ContentError(script.place, "list " + std::to_string(set) +
                                                     " of the projection screen \"" + script.name +
                                                     "\" needs a picture for each of its " +
                                                     std::to_string(pictures) + " pictures");
        checkLabels(bundle, script, F::ANIMATION, {1, fieldNumber(script, F::LOWER_LABEL)});
    } else if (script.kind == EnvironmentEditionsFields::KIND) {
        const uint16_t number = EditionFields::NUMBER;
        // The edition's number is compared with the count of rows, so edition 3 needs at least
        // three rows even if it is the only edition in the bundle. Editions without a number row
        // are skipped.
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
