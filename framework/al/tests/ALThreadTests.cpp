#include "framework/al/ALClock.h"
#include "framework/al/ALCriticalSection.h"
#include "framework/al/ALThread.h"
#include "framework/al/ALUserThread.h"
#include "platform/kernel/Clock.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

class RecordingThread : public ALUserThread {
  public:
    void run() override {
        seenSelf = ALCurrentThread() == this;
        idInside = GetCurrentThreadId();
        ran = true;
    }
    std::atomic<bool> ran{false};
    bool seenSelf = false;
    DWORD idInside = 0;
};

// Makes, resumes and waits for a thread of its own: a thread made before it that could run
// unresumed has had its turn by the time this one, made later, has ended.
void runALaterThreadToItsEnd() {
    RecordingThread later;
    later.resume();
    later.waitForEnd();
    EXPECT_TRUE(later.ran);
}

TEST(ALThread, MainThreadIsCurrentOnTheMainThread) {
    EXPECT_EQ(ALCurrentThread(), &ALTheMainThread());
    EXPECT_EQ(ALTheMainThread().threadId(), GetCurrentThreadId());
}

TEST(ALThread, UserThreadRunsOnlyAfterResume) {
    RecordingThread thread;
    ASSERT_TRUE(thread.created());
    runALaterThreadToItsEnd();
    EXPECT_FALSE(thread.ran);
    thread.resume();
    thread.waitForEnd();
    EXPECT_TRUE(thread.ran);
    EXPECT_TRUE(thread.seenSelf);
    EXPECT_EQ(thread.threadId(), thread.idInside);
    EXPECT_NE(thread.threadId(), ALTheMainThread().threadId());
}

std::atomic<int> unresumedRuns{0};

TEST(ALThread, UnresumedThreadNeverRuns) {
    class Unresumed : public ALUserThread {
      public:
        void run() override { ++unresumedRuns; }
    };
    auto* thread = new Unresumed;
    ASSERT_TRUE(thread->created());
    EXPECT_FALSE(thread->started());
    runALaterThreadToItsEnd();
    EXPECT_EQ(unresumedRuns, 0);
    // Its object goes without a resume: the operating-system thread ends
    // without ever running the body (which would touch the deleted object).
    delete thread;
    runALaterThreadToItsEnd();
    EXPECT_EQ(unresumedRuns, 0);
}

TEST(ALThread, CriticalSectionIsRecursiveAndExcludesOthers) {
    ALCriticalSection section;
    int counter = 0;
    class Adder : public ALUserThread {
      public:
        Adder(ALCriticalSection& s, int& c) : section(s), counter(c) {}
        void run() override {
            for (int i = 0; i < 10000; ++i) {
                section.enter();
                section.enter();
                ++counter;
                section.leave();
                section.leave();
            }
        }
        ALCriticalSection& section;
        int& counter;
    };
    Adder a(section, counter), b(section, counter);
    a.resume();
    b.resume();
    a.waitForEnd();
    b.waitForEnd();
    EXPECT_EQ(counter, 20000);
}

TEST(ALClock, StartsAtAThousandAndFollowsTheSystemClock) {
    uint32_t first = ALGetMilliseconds();
    EXPECT_GE(first, 1000u);
    EXPECT_LT(first, 1000u + 60000u);
    Sleep(15);
    uint32_t later = ALGetMilliseconds();
    EXPECT_GE(later - first, 15u);
    EXPECT_LT(later - first, 5000u);
    // A system clock reading converts to the application clock read around it.
    const uint32_t before = ALGetMilliseconds();
    const uint32_t converted = ALConvertSystemTime(timeGetTime());
    const uint32_t after = ALGetMilliseconds();
    EXPECT_LE(before, converted);
    EXPECT_LE(converted, after);
}

} // namespace
