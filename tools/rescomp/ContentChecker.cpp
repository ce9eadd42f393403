/*
 * Checks a content bundle before it is compiled, from the outside in: names, kinds and sizes, then
 * the rows of each record against the rules of its kind, then the rules that follow references
 * from one record into others. The later steps lean on the earlier ones: references are looked up
 * by name, so names must be unique, and the cross-record rules read rows without testing their
 * shape again. The name checks stop at the first error, while the file and record checks gather
 * errors from independent parts and raise them together. The bundle itself is only read.
 */
#include "tools/rescomp/ContentChecker.h"

#include "tools/rescomp/CastChecks.h"
#include "tools/rescomp/CheckerLookups.h"
#include "tools/rescomp/CompetitionChecks.h"
#include "tools/rescomp/SceneryChecks.h"
#include "tools/rescomp/ScreenControls.h"
#include "tools/rescomp/SetChecks.h"
#include "tools/rescomp/SignInChecks.h"

#include "game/records/RecordFields.h"
#include "game/records/RecordKinds.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

const char* typeName(FieldType type) {
    switch (type) {
    case FieldType::U16:
        return "u16";
    case FieldType::I16:
        return "i16";
    case FieldType::I32:
        return "i32";
    case FieldType::Text:
        return "text";
    case FieldType::Point:
        return "point";
    case FieldType::Rect:
        return "rect";
    case FieldType::ScriptRef:
        return "script";
    case FieldType::PictureId:
        return "picture";
    case FieldType::SoundId:
        return "sound";
    case FieldType::PictureRef:
        return "picture-ref";
    }
    // Reached only by a value that is none of the enumerators above.
    return "?";
}

// Lookups by name take the first match, so a second entry of the same name could never be referred
// to. Throws at the first empty or repeated name.
template <typename Entry> void uniqueNames(const std::vector<Entry>& entries, const char* what) {
    std::map<std::string, SourcePlace> seen;
    for (const auto& e : entries) {
        if (e.name.empty())
            throw ContentError(e.place, std::string("a ") + what + " needs a name");
        // On a repeat, emplace leaves the map as it was and returns the earlier entry, which gives
        // the message the line of the first use.
        auto [at, fresh] = seen.emplace(e.name, e.place);
        if (!fresh)
            throw ContentError(e.place, std::string("the ") + what + " name \"" + e.name +
                                            "\" is used twice (first at line " +
                                            std::to_string(at->second.line) + ")");
    }
}

template <typename Entry> bool hasName(const std::vector<Entry>& entries, const std::string& name) {
    for (const auto& e : entries)
        if (e.name == name)
            return true;
    return false;
}

// Every reference in the row must name an entry of this bundle. References are resolved within the
// bundle alone, since a row names resources of its own collection.
void checkSymbols(const ContentBundle& bundle, const ScriptRow& row) {
    for (const auto& v : row.values) {
        // Plain numbers, texts, points and rectangles match none of the branches below and so
        // pass.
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
        // Comes after the test for a missing name, so the search below is certain to find the
        // picture.
        if (v.type == FieldType::PictureRef) {
            const auto at = std::find_if(bundle.pictures.begin(), bundle.pictures.end(),
                                         [&](const PictureEntry& p) { return p.name == v.text; });
            // The position counts from 0, so 32766 is the last one that passes. A picture named by
            // a PictureId has no such limit here.
            if (at - bundle.pictures.begin() >= 32767)
                throw ContentError(v.place, "a picture-ref names one of the first 32767 pictures");
        }
    }
}

// The names of the fonts the font lists hold, or nothing when the bundle has no font list.
// The game finds a font by name only among those of its font list.
std::optional<std::set<std::string>> listedFonts(const ContentBundle& bundle) {
    // No set and an empty set mean different things to checkFontName: without a font list it
    // accepts any font of the bundle, while a list that yields no names makes it refuse them all.
    std::optional<std::set<std::string>> names;
    for (const auto& list : bundle.scripts) {
        if (list.kind != FontListFields::KIND)
            continue;
        names.emplace();
        for (const auto& row : list.rows) {
            // The font list may not have been through checkRecord yet when another record's font
            // field brings control here, so short rows and names that lead nowhere are skipped and
            // left to the list's own check.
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

// The font must pass two tests: the bundle defines it, and the font list, if there is one, holds
// it. The second matters because a font can be defined and still be out of the game's reach.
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

// Goes through the rows once, testing each for shape, field number, value types and target, and
// counts the rows of each field on the way. Too many rows show up during the loop, too few only
// after it. The first broken rule throws, so a record reports one error at a time.
void checkRecord(const ContentBundle& bundle, const ScriptEntry& script, const KindRules& kind) {
    std::map<uint16_t, int> counts;
    for (const auto& row : script.rows) {
        if (row.values.size() < 2 || row.values[0].type != FieldType::U16)
            throw ContentError(row.place,
                               "a row of a " + script.kind + " record is [field number, value]");
        uint16_t field = static_cast<uint16_t>(row.values[0].numbers[0]);
        const FieldRule* rule = kind.field(field);
        // A field without a rule is treated as holding one value, so a row of the wrong length is
        // reported as such before the unknown field is.
        const size_t values = rule != nullptr ? rule->values : 1;
        // The field number takes a place of its own: a rule with 2 values asks for a row of 3.
        if (row.values.size() != values + 1)
            throw ContentError(
                row.place, values == 1
                               ? "a row of a " + script.kind + " record is [field number, value]"
                               : "field " + std::to_string(field) + " of a " + script.kind +
                                     " record holds " + std::to_string(values) + " values");
        if (!rule)
            throw ContentError(row.place, "a " + script.kind + " record has no field " +
                                              std::to_string(field));
        const FieldValue& value = row.values[1];
        // Each value after the field number must have one of the types the rule allows; the list
        // of allowed types is built along the way for the message.
        for (size_t i = 1; i < row.values.size(); ++i) {
            bool typed = false;
            std::string allowed;
            for (FieldType t : rule->types) {
                typed = typed || t == row.values[i].type;
                allowed += (allowed.empty() ? "" : " or ") + std::string(typeName(t));
            }
            if (!typed)
                throw ContentError(row.values[i].place, "field " + std::to_string(field) +
                                                            " of a " + script.kind + " record is " +
                                                            allowed + ", not " +
                                                            typeName(row.values[i].type));
        }
        // FONT_NAME is a marker and not a record kind: the value is then the name of a font and
        // not the symbol of a script, so it must not go through the script lookup below.
        if (rule->targetKind != nullptr && std::string(rule->targetKind) == FONT_NAME) {
            checkFontName(bundle, script, field, value);
        } else if (rule->targetKind) {
            // A null target is let through here because checkRecords runs checkSymbols on the
            // script's rows first, and that reports a reference to a script that does not exist.
            const ScriptEntry* target = scriptNamed(bundle, value.text);
            if (target && target->kind != rule->targetKind)
                throw ContentError(
                    value.place,
                    "field " + std::to_string(field) + " of a " + script.kind + " record names a " +
                        rule->targetKind + " record; \"" + value.text + "\" is " +
                        (target->kind.empty() ? "of no kind" : "a " + target->kind + " record"));
        }
        // The row is counted before the comparison, so with maxRows 1 the second row makes 2 and
        // is the one the error points at.
        if (++counts[field] > rule->maxRows)
            throw ContentError(row.place, std::string(rule->maxRows == 1 ? "field " : "list ") +
                                              std::to_string(field) + " of a " + script.kind +
                                              " record has more than " +
                                              std::to_string(rule->maxRows) +
                                              (rule->maxRows == 1 ? " row" : " rows"));
    }
    // A field that had no row gets a count of 0 from the map, which is below a minRows of 1. The
    // error names the record's place, as there is no row to point at.
    for (const auto& rule : kind.fields)
        if (counts[rule.field] < rule.minRows)
            throw ContentError(script.place,
                               "the " + script.kind + " record \"" + script.name + "\" needs " +
                                   (rule.maxRows == 1
                                        ? "field " + std::to_string(rule.field)
                                        : std::to_string(rule.minRows) + " rows of list " +
                                              std::to_string(rule.field)));
}

// Rules of a record that look beyond its own rows' types: what the game
// indexes with the values, and what the records they name must hold.
void checkAcross(const ContentBundle& bundle, const ScriptEntry& script) {
    // The branches exclude each other, as a script has one kind; kinds without a branch have no
    // rule here. It runs in the second pass of checkRecords, when the rows of all records have
    // passed checkRecord, which is why values[1] is read without a test.
    if (script.kind == SignInFields::KIND) {
        checkSignIn(bundle, script);
    } else if (script.kind == VendingFields::KIND) {
        checkVending(bundle, script);
    } else if (script.kind == CategoryFields::KIND) {
        // List 3 numbers questions of list 2; the game ignores others.
        size_t questions = rowsOf(script, CategoryFields::QUESTIONS).size();
        // Questions are numbered from 0: with 3 questions, 0 to 2 pass and 3 is refused. A
        // negative number turns into a huge size_t and is refused as well.
        for (const ScriptRow* row : rowsOf(script, CategoryFields::LEFT_OUT))
            if (static_cast<size_t>(row->values[1].numbers[0]) >= questions)
                throw ContentError(row->place, "list 3 of a category record names question " +
                                                   std::to_string(row->values[1].numbers[0]) +
                                                   " of " + std::to_string(questions));
    } else if (script.kind == QuestionFields::KIND) {
        ContentChecker::checkQuestionSize(bundle, script);
    } else if (script.kind == PackHeaderFields::KIND) {
        // The pack id is the id of script 0; a user's progress holds 256 questions.
        if (script.index != static_cast<int32_t>(PackScripts::HEADER))
            throw ContentError(script.place, "the pack-header record is script 0");
        // The sum goes over the rows of the header, so a category named by two rows counts twice.
        // 256 questions pass, 257 do not.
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
        checkSet(bundle, script);
    }
}

// The game's own collection holds every record the game reads at a fixed index.
void checkGameScripts(const ContentBundle& bundle) {
    // Other collections have no scripts at indexes the game fixes, apart from the pack header,
    // which checkAcross looks after.
    if (bundle.collection != 0)
        return;
    for (const FixedScript& fixed : RecordKinds::gameScripts()) {
        // Only an index written in the source matches. A script that leaves its index to the
        // compiler carries -1 and does not count, whatever place it gets later.
        const auto at =
            std::find_if(bundle.scripts.begin(), bundle.scripts.end(), [&](const ScriptEntry& s) {
                return s.index == static_cast<int32_t>(fixed.index);
            });
        if (at == bundle.scripts.end())
            throw ContentError(bundle.collectionPlace,
                               "the game's collection needs the " + std::string(fixed.kind) +
                                   " record at script " + std::to_string(fixed.index));
        // The right index is not enough: the game reads the script there as a record of the fixed
        // kind.
        if (at->kind != fixed.kind)
            throw ContentError(at->place,
                               "script " + std::to_string(fixed.index) +
                                   " of the game's collection is the " + fixed.kind +
                                   " record; \"" + at->name + "\" is " +
                                   (at->kind.empty() ? "of no kind" : "a " + at->kind + " record"));
    }
}

} // namespace

// Missing files are gathered and not thrown one by one, so that one run names them all.
void ContentChecker::checkFiles(const ContentBundle& bundle) {
    ContentErrors errors;
    auto exists = [&](const std::string& path, const SourcePlace& place) {
        // The overload with an error code does not throw; a path that cannot be queried gives
        // false and is reported as missing.
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error))
            errors.add(ContentError(place, "there is no file " + path));
    };
    for (const auto& p : bundle.pictures)
        if (!p.path.empty())
            exists(p.path, p.place);
    // A sound has its file, a program that makes it, or speech. For a program, its first element
    // is the program's own path and must exist; the WAV file it writes is not looked for. Spoken
    // sounds need no file.
    for (const auto& s : bundle.sounds)
        if (!s.path.empty() || !s.program.empty())
            exists(s.path.empty() ? s.program[0] : s.path, s.place);
    for (const auto& f : bundle.fonts)
        exists(f.path, f.place);
    errors.raise();
}

bool ContentChecker::knowsKind(const std::string& kind) {
    return RecordKinds::find(kind) != nullptr;
}

// Throws at the first broken rule. It belongs before checkRecords, which looks entries up by name
// and passes over the row rules of a kind it does not know, so that a misspelt kind is caught only
// here.
void ContentChecker::checkNames(const ContentBundle& bundle) {
    if (bundle.collection == kCacheCollection)
        throw ContentError(bundle.collectionPlace, "collection 99 belongs to the picture cache");
    uniqueNames(bundle.scripts, "script");
    uniqueNames(bundle.pictures, "picture");
    uniqueNames(bundle.sounds, "sound");
    uniqueNames(bundle.fonts, "font");
    // Only indexes fixed by the source can clash here; negative ones leave the choice to the
    // compiler.
    std::map<int32_t, const ScriptEntry*> indexes;
    for (const auto& s : bundle.scripts) {
        if (s.index < 0)
            continue;
        auto [at, fresh] = indexes.emplace(s.index, &s);
        if (!fresh)
            throw ContentError(s.place, "scripts \"" + at->second->name + "\" and \"" + s.name +
                                            "\" both take index " + std::to_string(s.index));
    }
    // An empty kind is allowed: such a script is plain rows without record rules.
    for (const auto& s : bundle.scripts)
        if (!s.kind.empty() && !knowsKind(s.kind))
            throw ContentError(s.place, "no record kind is called \"" + s.kind + "\"");
    if (bundle.scripts.size() > 32767)
        throw ContentError(bundle.place, "a script file holds at most 32767 scripts");
    if (bundle.pictures.size() > 65535 || bundle.sounds.size() > 65535)
        throw ContentError(bundle.place, "a resource file holds at most 65535 pictures or sounds");
}

// Works in two passes with a raise between them. The first checks each script by itself, the
// second follows references between scripts, and would read missing rows or names if the first had
// failed.
void ContentChecker::checkRecords(const ContentBundle& bundle) {
    ContentErrors errors;
    errors.gather([&] { checkGameScripts(bundle); });
    // Each script is gathered on its own, so an error ends the checks of that script and the next
    // one is still checked. Within a script the symbols come first, as checkRecord relies on
    // resolved names.
    for (const auto& script : bundle.scripts)
        errors.gather([&] {
            for (const auto& row : script.rows)
                checkSymbols(bundle, row);
            if (const KindRules* kind = RecordKinds::find(script.kind))
                checkRecord(bundle, script, *kind);
        });
    // The rules across records read records whose own rules hold.
    errors.raise();
    for (const auto& script : bundle.scripts)
        errors.gather([&] {
            if (RecordKinds::find(script.kind))
                checkAcross(bundle, script);
            // This choice is separate from checkAcross, so a script can be subject to both.
            // Whatever is not a performance, character list or podium goes to checkScenery,
            // scripts without a kind included.
            if (script.kind == PerformanceFields::KIND)
                checkPerformance(bundle, script);
            else if (script.kind == CharacterListFields::KIND)
                checkCharacterList(bundle, script);
            else if (script.kind == PodiumFields::KIND)
                checkPodium(bundle, script);
            else
                checkScenery(bundle, script);
        });
    // These two look at the bundle as a whole and not at one script, so they run once, after the
    // loop.
    errors.gather([&] { checkSeriesGaps(bundle); });
    errors.gather([&] { checkDemandedPerformances(bundle); });
    errors.raise();
}

// Five questions travel in one network message of 4096 bytes, so each serialized question
// (numbers, counts and flag, then per text its length, bytes, zero and sound id) stays within
// QUESTION_WIRE_LIMIT bytes.
constexpr size_t QUESTION_WIRE_LIMIT = 818;

// Adds up the bytes the question takes on the wire. Five questions at the limit take 5 * 818 =
// 4090 bytes, which leaves 6 of the 4096 for the rest of the message.
void ContentChecker::checkQuestionSize(const ContentBundle& bundle, const ScriptEntry& question) {
    // The fixed part is 13 bytes. A question with an explanation and 4 answers has 6 texts of 7
    // bytes overhead each, so 13 + 42 = 55 bytes are gone and 763 remain for the characters.
    size_t size = 4 + 4 + 2 + 2 + 1;
    for (uint16_t field :
         {QuestionFields::QUESTION, QuestionFields::EXPLANATION, QuestionFields::ANSWERS})
        for (const ScriptRow* row : rowsOf(question, field))
            if (const ScriptEntry* text = scriptNamed(bundle, row->values[1].text)) {
                // Only the first text row counts. A text record without one still costs its 7
                // bytes of length, zero and sound id. The text is Windows-1252, so its size is one
                // byte per character.
                const std::vector<const ScriptRow*> texts = rowsOf(*text, TextFields::TEXT);
                size += 2 + (texts.empty() ? 0 : texts[0]->values[1].text.size()) + 1 + 4;
            }
    if (size > QUESTION_WIRE_LIMIT)
        throw ContentError(question.place, "a question with its texts takes at most " +
                                               std::to_string(QUESTION_WIRE_LIMIT) +
                                               " bytes in a network message; this one takes " +
                                               std::to_string(size));
}
