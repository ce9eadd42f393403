/*
 * Checks that the character and performance records of a bundle fit together, throwing a
 * ContentError at the first record that breaks a rule. A performance may take its fields from a
 * base record, so several checks walk that chain, and they rely on base names that exist.
 * checkDemandedPerformances builds one table of who has which performance and passes it to three
 * checks, whose order matters. In every row values[0] is the field number and the content starts
 * at values[1]. The bundle is only read, and the table points into it.
 */
#include "tools/rescomp/CastChecks.h"

#include "tools/rescomp/CheckerLookups.h"
#include "tools/rescomp/ContentError.h"

#include "game/content/characters/DemandedPerformances.h"
#include "game/records/RecordFields.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using CastPerformances = std::map<int32_t, std::map<int32_t, const ScriptEntry*>>;

// The performance numbers each character of the bundle has, by character id.
CastPerformances performancesByCharacter(const ContentBundle& bundle) {
    // The outer key is the character id and the inner one the performance number. The pointer is
    // the performance the character lists, even when the number came from one of its bases.
    CastPerformances cast;
    for (const auto& character : bundle.scripts) {
        if (character.kind != CharacterFields::KIND ||
            fieldRow(character, CharacterFields::ID) == nullptr)
            continue;
        // Makes the entry even for a character without performances, so its id still counts as
        // part of the cast.
        auto& numbers = cast[fieldRow(character, CharacterFields::ID)->values[1].numbers[0]];
        for (const ScriptRow* row : rowsOf(character, CharacterFields::PERFORMANCES)) {
            const ScriptEntry* performance = scriptNamed(bundle, row->values[1].text);
            // Goes up the base records until one has a number, so a record's own number wins over
            // an inherited one. If \"wave-b\" has none and its base \"wave\" has 12, then 12 leads
            // to \"wave-b\". The walk has no limit of its own and relies on chains without a
            // cycle, which checkPerformance refuses.
            for (const ScriptEntry* p = performance; p != nullptr;) {
                if (const ScriptRow* number = fieldRow(*p, PerformanceFields::NUMBER)) {
                    // emplace keeps the first performance when a character lists two with the same
                    // number.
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
    // The record itself is looked at first, then its bases. The depth limit ends the walk after 99
    // records even if the chain were a cycle.
    for (int depth = 0; performance != nullptr && depth < 99; ++depth) {
        if (fieldRow(*performance, PerformanceFields::ANIMATION) != nullptr)
            return true;
        const ScriptRow* base = fieldRow(*performance, PerformanceFields::BASE);
        performance = base != nullptr ? scriptNamed(bundle, base->values[1].text) : nullptr;
    }
    return false;
}

// The Set record that plays the place (the one with the place's own field), or null.
const ScriptEntry* setPlaying(const ContentBundle& bundle, PerformancePlace place) {
    // EVERY_MODE has no field here. The test for it below comes first, so that at() is never asked
    // for it; any other new place needs an entry, or at() throws.
    const std::map<PerformancePlace, uint16_t> modeFields{
        {PerformancePlace::TRADITIONAL, SetFields::QUESTIONS_PER_ROUND},
        {PerformancePlace::CHALLENGE, SetFields::ANSWER_TIME},
        {PerformancePlace::COMPETITION, SetFields::COMPETITION_ROUNDS_PER_GAME}};
    // The first match in bundle order is used, and for EVERY_MODE that is the first Set record of
    // any mode.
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
    // Used to find the place for an error message, so a plain scan is enough.
    for (const auto& script : bundle.scripts)
        if (script.kind == CharacterFields::KIND &&
            fieldRow(script, CharacterFields::ID) != nullptr &&
            fieldRow(script, CharacterFields::ID)->values[1].numbers[0] == id)
            return &script;
    return nullptr;
}

// Every performance that the modes the bundle's Set record plays ask of the cast.
void checkModePerformances(const ContentBundle& bundle, const CastPerformances& cast) {
    for (const DemandedPerformance& demand : Performance::DEMANDED) {
        const ScriptEntry* set = setPlaying(bundle, demand.place);
        // A mode the bundle has no Set record for asks nothing of the cast.
        if (set == nullptr)
            continue;
        const std::string needs = std::string(placeName(demand.place)) + " asks for performance ";
        // The end is not included: first 100 and count 3 ask for 100, 101 and 102.
        for (int32_t n = demand.first; n < demand.first + demand.count; ++n) {
            const auto asked = Performance::charactersAsked(demand.who);
            // An empty list of ids means that any one character may have the performance.
            // Otherwise every id in the list needs it, which the loop below checks.
            if (asked.empty() && std::none_of(cast.begin(), cast.end(), [&](const auto& character) {
                    return character.second.count(n) != 0;
                }))
                throw ContentError(set->place, needs + std::to_string(n) + " of some character");
            for (int32_t id : asked) {
                const auto found = cast.find(id);
                if (found != cast.end() && found->second.count(n) != 0)
                    continue;
                // The error points at the character that lacks the performance or, when the bundle
                // has no such character, at the Set record that asks for it.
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
        // at() throws std::out_of_range when the character or the number is missing, so this runs
        // after checkModePerformances, which reports a missing demanded performance with its
        // place.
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
        // One lookup serves both kinds because the assertion above holds their field numbers
        // equal. The row is used at once, so the record must have this field.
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

} // namespace

// Checks a record as it stands once its bases are applied. The number and the segments may come
// from different records of the chain.
void checkPerformance(const ContentBundle& bundle, const ScriptEntry& record) {
    // Holds the record first and its furthest base last.
    std::vector<const ScriptEntry*> chain{&record};
    for (const ScriptRow* base;
         (base = fieldRow(*chain.back(), PerformanceFields::BASE)) != nullptr;) {
        const ScriptEntry* next = scriptNamed(bundle, base->values[1].text);
        // Records are compared by address. If A is based on B and B on A, the chain is A, B when
        // the next base turns out to be A again, and the error points at the row in B.
        for (const ScriptEntry* seen : chain)
            if (seen == next)
                throw ContentError(base->place,
                                   "the base records of \"" + record.name + "\" form a cycle");
        chain.push_back(next);
    }
    int32_t number = -1;
    const ScriptRow* segments = nullptr;
    // Goes from the furthest base to the record itself, so the last value set is the nearest one:
    // a base with number 5 under a record with 7 gives 7.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (const ScriptRow* row = fieldRow(**it, PerformanceFields::NUMBER))
            number = row->values[1].numbers[0];
        if (fieldRow(**it, PerformanceFields::SEGMENTS) != nullptr)
            segments = fieldRow(**it, PerformanceFields::SEGMENTS);
    }
    // A chain without any number leaves -1 and fails here too.
    if (number < 0 || number > PerformanceFields::HIGHEST_NUMBER)
        throw ContentError(record.place, "the performance \"" + record.name + "\" has number " +
                                             std::to_string(number) +
                                             "; performance numbers are 0 to " +
                                             std::to_string(PerformanceFields::HIGHEST_NUMBER));
    // Segments are optional; without them there is nothing more to check.
    if (segments == nullptr)
        return;
    // The record whose segments count, which may be a base. The search always succeeds, because
    // segments was taken from this same chain, and errors then point at the rows that are wrong.
    const ScriptEntry& owner =
        **std::find_if(chain.begin(), chain.end(), [&](const ScriptEntry* e) {
            return fieldRow(*e, PerformanceFields::SEGMENTS) == segments;
        });
    int32_t total = 0;
    for (const auto& row : owner.rows) {
        if (row.values[0].numbers[0] != PerformanceFields::SEGMENTS)
            continue;
        // Segment numbers are read as signed 16-bit, so a weight written as 65535 is -1 and
        // refused. The indexes are 1 label, 2 weight, 3 shortest and 4 longest.
        const auto value = [&](size_t i) { return static_cast<int16_t>(row.values[i].numbers[0]); };
        if (value(2) < 0 || value(3) > value(4))
            throw ContentError(
                row.place,
                "a segment is [label, weight, shortest, longest] with a weight of 0 or more "
                "and the shortest delay not above the longest");
        total += value(2);
    }
    // A single weight may be 0, but not all: weights 0 and 3 pass, 0 and 0 do not.
    if (total < 1)
        throw ContentError(owner.place,
                           "the segments of \"" + owner.name + "\" weigh nothing together");
}

// Distinct ids that all lie below their count can leave no gap. Ids 0, 1 and 3 make a count of 3,
// so 3 is refused, which shows that 2 is missing.
void checkCharacterList(const ContentBundle& bundle, const ScriptEntry& list) {
    std::map<int32_t, const ScriptRow*> ids;
    for (const auto& row : list.rows) {
        const ScriptEntry* character = scriptNamed(bundle, row.values[1].text);
        const int32_t id = fieldRow(*character, CharacterFields::ID)->values[1].numbers[0];
        if (!ids.emplace(id, &row).second)
            throw ContentError(row.place, "two characters of \"" + list.name + "\" have the id " +
                                              std::to_string(id));
    }
    const int32_t count = static_cast<int32_t>(ids.size());
    // The map is sorted by id, so the lowest id out of range is the one reported, at its own row
    // in the list.
    for (const auto& [id, row] : ids)
        if (id < 0 || id >= count)
            throw ContentError(row->place, "the character ids of \"" + list.name + "\" are 0 to " +
                                               std::to_string(count - 1) + "; one is " +
                                               std::to_string(id));
}

// A series is the unbroken run of numbers that follows its first one. It must not run on into a
// number that is demanded in its own right.
void checkSeriesGaps(const ContentBundle& bundle) {
    std::set<int32_t> numbers;
    for (const auto& script : bundle.scripts)
        if (script.kind == PerformanceFields::KIND)
            if (const ScriptRow* row = fieldRow(script, PerformanceFields::NUMBER))
                numbers.insert(row->values[1].numbers[0]);
    // Holds the numbers of every demand, whether or not the bundle plays its mode.
    std::set<int32_t> played;
    for (const DemandedPerformance& demand : Performance::DEMANDED)
        for (int32_t n = demand.first; n < demand.first + demand.count; ++n)
            played.insert(n);
    for (const DemandedPerformance& demand : Performance::DEMANDED) {
        if (!demand.series)
            continue;
        const int32_t start = demand.first;
        // Stops at the first number no performance has. With a series from 40 and records 40, 41
        // and 42, a demand for 42 is an error; without record 41 the run ends at 40 and 42 is
        // fine.
        for (int32_t n = start + 1; numbers.count(start) != 0 && numbers.count(n) != 0; ++n)
            if (played.count(n) != 0)
                throw ContentError(bundle.place, "the performance series from " +
                                                     std::to_string(start) + " runs into " +
                                                     std::to_string(n));
    }
}

void checkDemandedPerformances(const ContentBundle& bundle) {
    const CastPerformances cast = performancesByCharacter(bundle);
    // A bundle without characters passes, even if it has Set or introduction records.
    if (cast.empty())
        return;
    checkModePerformances(bundle, cast);
    checkCrisisResolutions(bundle, cast);
    checkIntroductionPerformances(bundle, cast);
}
