/*
 * Tests a Set record, a podium and the per-edition lists against what the game needs from them,
 * and throws a ContentError at the first broken rule, so one call reports one error. checkSet
 * tests the number ranges itself and then hands the same record to the Challenge, dialog and music
 * checks in turn. Nothing is kept between calls. A row's value is read at values[1] directly, so
 * rows must already have the right number and types of values.
 */
#include "tools/rescomp/SetChecks.h"

#include "tools/rescomp/CheckerLookups.h"
#include "tools/rescomp/ContentError.h"
#include "tools/rescomp/ScreenControls.h"

#include "game/records/EventCodes.h"
#include "game/records/RecordFields.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A Set record with an answer time plays the Challenge: a turn of at least a second, shown
// in its time display over its projection screen.
void checkChallenge(const ContentBundle&, const ScriptEntry& set) {
    // The answer time alone switches these rules on: a Set without that row passes here whatever
    // else it lacks.
    const ScriptRow* time = fieldRow(set, SetFields::ANSWER_TIME);
    if (time == nullptr)
        return;
    if (time->values[1].numbers[0] < 1000)
        throw ContentError(time->place,
                           "the Challenge's answer time (field 25) is at least 1000 ms");
    // A missing field has no row to point at, so the error is placed at the record itself.
    for (uint16_t field : {SetFields::CHALLENGE_PROJECTION_SCREEN, SetFields::TIME_DISPLAY})
        if (fieldRow(set, field) == nullptr)
            throw ContentError(set.place, "the Set record \"" + set.name +
                                              "\" with an answer time needs field " +
                                              std::to_string(field));
}

// The in-game dialogs' layouts a Set record names have the buttons their states react to.
// The Challenge and the Competition (a Set with their projection screen, field 4 or 5) read
// the layouts of fields 13 and 16 to 19, so such a Set names them all.
void checkGameDialogs(const ContentBundle& bundle, const ScriptEntry& set) {
    using F = SetFields;
    // The flag only decides whether a missing layout is an error; a layout that is found has its
    // buttons checked whatever the flag says. The buttons text goes into the message and is
    // written by hand, so it must change together with events.
    const struct {
        uint16_t field;
        bool challengeAndCompetition; // read by those two modes
        std::vector<int32_t> events;
        const char* buttons;
    } dialogs[] = {
        {F::CONFIRM_QUIT_LAYOUT, true, {EVENT_YES, EVENT_NO}, "Yes (10) and No (11)"},
        {F::TRADITIONAL_CONFIRM_QUIT_LAYOUT, false, {EVENT_YES, EVENT_NO}, "Yes (10) and No (11)"},
        {F::ENCYCLOPEDIA_LAYOUT, false, {EVENT_OK, EVENT_CANCEL}, "OK (18) and Cancel (16)"},
        {F::CONFIRM_END_MULTI_PLAYER_LAYOUT,
         true,
         {EVENT_OK, EVENT_CANCEL},
         "OK (18) and Cancel (16)"},
        {F::LOST_NETWORK_PLAYER_LAYOUT, true, {EVENT_OK}, "OK (18)"},
        {F::PLAY_AGAIN_LAYOUT, true, {EVENT_YES, EVENT_NO}, "Yes (10) and No (11)"},
        {F::FALSE_CLICK_LAYOUT, true, {EVENT_OK}, "OK (18)"},
        {F::AWARD_CABINET_LAYOUT, false, {EVENT_OK}, "OK (18)"},
    };
    // One of the two projection screens is enough to make all flagged layouts required; a Set with
    // neither may leave them out.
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
        // Only the event half of each {event, value} pair is compared, so a Yes button with value
        // 5 would do here, while checkSignIn insists on value 0. One missing event out of two is
        // enough to fail.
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
        // The mode is added to the first field of each run, so mode 1 looks at projection screen
        // field 4 and at the second track field. Both runs must keep the same order without gaps,
        // or a mode would be tested against another mode's tracks.
        if (fieldRow(set, uint16_t(SetFields::TRADITIONAL_PROJECTION_SCREEN + mode)) == nullptr)
            continue;
        // Without a music list the vector is empty and none_of is true, so such a Set fails with
        // the same message as one whose tracks are all silent.
        const std::vector<const ScriptRow*> tracks =
            music != nullptr ? rowsOf(*music, uint16_t(MusicListFields::TRADITIONAL + mode))
                             : std::vector<const ScriptRow*>{};
        if (std::none_of(tracks.begin(), tracks.end(), [](const ScriptRow* track) {
                // Only the 32-bit number -1 marks silence; a value of another type counts as a
                // track without a look at its numbers.
                const FieldValue& sound = track->values[1];
                return sound.type != FieldType::I32 || sound.numbers[0] != -1;
            }))
            throw ContentError(list != nullptr ? list->place : set.place,
                               "the music list of the Set record \"" + set.name +
                                   "\" needs a track of game mode " + std::to_string(mode) +
                                   " that is not silent");
    }
}

} // namespace

void checkSet(const ContentBundle& bundle, const ScriptEntry& script) {
    const struct {
        uint16_t field;
        int32_t least, most;
    } counts[] = {{SetFields::QUESTIONS_PER_ROUND, 1, 65535},
                  {SetFields::ROUNDS_PER_GAME, 1, 65535},
                  {SetFields::BONUS_QUESTIONS, 1, 3},
                  {SetFields::COMPETITION_ROUNDS_PER_GAME, 1, 65535}};
    // A count whose row is absent is passed over; only a written value is tested. For bonus
    // questions 3 passes and 4 throws, with the error at the row itself.
    for (const auto& count : counts)
        if (const ScriptRow* row = fieldRow(script, count.field)) {
            const int32_t value = row->values[1].numbers[0];
            if (value < count.least || value > count.most)
                throw ContentError(row->place, "field " + std::to_string(count.field) +
                                                   " of a set record lies in " +
                                                   std::to_string(count.least) + " to " +
                                                   std::to_string(count.most) + "; it is " +
                                                   std::to_string(value));
        }
    checkChallenge(bundle, script);
    checkGameDialogs(bundle, script);
    checkGameMusic(bundle, script);
}

// The base layout and the animation must already be known to exist, because the results of both
// lookups are dereferenced straight away.
void checkPodium(const ContentBundle& bundle, const ScriptEntry& podium) {
    const LayoutControls controls =
        layoutControls(bundle, *layoutAt(bundle, podium, PodiumFields::BASE_LAYOUT));
    for (int32_t id : {0, 2})
        if (!controls.textBoxIds.count(id))
            throw ContentError(fieldRow(podium, PodiumFields::BASE_LAYOUT)->place,
                               "the base layout of the podium \"" + podium.name +
                                   "\" needs text box " + std::to_string(id) +
                                   (id == 0 ? " (the name)" : " (the score)"));
    // Gathers the labels of both fields into one list, so that a single call checks them all. Each
    // field holds LEVELS labels from value 1 on, hence the 1 + i, and repeated labels stay in the
    // list.
    std::vector<int32_t> labels;
    for (uint16_t field : {PodiumFields::STATIC_LABELS, PodiumFields::RISING_LABELS})
        for (size_t i = 0; i < PodiumFields::LEVELS; ++i)
            labels.push_back(fieldNumber(podium, field, 1 + i));
    // The animation is the one named by the podium's first ANIMATION row.
    checkLabels(bundle,
                *scriptNamed(bundle, fieldRows(podium, PodiumFields::ANIMATION)[0]->values[1].text),
                PodiumAnimationFields::ANIMATION, labels);
}

// Each edition record in the bundle that has a number is applied, so with several of them the
// highest number decides; with none, the list may have any length.
void checkEditionRows(const ContentBundle& bundle, const ScriptEntry& script, uint16_t list) {
    for (const auto& edition : bundle.scripts)
        if (edition.kind == EditionFields::KIND &&
            !rowsOf(edition, EditionFields::NUMBER).empty()) {
            // The edition number doubles as the row count needed: edition 3 accepts a list of
            // three or more rows and refuses one of two.
            const int32_t rows = rowsOf(edition, EditionFields::NUMBER)[0]->values[1].numbers[0];
            // The size is cast so that both sides are signed; compared as unsigned, a negative
            // edition number would turn into a huge row count.
            if (static_cast<int32_t>(rowsOf(script, list).size()) < rows)
                throw ContentError(script.place,
                                   "list " + std::to_string(list) + " of the " + script.kind +
                                       " record needs a row for edition " + std::to_string(rows));
        }
}
