#include "platform/kernel/Threads.h"
#include "platform/kernel/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// How many threads the process runs, as the system lists them.
std::ptrdiff_t systemThreads() {
    std::filesystem::directory_iterator tasks("/proc/self/task");
    return std::distance(begin(tasks), end(tasks));
}

// Whether the thread of this process sleeps in the system, as one blocked on a lock does.
bool asleepInTheSystem(pid_t thread) {
    std::ifstream file("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string stat(std::istreambuf_iterator<char>(file), {});
    std::size_t state = stat.rfind(") ");
    return state != std::string::npos && stat[state + 2] == 'S';
}

struct Probe {
    std::atomic<int> runs{0};
    std::atomic<DWORD> idSeen{0};
};

DWORD probeRoutine(LPVOID parameter) {
    auto* probe = static_cast<Probe*>(parameter);
    probe->idSeen = GetCurrentThreadId();
    ++probe->runs;
    return 0;
}

TEST(Threads, SuspendedThreadRunsOnlyAfterResume) {
    Probe probe;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, probeRoutine, &probe, CREATE_SUSPENDED, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, 30), WAIT_TIMEOUT);
    EXPECT_EQ(probe.runs, 0);

    EXPECT_EQ(ResumeThread(thread), 1u);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(ResumeThread(thread), 0u);
    EXPECT_EQ(probe.runs, 1);
    EXPECT_EQ(probe.idSeen, id);
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_TRUE(CloseHandle(thread));
}

TEST(Threads, NeverResumedThreadNeverRuns) {
    Probe probe;
    // A sanitizer's runtime starts a thread of its own with the process's first
    // thread; one started and ended first leaves the count to the thread under test.
    std::thread([] {}).join();
    std::ptrdiff_t before = systemThreads();
    HANDLE thread = CreateThread(nullptr, 0, probeRoutine, &probe, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(CloseHandle(thread));
    // Its system thread, held at the gate, ends when the last handle goes; after that
    // nothing can run the routine.
    for (int i = 0; i < 2000 && systemThreads() > before; ++i)
        Sleep(1);
    EXPECT_LE(systemThreads(), before);
    EXPECT_EQ(probe.runs, 0);
}

TEST(Threads, AThreadThatCannotBeMadeGivesNoHandle) {
    Probe probe;
    // No system gives a thread a stack of a petabyte.
    const std::size_t tooLarge = std::size_t{1} << 50;
    for (DWORD flags : {DWORD{0}, CREATE_SUSPENDED}) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(CreateThread(nullptr, tooLarge, probeRoutine, &probe, flags, nullptr), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    }
    EXPECT_EQ(probe.runs, 0);
}

// Serves the thread that installed it: counts its serving and answers a
// request that another thread makes while the served thread waits.
class AnsweringService : public WaitService {
  public:
    AnsweringService() : served_(GetCurrentThreadId()) { WaitService::install(this); }
    ~AnsweringService() override { WaitService::install(nullptr); }
    bool servesCurrentThread() override { return GetCurrentThreadId() == served_; }
    void serve() override {
        ++serving;
        if (asked)
            answered = true;
    }
    std::atomic<int> serving{0};
    std::atomic<bool> asked{false};
    std::atomic<bool> answered{false};

  private:
    DWORD served_;
};

DWORD askAndWait(LPVOID parameter) {
    auto* service = static_cast<AnsweringService*>(parameter);
    service->asked = true;
    for (int i = 0; i < 2000 && !service->answered; ++i)
        Sleep(1);
    return 0;
}

TEST(Threads, AServedThreadGoesOnServingWhileItWaitsOrSleeps) {
    AnsweringService service;
    HANDLE thread = CreateThread(nullptr, 0, askAndWait, &service, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, 2000), WAIT_OBJECT_0);
    EXPECT_TRUE(service.answered);
    CloseHandle(thread);

    service.asked = false;
    service.answered = false;
    thread = CreateThread(nullptr, 0, askAndWait, &service, 0, nullptr);
    for (int i = 0; i < 2000 && !service.answered; ++i)
        Sleep(i % 2); // Sleep(0) serves too
    EXPECT_TRUE(service.answered);
    WaitForSingleObject(thread, 2000);
    CloseHandle(thread);

    // Other threads wait as before: nothing serves them.
    int before = service.serving;
    std::thread([] { Sleep(20); }).join();
    EXPECT_EQ(service.serving, before);
    // A wait that times out on the served thread still ends at its time.
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 20), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST(Threads, HandleClosedWhileRunningLeavesThreadToFinish) {
    static std::atomic<bool> release{false};
    static std::atomic<bool> finished{false};
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
            while (!release)
                Sleep(1);
            finished = true;
            return 0;
        },
        nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(CloseHandle(thread));
    release = true;
    for (int i = 0; i < 2000 && !finished; ++i)
        Sleep(1);
    EXPECT_TRUE(finished);
}

TEST(Threads, StaleHandlesAreRefused) {
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(CloseHandle(event));
    EXPECT_FALSE(CloseHandle(event));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
    EXPECT_EQ(ResumeThread(event), static_cast<DWORD>(-1));
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(CloseHandle(nullptr));
}

TEST(CriticalSections, OwnerReentersOthersWaitUntilFullyLeft) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);

    // The other thread notes how often the owner had left when it got in.
    std::atomic<pid_t> otherThread{0};
    std::atomic<int> leaves{0};
    std::atomic<int> leavesSeen{-1};
    std::thread other([&] {
        otherThread = gettid();
        EnterCriticalSection(&section);
        leavesSeen = leaves.load();
        LeaveCriticalSection(&section);
    });
    while (otherThread == 0)
        std::this_thread::yield();
    leaves = 1;
    LeaveCriticalSection(&section);
    // Were the section free now, the other thread would get in rather than sleep on it.
    while (leavesSeen == -1 && !asleepInTheSystem(otherThread))
        std::this_thread::yield();
    leaves = 2;
    LeaveCriticalSection(&section);
    other.join();
    EXPECT_EQ(leavesSeen, 2) << "one leave of two must keep the section";
    DeleteCriticalSection(&section);
}

TEST(Events, ManualResetReleasesEveryWaiterAndStaysSet) {
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            if (WaitForSingleObject(event, 5000) == WAIT_OBJECT_0)
                ++released;
        });
    Sleep(20);
    EXPECT_TRUE(SetEvent(event));
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(released, 3);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST(Events, AutoResetReleasesOneWaiterPerSet) {
    HANDLE event = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT) << "a successful wait resets it";

    // Each waiter notes how many sets had been given when it was released.
    std::atomic<int> sets{0};
    std::atomic<int> released{0};
    std::vector<int> setsSeen(2, -1);
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i)
        waiters.emplace_back([&, i] {
            if (WaitForSingleObject(event, 5000) == WAIT_OBJECT_0)
                setsSeen[i] = sets;
            ++released;
        });
    sets = 1;
    SetEvent(event);
    for (int i = 0; i < 5000 && released == 0; ++i)
        Sleep(1);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT) << "the release resets it";
    sets = 2;
    SetEvent(event);
    for (auto& waiter : waiters)
        waiter.join();
    std::sort(setsSeen.begin(), setsSeen.end());
    EXPECT_EQ(setsSeen, (std::vector<int>{1, 2}));
    CloseHandle(event);
}

TEST(Events, TimedWaitLastsAboutItsTimeout) {
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    DWORD start = timeGetTime();
    EXPECT_EQ(WaitForSingleObject(event, 60), WAIT_TIMEOUT);
    DWORD elapsed = timeGetTime() - start;
    EXPECT_GE(elapsed, 59u);
    EXPECT_LT(elapsed, 2000u);
    CloseHandle(event);
}

TEST(ThreadLocalSlots, ValuesArePerThreadAndNewSlotsReadZero) {
    DWORD slot = TlsAlloc();
    ASSERT_NE(slot, TLS_OUT_OF_INDEXES);
    int mine = 1;
    EXPECT_TRUE(TlsSetValue(slot, &mine));

    LPVOID seenByOther = &mine;
    std::thread([&] { seenByOther = TlsGetValue(slot); }).join();
    EXPECT_EQ(seenByOther, nullptr);
    EXPECT_EQ(TlsGetValue(slot), &mine);

    // The same index handed out again starts at 0 on this thread too.
    EXPECT_TRUE(TlsFree(slot));
    DWORD again = TlsAlloc();
    ASSERT_EQ(again, slot);
    EXPECT_EQ(TlsGetValue(again), nullptr);
    TlsFree(again);
    EXPECT_FALSE(TlsSetValue(again, &mine));
}

TEST(Clock, SleepAdvancesTheClockByAtLeastItsTime) {
    DWORD start = timeGetTime();
    Sleep(40);
    DWORD elapsed = timeGetTime() - start;
    EXPECT_GE(elapsed, 40u);
    EXPECT_LT(elapsed, 2000u);
}

TEST(Clock, FirstReadingOfAProcessIsAbout1000) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            DWORD first = timeGetTime();
            std::exit(first >= 1000 && first < 1100 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
