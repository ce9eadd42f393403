// The stage thread's world: installed on its own thread only, the one before it back when it
// ends, and parts that delete what they made and never what they were lent.
#include "game/events/StageWorld.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(StageWorld, IsTheInstallingThreadsWhileItLivesAndTheOneBeforeComesBack) {
    EXPECT_EQ(StageWorld::current(), nullptr);
    StageWorld outer(1);
    {
        StageWorld inner(2);
        EXPECT_EQ(StageWorld::current(), &inner);
        EXPECT_EQ(&GameRandom(), &inner.random);
        EXPECT_EQ(StageWorld::find(&StageWorld::users), nullptr); // a part it lacks
        const StageWorld* seen = &inner;
        std::thread([&seen] { seen = StageWorld::current(); }).join();
        EXPECT_EQ(seen, nullptr);
    }
    EXPECT_EQ(StageWorld::current(), &outer);
}

struct Probe {
    Probe(std::vector<int>& log, int id) : log_(log), id_(id) {}
    virtual ~Probe() { log_.push_back(id_); }
    std::vector<int>& log_;
    int id_;
};
struct DerivedProbe : Probe {
    using Probe::Probe;
};

TEST(StageWorld, APartDeletesWhatItMadeWhenGivenAnotherOrWhenItEndsAndNothingLent) {
    std::vector<int> deleted;
    Probe lent(deleted, 0);
    {
        StageWorld::Part<Probe> part;
        EXPECT_EQ(part.get(), nullptr);
        ASSERT_NE(part.make(deleted, 1), nullptr);
        part.make<DerivedProbe>(deleted, 2);
        EXPECT_EQ(deleted, std::vector<int>{1});
        EXPECT_NE(dynamic_cast<DerivedProbe*>(part.get()), nullptr);
        part.lend(&lent);
        EXPECT_EQ(deleted, (std::vector<int>{1, 2}));
        EXPECT_EQ(part.get(), &lent);
        part.lend(nullptr);
        part.make(deleted, 3);
    }
    EXPECT_EQ(deleted, (std::vector<int>{1, 2, 3}));
}

} // namespace
