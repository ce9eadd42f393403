/*
 * Exercises a manager that pulses registered tasks on its own thread, and a ring-buffered reader
 * that refills itself through such pulses. Most manager tests add tasks, start the thread, poll
 * atomic counters with a time limit and stop it again; the half-way clock test runs the passes by
 * hand on a clock it sets, so its due times are exact. One reader test lets the thread fill the
 * ring, while the others pass a null manager and call pulse or waitForData themselves. Tasks are
 * registered by plain address, so the helper tasks unregister in their destructors.
 */
#include "framework/af/AFBufferedInputFromAsyncFile.h"
#include "framework/af/AFPulseTaskManager.h"
#include "framework/al/ALClock.h"
#include "framework/uu/UUMemory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Waits (bounded) until the condition holds.
bool eventually(const std::function<bool()>& condition, int milliseconds = 2000) {
    // Unsigned subtraction keeps the elapsed time right when the counter wraps: from 0xFFFFFFF0 to
    // 0x10 it gives 0x20, which is 32 ms.
    uint32_t start = ALGetMilliseconds();
    while (!condition()) {
        if (ALGetMilliseconds() - start > static_cast<uint32_t>(milliseconds))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Counts its pulses and returns a settable answer, which the manager takes as the milliseconds
// until the next pulse, or as none when it is AF_NO_FURTHER_PULSE.
class CountingTask : public AFPulseTask {
  public:
    explicit CountingTask(int32_t answer) : answer(answer) {}
    // The manager is null once the task was removed or its manager deleted. Otherwise remove waits
    // for a pulse under way, so the members below outlive their last use.
    ~CountingTask() override {
        if (getManager())
            getManager()->remove(this);
    }
    int32_t pulse() override {
        // Counted before the hook runs, so a test can see the new number while this pulse is still
        // going on.
        ++pulses;
        if (during)
            during();
        return answer;
    }
    std::atomic<int32_t> answer;
    std::atomic<int> pulses{0};
    // Read on the pulsing thread without a lock, so the tests set it before they add the task.
    std::function<void()> during;
};

// A pulse that waits inside until released, so other threads can act meanwhile.
class BlockingTask : public AFPulseTask {
  public:
    // Unregisters while the mutex and the condition variable still exist, since a running pulse
    // uses both.
    ~BlockingTask() override {
        if (getManager())
            getManager()->remove(this);
    }
    int32_t pulse() override {
        std::unique_lock lock(mutex);
        inside = true;
        changed.notify_all();
        // The wait gives up the mutex, which lets waitInside and release get in. The two-second
        // limit ends the pulse even if a failed test never releases it.
        changed.wait_for(lock, std::chrono::seconds(2), [this] { return released; });
        inside = false;
        finished = true;
        return AF_NO_FURTHER_PULSE;
    }
    // Returns at once if the pulse has already begun. It also returns after two seconds without
    // one, so the checks that follow have to notice that.
    void waitInside() {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(2), [this] { return inside; });
    }
    void release() {
        std::lock_guard lock(mutex);
        // Stays set, so a release that comes before the pulse is not lost and a later pulse would
        // pass straight through.
        released = true;
        changed.notify_all();
    }
    std::mutex mutex;
    std::condition_variable changed;
    bool inside = false;
    bool released = false;
    std::atomic<bool> finished{false};
};

// Waits until the ticker has been pulsed count times more: the manager has passed over its
// tasks that often, and would have pulsed any other task that was due meanwhile.
bool passesGoBy(const CountingTask& ticker, int count) {
    // Taken before the wait so that earlier pulses do not count: with 7 seen and a count of 10 it
    // waits for 17.
    const int seen = ticker.pulses;
    return eventually([&] { return ticker.pulses >= seen + count; });
}

// A manager that counts the reads of its clock on its own thread: a pass over the tasks reads
// it once, and the look for the next due time, just before the thread waits, once more.
class ClockWatchingManager : public AFPulseTaskManager {
  public:
    int32_t now() const override {
        // Calls from the thread that built the manager, such as those add or earliestDue may make,
        // are left out. The count then tells about the pulsing thread alone.
        if (std::this_thread::get_id() != owner_)
            ++threadReads;
        return AFPulseTaskManager::now();
    }
    mutable std::atomic<int> threadReads{0};

  private:
    // Set during construction, so the manager has to be built on the test's thread.
    const std::thread::id owner_ = std::this_thread::get_id();
};

} // namespace

TEST(AFPulseTaskManager, AnIdleManagerWakesForANewTask) {
    ClockWatchingManager manager;
    manager.start();
    EXPECT_TRUE(manager.isRunning());
    EXPECT_EQ(manager.earliestDue(), AF_NO_FURTHER_PULSE);
    // Two reads mean the first pass is over. The add below must then wake the thread, and cannot
    // be picked up by that first pass.
    ASSERT_TRUE(eventually([&] { return manager.threadReads >= 2; })) << "the thread goes idle";
    CountingTask task(AF_NO_FURTHER_PULSE);
    manager.add(&task);
    EXPECT_EQ(task.getManager(), &manager);
    EXPECT_TRUE(eventually([&] { return task.pulses == 1; }));
    manager.stop();
    EXPECT_FALSE(manager.isRunning());
}

TEST(AFPulseTaskManager, ATaskWithoutFurtherPulsesWaitsForScheduleIn) {
    AFPulseTaskManager manager;
    CountingTask task(AF_NO_FURTHER_PULSE);
    // The longest wait there is: due in some 24.8 days.
    CountingTask far(AF_NO_FURTHER_PULSE - 1);
    // Due every millisecond, it keeps passes coming, which gives the manager many chances to pulse
    // the other two wrongly.
    CountingTask ticker(1);
    manager.add(&task);
    manager.add(&far);
    manager.add(&ticker);
    manager.start();
    // A newly added task is due at once whatever its answer; the answer counts from the first
    // pulse on.
    ASSERT_TRUE(eventually([&] { return task.pulses == 1 && far.pulses == 1; }));
    ASSERT_TRUE(passesGoBy(ticker, 10));
    EXPECT_EQ(task.pulses, 1);
    EXPECT_EQ(task.dueTime(), AF_NO_FURTHER_PULSE);
    // The 1000 ms allow for the time that has gone by since the far task's pulse.
    EXPECT_GT(AFPulseTask::untilDue(far.dueTime(), static_cast<int32_t>(ALGetMilliseconds())),
              AF_NO_FURTHER_PULSE - 1000);
    // Makes the task due now without adding it again, although its due time read as never.
    task.scheduleIn(0);
    EXPECT_TRUE(eventually([&] { return task.pulses == 2; }));
    EXPECT_EQ(far.pulses, 1);
    manager.stop();
}

TEST(AFPulseTaskManager, StartingAgainLeavesOneThreadPulsing) {
    AFPulseTaskManager manager;
    CountingTask task(0);
    std::atomic<bool> inside{false};
    std::atomic<bool> overlapped{false};
    task.during = [&] {
        // The exchange returns the old value, so true means another thread is still between here
        // and the reset below.
        if (inside.exchange(true))
            overlapped = true;
        // Keeps the pulse open for a while. With an answer of 0 the task is due again at once, so
        // a second thread would soon run into it.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        inside = false;
    };
    manager.add(&task);
    manager.start();
    manager.start();
    EXPECT_TRUE(eventually([&] { return task.pulses >= 20; }));
    // Ends the pulses before the flags are read, and before they leave the scope the lambda refers
    // to.
    manager.stop();
    EXPECT_FALSE(overlapped);
}

TEST(AFPulseTaskManager, PulsesRepeatAtTheIntervalAsked) {
    AFPulseTaskManager manager;
    CountingTask task(10);
    CountingTask ticker(10);
    manager.add(&task);
    manager.add(&ticker);
    manager.start();
    EXPECT_TRUE(eventually([&] { return task.pulses >= 4; }));
    manager.remove(&task);
    // Read after remove has returned, when no pulse of this task can be running, so the number is
    // final.
    int seen = task.pulses;
    // The ticker has the same interval of 10 ms, so four more of its pulses leave time for several
    // of the removed task's.
    ASSERT_TRUE(passesGoBy(ticker, 4));
    EXPECT_EQ(task.pulses, seen);
    EXPECT_EQ(task.getManager(), nullptr);
    manager.stop();
}

TEST(AFPulseTaskManager, RemovingATaskInsideItsPulseWaitsForThePulse) {
    AFPulseTaskManager manager;
    BlockingTask task;
    CountingTask other(5);
    manager.add(&task);
    manager.add(&other);
    manager.start();
    task.waitInside();
    std::atomic<bool> removed{false};
    std::thread remover([&] {
        manager.remove(&task);
        removed = true;
    });
    // Shows that the remover is really blocked inside remove. Without it the two checks below
    // could pass merely because the other thread had not got that far.
    ASSERT_TRUE(eventually([&] { return manager.isRemoveWaiting(); }));
    EXPECT_FALSE(removed);
    EXPECT_FALSE(task.finished);
    task.release();
    remover.join();
    EXPECT_TRUE(task.finished);
    EXPECT_EQ(task.getManager(), nullptr);
    // The others go on being pulsed.
    int seen = other.pulses;
    EXPECT_TRUE(eventually([&] { return other.pulses > seen; }));
    manager.stop();
}

TEST(AFPulseTaskManager, ARescheduleDuringThePulseIsNotLost) {
    AFPulseTaskManager manager;
    CountingTask task(10000); // would sleep ten seconds
    std::atomic<bool> once{true};
    task.during = [&] {
        // Runs in the first pulse only. The join puts the reschedule before the pulse returns its
        // 10000, and it would hang if scheduleIn waited for the pulse to end.
        if (once.exchange(false))
            std::thread([&] { task.scheduleIn(0); }).join();
    };
    manager.add(&task);
    manager.start();
    // One second is far below the ten the task asked for, so a second pulse in that time can come
    // only from the reschedule.
    EXPECT_TRUE(eventually([&] { return task.pulses >= 2; }, 1000));
    manager.stop();
}

// A manager on a clock the test sets; its thread is never started.
class ClockedManager : public AFPulseTaskManager {
  public:
    // From 0x80000000 on the signed value is negative, so a later time can be the smaller number.
    // Due times have to be compared by their difference.
    int32_t now() const override { return static_cast<int32_t>(time); }
    uint32_t time = 0;
};

TEST(AFPulseTaskManager, PulsesGoOnWhenTheClockPassesItsHalfWay) {
    struct Case {
        uint32_t start;
        int32_t interval;
    } cases[] = {
        {0x7FFFFFF0, 100},               // due times pass 0x7FFFFFFF, some 24.8 days on
        {0xFFFFFFEC, 50},                // and 0xFFFFFFFF, some 49.7 days on
        {0x7FFFFFFF - 200, 100},         // one due time would read as "never"
        {1000, AF_NO_FURTHER_PULSE - 1}, // the longest wait
    };
    // In the first case the first due time is 0x7FFFFFF0 + 100 = 0x80000054, negative as a signed
    // number, yet it must still count as 100 ms ahead.
    for (const Case& c : cases) {
        ClockedManager manager;
        manager.time = c.start;
        CountingTask task(c.interval);
        manager.add(&task);
        manager.runDueTasks();
        ASSERT_EQ(task.pulses, 1) << c.start;
        for (int pass = 1; pass <= 3; ++pass) {
            int32_t due = task.dueTime();
            // The third case reaches this in its second pass: 0x7FFFFF37 + 200 is 0x7FFFFFFF, the
            // value of AF_NO_FURTHER_PULSE, so the due time has to move on by one.
            ASSERT_NE(due, AF_NO_FURTHER_PULSE) << c.start;
            // The interval asked for, or a millisecond more where it would read as "never".
            int32_t wait = AFPulseTask::untilDue(due, manager.now());
            EXPECT_TRUE(wait == c.interval || wait == c.interval + 1) << c.start << " " << wait;
            EXPECT_EQ(manager.earliestDue(), due) << c.start;
            // One millisecond early nothing may be pulsed; the increment below then lands exactly
            // on the due time, where the pulse must come.
            manager.time = static_cast<uint32_t>(due) - 1;
            manager.runDueTasks();
            EXPECT_EQ(task.pulses, pass) << c.start;
            ++manager.time;
            manager.runDueTasks();
            EXPECT_EQ(task.pulses, pass + 1) << c.start;
        }
        // A reschedule counts from the manager's clock too.
        task.scheduleIn(10);
        EXPECT_EQ(AFPulseTask::untilDue(task.dueTime(), manager.now()), 10) << c.start;
    }
}

TEST(AFPulseTaskManager, RemovingOrReschedulingWhatIsNotRegisteredDoesNothing) {
    AFPulseTaskManager manager;
    AFPulseTaskManager elsewhere;
    CountingTask task(AF_NO_FURTHER_PULSE);
    manager.remove(&task);
    task.scheduleIn(5);
    EXPECT_EQ(task.dueTime(), 0);
    elsewhere.add(&task);
    // A manager leaves alone a task that is registered with another one.
    manager.remove(&task);
    EXPECT_EQ(task.getManager(), &elsewhere);
    elsewhere.remove(&task);
    // The due time outlives the removal, and scheduleIn must not change it while the task has no
    // manager.
    int32_t due = task.dueTime();
    task.scheduleIn(5000);
    EXPECT_EQ(task.dueTime(), due);
    {
        auto* dying = new CountingTask(1);
        manager.add(dying);
        delete dying; // leaves the list
    }
    EXPECT_EQ(manager.earliestDue(), AF_NO_FURTHER_PULSE);
    // A manager deleted first leaves its tasks unregistered.
    auto* shortLived = new AFPulseTaskManager;
    shortLived->add(&task);
    delete shortLived;
    // The null pointer also matters to the task's destructor, which would otherwise call into the
    // deleted manager.
    EXPECT_EQ(task.getManager(), nullptr);
}

namespace {

// The i / 251 term breaks the period of 256 that i * 7 alone would have: byte 0 is 0 but byte 256
// is 1, so data shifted by 256 bytes shows up.
std::vector<uint8_t> patternBytes(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// A memory stream whose reads fail from a given one on.
class FailingMemory : public UUMemory {
  public:
    FailingMemory(void* buffer, uint32_t size, int goodReads)
        : UUMemory(buffer, size), goodReads_(goodReads) {}
    bool read(void* buffer, uint32_t n) override {
        // With goodReads 2 the calls see 2, 1 and 0, so the third fails. The count goes on below
        // zero and later reads fail too.
        if (goodReads_-- <= 0) {
            setError(UU_ERROR_SHORT_READ);
            return false;
        }
        return UUMemory::read(buffer, n);
    }

  private:
    int goodReads_;
};

// Bundles what a reader needs. The order of the members matters, as source points into data, which
// must be built first and destroyed last.
struct ReadAhead {
    explicit ReadAhead(int32_t ringSize, int32_t length = 10000)
        : data(patternBytes(static_cast<size_t>(length) + 100)), ring(ringSize),
          source(data.data(), static_cast<uint32_t>(data.size())) {}
    std::vector<uint8_t> data;
    std::vector<uint8_t> ring;
    UUMemory source;
    ALCriticalSection sourceLock;
};

} // namespace

TEST(AFBufferedInputFromAsyncFile, DeliversTheDataByteForByteWhileFilledInTheBackground) {
    ReadAhead setup(4096);
    AFPulseTaskManager manager;
    manager.start();
    // The data starts 100 bytes into the stream; the first ring's worth is preloaded.
    std::copy_n(setup.data.begin() + 100, 4096, setup.ring.begin());
    AFBufferedInputFromAsyncFile input(&manager, setup.ring.data(), 4096, 1024, &setup.source, 100,
                                       10000, &setup.sourceLock, true);
    std::vector<uint8_t> received;
    uint32_t start = ALGetMilliseconds();
    int32_t step = 1;
    // The time limit turns a stalled fill into a failed size check instead of a hang.
    while (!input.atEnd() && ALGetMilliseconds() - start < 5000) {
        const uint8_t* bytes = nullptr;
        int32_t available = input.peek(&bytes);
        if (available == 0) {
            std::this_thread::yield();
            continue;
        }
        int32_t take = std::min(available, step);
        received.insert(received.end(), bytes, bytes + take);
        input.consume(take);
        // Gives takes of 1, 4, 13, 40, 121, 364, 1093, 280 and so on, so reads meet the end of the
        // ring at varied offsets.
        step = step * 3 % 1500 + 1;
    }
    input.cancel();
    manager.stop();
    EXPECT_FALSE(input.failed());
    ASSERT_EQ(received.size(), 10000u);
    EXPECT_TRUE(std::equal(received.begin(), received.end(), setup.data.begin() + 100));
}

TEST(AFBufferedInputFromAsyncFile, APulseReadsOnlyWhatWasFreedAndAtMostTheLargestRead) {
    ReadAhead setup(4096);
    // The true says the ring already holds its first 4096 bytes, so the fill position starts there
    // without a read.
    AFBufferedInputFromAsyncFile input(nullptr, setup.ring.data(), 4096, 600, &setup.source, 0,
                                       10000, &setup.sourceLock, true);
    EXPECT_EQ(input.filledPosition(), 4096);
    EXPECT_EQ(input.pulse(), AFBufferedInputFromAsyncFile::FULL_RING_PULSE_DELAY);
    EXPECT_EQ(input.filledPosition(), 4096);
    input.consume(1000);
    // Of the 1000 bytes freed, 600 are read and 400 stay free, so the answer 0 asks for another
    // pulse at once.
    EXPECT_EQ(input.pulse(), 0);
    EXPECT_EQ(input.filledPosition(), 4096 + 600);
    EXPECT_EQ(input.pulse(), AFBufferedInputFromAsyncFile::FULL_RING_PULSE_DELAY);
    EXPECT_EQ(input.filledPosition(), 4096 + 1000);
    // Bytes past the end of the ring storage wrapped to its start.
    EXPECT_EQ(setup.ring[0], setup.data[4096]);
    const uint8_t* bytes;
    EXPECT_EQ(input.peek(&bytes), 4096 - 1000); // up to the end of the storage only
    EXPECT_EQ(bytes, setup.ring.data() + 1000);
    input.consume(4096 - 1000);
    EXPECT_EQ(input.peek(&bytes), 1000);
    EXPECT_EQ(bytes, setup.ring.data());
    // The pattern gives 16 at 4096, while the ring storage began as zeros, so this byte must come
    // from the wrapped read.
    EXPECT_EQ(bytes[0], setup.data[4096]);
    // Consuming more than is buffered stops at what is buffered.
    input.consume(5000);
    EXPECT_EQ(input.consumedPosition(), input.filledPosition());
}

TEST(AFBufferedInputFromAsyncFile, SeeksInsideTheRingKeepItAndOthersRestartReading) {
    ReadAhead setup(4096);
    AFBufferedInputFromAsyncFile input(nullptr, setup.ring.data(), 4096, 4096, &setup.source, 0,
                                       10000, &setup.sourceLock, false);
    // Does the reading on the calling thread, as there is no manager to pulse the reader.
    input.waitForData();
    EXPECT_EQ(input.filledPosition(), 4096);
    EXPECT_EQ(input.seek(100), 100);
    EXPECT_EQ(input.filledPosition(), 4096);
    EXPECT_EQ(input.seek(50), 50); // backwards: the ring empties
    EXPECT_EQ(input.filledPosition(), 50);
    EXPECT_EQ(input.seek(9000), 9000); // beyond what is buffered
    EXPECT_EQ(input.filledPosition(), 9000);
    input.waitForData();
    // The fill stops at the length of 10000, so just 1000 bytes are read although the ring has
    // room for 4096.
    EXPECT_EQ(input.filledPosition(), 10000);
    const uint8_t* bytes;
    ASSERT_EQ(input.peek(&bytes), 1000);
    EXPECT_TRUE(std::equal(bytes, bytes + 1000, setup.data.begin() + 9000));
    // A position past the end is cut to the length, which leaves the reader at its end with
    // nothing more to pulse for.
    EXPECT_EQ(input.seek(20000), 10000);
    EXPECT_TRUE(input.atEnd());
    EXPECT_EQ(input.pulse(), AF_NO_FURTHER_PULSE);
}

TEST(AFBufferedInputFromAsyncFile, FailureComesFromTheStreamNotItsByteOrder) {
    ReadAhead setup(4096);
    setup.source.setSwapBytes(true); // a big-endian file reads fine
    AFBufferedInputFromAsyncFile swapped(nullptr, setup.ring.data(), 4096, 1024, &setup.source, 0,
                                         10000, &setup.sourceLock, false);
    swapped.waitForData();
    EXPECT_FALSE(swapped.failed());

    std::vector<uint8_t> data = patternBytes(10000);
    std::vector<uint8_t> ring(4096);
    FailingMemory failing(data.data(), static_cast<uint32_t>(data.size()), 2);
    ALCriticalSection lock;
    AFBufferedInputFromAsyncFile input(nullptr, ring.data(), 4096, 1000, &failing, 0, 10000, &lock,
                                       false);
    input.waitForData(); // two reads, then the failure ends the wait
    EXPECT_TRUE(input.failed());
    EXPECT_EQ(input.filledPosition(), 2000);
    // After a failure the reader asks for no further pulse and does not try the stream again.
    EXPECT_EQ(input.pulse(), AF_NO_FURTHER_PULSE);
    EXPECT_EQ(input.filledPosition(), 2000);

    uint8_t tiny[3];
    AFBufferedInputFromAsyncFile refused(nullptr, tiny, 3, 1, &setup.source, 0, 100,
                                         &setup.sourceLock, false);
    // A ring of three bytes is refused, and the reader reports failure from the start, before it
    // is pulsed.
    EXPECT_TRUE(refused.failed());
    const uint8_t* bytes;
    EXPECT_EQ(refused.peek(&bytes), 0);
}
