// The rules content must keep before it is written: files that exist, names
// that are unique in their kind, scripts at indexes that do not collide,
// references that resolve, collection numbers the game can use, and per
// record kind the fields and lists the game reads (their presence, count,
// type and what kind of record a reference names), from the table of record
// kinds the game's readers share (game/records), and the records the
// game reads at fixed indexes of its own collection; then the rules across
// records: the pack's, the questions' and the screens' here, the others in a
// file an area (CastChecks, SceneryChecks, SetChecks, SignInChecks,
// CompetitionChecks, ScreenControls). One thread; a broken rule is a
// ContentError at the source line that breaks it, carrying the rules broken
// by the other records.
#pragma once

#include "tools/rescomp/ContentBundle.h"

#include <map>
#include <string>

class ContentChecker {
  public:
    // The picture-cache collection; no content file may use it.
    static constexpr uint16_t kCacheCollection = 99;

    // Every picture, sound and font file the bundle names exists.
    static void checkFiles(const ContentBundle& bundle);
    // Names, indexes and the collection number.
    static void checkNames(const ContentBundle& bundle);
    // The records of the game's own collection at their fixed indexes, the
    // rules of every script whose kind the table knows, and that every symbol
    // a row names exists. Expects checkNames to have passed.
    static void checkRecords(const ContentBundle& bundle);

    // A question record with its texts fits the network message that carries it.
    static void checkQuestionSize(const ContentBundle& bundle, const ScriptEntry& question);

    // Whether the record kind has rules.
    static bool knowsKind(const std::string& kind);
};
