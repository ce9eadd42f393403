// The set-up's needs hold together with the record kinds: each names one screen, by a field of
// the set-up record that refers to a screen layout.
#include "game/records/RecordFields.h"
#include "game/records/RecordKinds.h"
#include "game/records/ScreenNeeds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(ScreenNeeds, EachNamesOneScreenLayoutOfTheSetupRecord) {
    const KindRules* setup = RecordKinds::find(SetupFields::KIND);
    ASSERT_NE(setup, nullptr);
    std::set<uint16_t> fields;
    for (const ScreenNeeds& needs : SetupScreenNeeds()) {
        SCOPED_TRACE(needs.screen);
        EXPECT_TRUE(fields.insert(needs.layoutField).second);
        const FieldRule* rule = setup->field(needs.layoutField);
        ASSERT_NE(rule, nullptr);
        ASSERT_NE(rule->targetKind, nullptr);
        EXPECT_EQ(std::string(rule->targetKind), ScreenLayoutFields::KIND);
        EXPECT_FALSE(needs.buttons.empty());
    }
}
