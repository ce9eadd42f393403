/*
 * Checks how sound ids tie a collection number and an index together, how references are counted
 * per sound, and how lip-sync levels are looked up by time. Collections enter a shared table by
 * number, so the first test empties that table before it ends.
 */
#include "framework/mm/resources/MMReferenceManager.h"
#include "framework/mm/sound/MMLipSyncData.h"
#include "framework/mm/sound/MMSoundReference.h"
#include "framework/mm/testsupport/FakeSoundCollection.h"

#include <gtest/gtest.h>

namespace {

TEST(SoundCollectionTest, IdsFindTheirCollectionAndCountReferences) {
    auto* low = new FakeSoundCollection(2, {rampSound(10), rampSound(20)});
    auto* high = new FakeSoundCollection(300, {rampSound(30)});
    // The collection number sits in the upper 16 bits and the index in the lower: 2 << 16 | 1
    // gives 0x00020001.
    EXPECT_EQ(MMMakeSoundId(low, 1), 0x00020001);
    EXPECT_EQ(MMMakeSoundId(high, 0), 300 << 16);
    EXPECT_EQ(MMMakeSoundId(nullptr, 0), -1);
    EXPECT_EQ(MMFindSoundCollection(300), high);
    FakeSoundCollection taken(2, {rampSound(1)}); // the number is in use
    EXPECT_FALSE(taken.isRegistered());
    EXPECT_EQ(MMMakeSoundId(&taken, 0), -1);

    {
        MMSoundReference a(0x00020001);
        MMSoundReference b = a;
        EXPECT_EQ(a.getId(), 0x00020001);
        // Index 1 holds 20 samples of two bytes, hence 40.
        EXPECT_EQ(a.getDecodedSize(), 40);
        EXPECT_EQ(low->getReferenceManager()->getRefCount(1), 2);
        MMAddSoundReference(0x00020001);
        EXPECT_EQ(low->getReferenceManager()->getRefCount(1), 3);
        MMReleaseSoundReference(0x00020001);
        MMAddSoundReference(-1); // nothing to count
    }
    EXPECT_EQ(low->getReferenceManager()->getRefCount(1), 0);

    MMSoundReference none(-1);
    EXPECT_EQ(none.getId(), -1);
    EXPECT_EQ(none.openStream(), nullptr);
    MMSoundReference unknown(0x00070000);
    EXPECT_TRUE(unknown.isEmpty());
    EXPECT_EQ(unknown.getDuration(), 0);

    MMDeleteAllSoundCollections();
    EXPECT_EQ(MMFindSoundCollection(2), nullptr);
    EXPECT_EQ(MMFindSoundCollection(300), nullptr);
}

TEST(LipSyncTest, GivesOneLevelPer40Milliseconds) {
    MMLipSyncData data({3, -2, 7});
    struct Case {
        // Time is divided by 40 and cut toward zero: 119 / 40 is index 2, -39 / 40 is still index
        // 0, while -40 gives -1 and 120 gives 3, both outside the three levels and so 0.
        int32_t ms, level;
    } cases[] = {{0, 3}, {39, 3}, {40, -2}, {119, 7}, {120, 0}, {-39, 3}, {-40, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(data.getLevel(c.ms), c.level) << c.ms;
    MMLipSyncData copy = data;
    EXPECT_EQ(copy.levels(), data.levels());
    EXPECT_EQ(MMLipSyncData().getLevel(0), 0);
}

} // namespace
