// The table of record kinds holds together: each kind and each of its fields once, every
// reference names a kind of the table, and the records at fixed indexes are of known kinds.
#include "game/records/RecordFields.h"
#include "game/records/RecordKinds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(RecordKinds, EachKindAndFieldIsGivenOnceAndEveryReferenceNamesAKind) {
    std::set<std::string> kinds;
    // All names are gathered before any rule is checked, because a reference may name a kind that
    // stands later in the table.
    for (const KindRules& kind : RecordKinds::all())
        EXPECT_TRUE(kinds.insert(kind.kind).second) << kind.kind;
    for (const KindRules& kind : RecordKinds::all()) {
        // Starts empty for each kind: numbers must differ within a kind, but two kinds may share
        // one.
        std::set<uint16_t> fields;
        for (const FieldRule& rule : kind.fields) {
            SCOPED_TRACE(std::string(kind.kind) + " field " + std::to_string(rule.field));
            EXPECT_TRUE(fields.insert(rule.field).second);
            EXPECT_LE(rule.minRows, rule.maxRows);
            EXPECT_GE(rule.maxRows, 1);
            EXPECT_GE(rule.values, 1u);
            EXPECT_FALSE(rule.types.empty());
            // FONT_NAME is a target but no record kind, so it skips the lookup; wrapping the
            // pointer in a string compares text, not addresses.
            if (rule.targetKind != nullptr && std::string(rule.targetKind) != FONT_NAME) {
                EXPECT_TRUE(kinds.count(rule.targetKind)) << rule.targetKind;
            }
        }
    }
    std::set<uint32_t> indexes;
    for (const FixedScript& script : RecordKinds::gameScripts()) {
        EXPECT_TRUE(indexes.insert(script.index).second) << script.index;
        EXPECT_NE(RecordKinds::find(script.kind), nullptr) << script.kind;
    }
}

TEST(RecordKinds, FindsAKindByItsNameAndAFieldByItsNumber) {
    const KindRules* set = RecordKinds::find(SetFields::KIND);
    // Ends the test on null, since the next line calls through the pointer.
    ASSERT_NE(set, nullptr);
    const FieldRule* time = set->field(SetFields::ANSWER_TIME);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->maxRows, 1);
    // Holds only while the set kind has no field 10.
    EXPECT_EQ(set->field(10), nullptr);
    EXPECT_EQ(RecordKinds::find("no such kind"), nullptr);
    const FieldRule* labels =
        RecordKinds::find(PodiumFields::KIND)->field(PodiumFields::STATIC_LABELS);
    ASSERT_NE(labels, nullptr);
    // A row here carries one value per level, not the default single one.
    EXPECT_EQ(labels->values, size_t(PodiumFields::LEVELS));
}
