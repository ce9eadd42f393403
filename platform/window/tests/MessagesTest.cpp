/*
 * Exercises the message queue: the order in which kinds of message come out, filters, sends
 * between threads, quitting, waiting and timers. The fixture owns a visible window whose procedure
 * notes what it gets in the process-wide Recorder, and tests compare either what a peek returned
 * or what the Recorder holds. Sent messages show up only in the Recorder, because they go straight
 * to the window procedure. Tests that need a second thread use RemoteWindow or a plain
 * std::thread, and a handler set on the Recorder runs on the thread that owns the window.
 */
#include "TestWindows.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace testwindows;

namespace {

class Messages : public ::testing::Test {
  protected:
    void SetUp() override {
        Recorder::instance().setHandler(nullptr);
        window_ = makeTopLevel();
        ASSERT_NE(window_, nullptr);
        // Messages left over from creating the window are dispatched here, so that the take()
        // below drops them and a test starts with an empty record.
        pumpFor(20);
        Recorder::instance().take();
    }
    void TearDown() override {
        // The handler may refer to locals of a finished test, so it has to go before DestroyWindow
        // calls the window procedure again.
        Recorder::instance().setHandler(nullptr);
        DestroyWindow(window_);
        pumpFor(5);
    }
    HWND window_ = nullptr;
};

// Returns message numbers in the order the queue gave them up. Dispatching matters for WM_PAINT:
// removing it does not clear the update region, so it would come back until the default procedure
// validates the window.
std::vector<UINT> takeAll(HWND filter = nullptr) {
    std::vector<UINT> order;
    MSG msg;
    while (PeekMessageA(&msg, filter, 0, 0, PM_REMOVE)) {
        order.push_back(msg.message);
        DispatchMessageA(&msg);
        // Stops after 51 messages, so that a paint or timer that keeps coming cannot hold the test
        // forever.
        if (order.size() > 50)
            break;
    }
    return order;
}

} // namespace

TEST_F(Messages, SentBeforePostedThenInputThenPaintThenTimer) {
    // Without an update region the only paint to come is the one asked for below.
    ValidateRect(window_, nullptr);
    SetTimer(window_, 7, 10, nullptr);
    // Twice the timer's period, so the timer is due before the first peek and still has to come
    // last.
    Sleep(20);
    InvalidateRect(window_, nullptr, FALSE);
    InjectMouseButton(window_, InjectedButton::Left, true, 5, 5);
    PostMessageA(window_, WM_USER + 1, 0, 0);
    PostMessageA(window_, WM_USER + 2, 0, 0);
    // SendMessageA blocks until this thread looks at its queue, so the send needs a thread of its
    // own.
    std::thread sender([this] { SendMessageA(window_, WM_USER + 3, 0, 0); });
    // The sent message is handled inside PeekMessageA, whatever its filter.
    MSG msg;
    DWORD start = timeGetTime();
    // Nothing matches WM_USER + 99, so the posted messages stay queued while the sent one is
    // handled. The loop ends as soon as the Recorder has it, or after a second.
    while (Recorder::instance().of({WM_USER + 3}).empty() && timeGetTime() - start < 1000)
        PeekMessageA(&msg, nullptr, WM_USER + 99, WM_USER + 99, PM_NOREMOVE);
    sender.join();
    std::vector<UINT> order = takeAll();
    KillTimer(window_, 7);
    // Lets go of the button pressed above, so that it does not stay down for later tests.
    InjectMouseButton(window_, InjectedButton::Left, false, 5, 5);
    pumpFor(5);
    // At least five, since the 10 ms timer can fall due again while the queue is read.
    ASSERT_GE(order.size(), 5u);
    EXPECT_EQ(order[0], WM_USER + 1);
    EXPECT_EQ(order[1], WM_USER + 2);
    EXPECT_EQ(order[2], WM_LBUTTONDOWN); // input that came before the posted messages
    EXPECT_EQ(order[3], WM_PAINT);
    EXPECT_EQ(order[4], WM_TIMER);
    auto calls = Recorder::instance().of({WM_USER + 1, WM_USER + 2, WM_USER + 3});
    ASSERT_EQ(calls.size(), 3u);
    // Sent last, yet first to reach the window procedure.
    EXPECT_EQ(calls[0].message, WM_USER + 3);
}

TEST_F(Messages, FiltersPickByRangeAndWindowAndLeaveTheRest) {
    HWND child = makeChild(window_, {0, 0, 10, 10});
    ValidateRect(window_, nullptr);
    ValidateRect(child, nullptr);
    PostMessageA(window_, WM_USER + 1, 0, 0);
    PostMessageA(child, WM_CHAR, 'x', 0);
    PostMessageA(window_, WM_USER + 2, 0, 0);
    MSG msg;
    // Both filters apply: the older WM_USER + 1 is passed over because it belongs to the parent
    // and lies outside the range.
    ASSERT_TRUE(PeekMessageA(&msg, child, WM_CHAR, WM_CHAR, PM_REMOVE));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('x'));
    // The same peek now fails, which shows that PM_REMOVE took the message out.
    EXPECT_FALSE(PeekMessageA(&msg, child, WM_CHAR, WM_CHAR, PM_REMOVE));
    // PM_NOREMOVE leaves WM_USER + 1 in place, so takeAll() still finds both posted messages in
    // their order.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);
    EXPECT_EQ(takeAll(), (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
    EXPECT_EQ(PeekMessageA(&msg, reinterpret_cast<HWND>(0x1234), 0, 0, PM_REMOVE), FALSE);
    DestroyWindow(child);
}

// This thread waits in SendMessageA while the remote handler sends back to it. Unless the wait
// serves that inner send, both threads wait for each other. The inner answer 41 plus 1 gives the
// 42 expected below.
TEST_F(Messages, CrossThreadSendServesTheSendersOwnSentMessages) {
    RemoteWindow other;
    HWND remote = other.handle;
    ASSERT_NE(remote, nullptr);
    // The other thread's window answers by sending back to ours while we wait.
    Recorder::instance().setHandler(
        [this, remote](HWND window, UINT message, WPARAM, LPARAM, LRESULT* result) {
            if (window == remote && message == WM_USER + 10) {
                *result = SendMessageA(window_, WM_USER + 11, 0, 0) + 1;
                return true;
            }
            if (window == window_ && message == WM_USER + 11) {
                *result = 41;
                return true;
            }
            return false;
        });
    EXPECT_EQ(SendMessageA(remote, WM_USER + 10, 0, 0), 42);
    auto inner = Recorder::instance().of({WM_USER + 11});
    ASSERT_EQ(inner.size(), 1u);
    // A window procedure runs on the thread that owns the window, not on the one that sent the
    // message.
    EXPECT_EQ(inner[0].thread, GetCurrentThreadId());
    auto outer = Recorder::instance().of({WM_USER + 10});
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_EQ(outer[0].thread, other.thread.id());
}

TEST_F(Messages, ReplyMessageReleasesTheSenderEarly) {
    std::atomic<bool> release{false}; // outlives the other thread's handler
    RemoteWindow other;
    HWND remote = other.handle;
    Recorder::instance().setHandler(
        [&release, remote](HWND window, UINT message, WPARAM, LPARAM, LRESULT* result) {
            if (window != remote || message != WM_USER + 20)
                return false;
            // The sender continues with 5 from here on, and the 6 stored at the end of the handler
            // reaches nobody.
            ReplyMessage(5);
            DWORD start = timeGetTime();
            // Keeps the handler busy until the sender has moved on. The two-second limit makes a
            // sender that was not released early get 6, and so fail the check rather than hang.
            while (!release && timeGetTime() - start < 2000)
                Sleep(1);
            *result = 6;
            return true;
        });
    EXPECT_EQ(SendMessageA(remote, WM_USER + 20, 0, 0), 5);
    release = true;
}

// One arrival in a queue: input, a posted message, a notification from
// another thread, an invalidated window, a timer that fell due.
enum class Arrival { Input, Posted, Notify, Paint, Timer };

// Gives the message number under which the Recorder shows an arrival, so that the table can speak
// of kinds only.
UINT messageOf(Arrival arrival) {
    switch (arrival) {
    case Arrival::Input:
        return WM_LBUTTONDOWN;
    case Arrival::Posted:
        return WM_USER + 1;
    case Arrival::Notify:
        return WM_USER + 2;
    case Arrival::Paint:
        return WM_PAINT;
    case Arrival::Timer:
        return WM_TIMER;
    }
    return 0;
}

// Each case plays its arrivals, makes one filtered peek and then empties the queue. The Recorder
// is read after the peek and again at the end without being cleared between, so a notification
// served during the peek is listed in both expected columns. With Timer, Paint, Input, Posted,
// Notify arriving, the peek serves Notify alone, and the rest follow as Posted, Input, Paint,
// Timer.
TEST_F(Messages, OrderOfArrivalsFromTwoThreadsWithAndWithoutFilters) {
    using A = Arrival;
    struct Case {
        std::vector<Arrival> arrivals; // in the order they arrive
        bool windowFilter;             // peek for another window, else for an unused message
        std::vector<Arrival> duringFilteredPeek;
        std::vector<Arrival> order;
    } cases[] = {
        {{A::Input, A::Posted}, false, {}, {A::Posted, A::Input}},
        {{A::Posted, A::Notify}, false, {A::Notify}, {A::Notify, A::Posted}},
        {{A::Input, A::Notify}, true, {A::Notify}, {A::Notify, A::Input}},
        {{A::Timer, A::Paint, A::Input, A::Posted, A::Notify},
         false,
         {A::Notify},
         {A::Notify, A::Posted, A::Input, A::Paint, A::Timer}},
        {{A::Paint, A::Posted, A::Input}, true, {}, {A::Posted, A::Input, A::Paint}},
    };
    // Lies away from (5, 5), where the clicks go, and gets no messages of its own, so a peek
    // filtered to it finds nothing.
    HWND other = makeChild(window_, {150, 150, 160, 160});
    for (const Case& c : cases) {
        // Handles what the previous case left behind before the update regions and the record are
        // cleared.
        pumpFor(5);
        ValidateRect(window_, nullptr);
        ValidateRect(other, nullptr);
        Recorder::instance().take();
        for (Arrival arrival : c.arrivals) {
            switch (arrival) {
            case A::Input:
                // The button is pressed again in later cases without a release. The window's class
                // lacks CS_DBLCLKS, so a quick second press still counts as WM_LBUTTONDOWN.
                InjectMouseButton(window_, InjectedButton::Left, true, 5, 5);
                // The display turns it into a queued message.
                MSG msg;
                PeekMessageA(&msg, nullptr, WM_USER + 99, WM_USER + 99, PM_NOREMOVE);
                break;
            case A::Posted:
                PostMessageA(window_, messageOf(arrival), 0, 0);
                break;
            case A::Notify:
                // SendNotifyMessageA does not wait for the receiver, so the join can finish
                // although this thread is not reading its queue. A plain SendMessageA would block
                // both.
                std::thread([this] { SendNotifyMessageA(window_, WM_USER + 2, 0, 0); }).join();
                break;
            case A::Paint:
                InvalidateRect(window_, nullptr, FALSE);
                break;
            case A::Timer:
                SetTimer(window_, 9, 10, nullptr);
                Sleep(20);
                break;
            }
        }
        MSG msg;
        if (c.windowFilter)
            PeekMessageA(&msg, other, 0, 0, PM_NOREMOVE);
        else
            PeekMessageA(&msg, nullptr, WM_USER + 99, WM_USER + 99, PM_NOREMOVE);
        auto kinds = [](const std::vector<Record>& records) {
            std::vector<UINT> found;
            for (const Record& record : records)
                found.push_back(record.message);
            return found;
        };
        auto all = {WM_LBUTTONDOWN, WM_USER + 1, WM_USER + 2, WM_PAINT, WM_TIMER};
        // The peek dispatches nothing, so what is recorded by now came from another thread's send.
        std::vector<UINT> during = kinds(Recorder::instance().of(all));
        takeAll();
        KillTimer(window_, 9);
        std::vector<UINT> order = kinds(Recorder::instance().of(all));
        std::vector<UINT> expectedDuring, expected;
        for (Arrival arrival : c.duringFilteredPeek)
            expectedDuring.push_back(messageOf(arrival));
        for (Arrival arrival : c.order)
            expected.push_back(messageOf(arrival));
        // The difference of the pointers is the index of the case, shown when the check fails.
        EXPECT_EQ(during, expectedDuring) << &c - cases;
        EXPECT_EQ(order, expected) << &c - cases;
    }
    InjectMouseButton(window_, InjectedButton::Left, false, 5, 5);
    pumpFor(5);
    DestroyWindow(other);
}

TEST_F(Messages, NotifyIsSynchronousOnTheOwnThreadAndDoesNotWaitForOthers) {
    EXPECT_TRUE(SendNotifyMessageA(window_, WM_USER + 30, 1, 0));
    // No message was pumped in between, so the record proves that the procedure was called
    // directly.
    EXPECT_EQ(Recorder::instance().of({WM_USER + 30}).size(), 1u);

    std::atomic<bool> release{false}; // outlives the other thread's handler
    RemoteWindow other;
    HWND remote = other.handle;
    Recorder::instance().setHandler(
        [&release, remote](HWND window, UINT message, WPARAM, LPARAM, LRESULT*) {
            if (window == remote && message == WM_USER + 31) {
                DWORD start = timeGetTime();
                while (!release && timeGetTime() - start < 2000)
                    Sleep(1);
            }
            return false;
        });
    // Returns at once although the other thread's handler blocks until released.
    EXPECT_TRUE(SendNotifyMessageA(remote, WM_USER + 31, 2, 0));
    EXPECT_TRUE(SendNotifyMessageA(remote, WM_USER + 32, 3, 0));
    release = true;
    // The second notification is handled after the first one's handler has returned, so waiting
    // for it covers both.
    pumpUntil([] { return Recorder::instance().of({WM_USER + 32}).size() == 1; });
    auto notes = Recorder::instance().of({WM_USER + 31, WM_USER + 32});
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].message, WM_USER + 31);
    EXPECT_EQ(notes[0].thread, other.thread.id());
}

TEST_F(Messages, SendToAThreadThatEndsReturnsZero) {
    std::atomic<HWND> remote{nullptr};
    std::atomic<bool> go{false};
    // The thread makes a window and ends without a message loop, so a send to that window can
    // never be answered and must come back with 0.
    std::thread doomed([&] {
        remote = makeTopLevel();
        while (!go)
            Sleep(1);
        // Leaves the main thread time to be waiting inside SendMessageA when this thread ends.
        Sleep(30); // ends without ever reading its queue
    });
    // The top-level window is made through this (the main) thread.
    pumpUntil([&] { return remote != nullptr; });
    go = true;
    EXPECT_EQ(SendMessageA(remote, WM_USER + 40, 0, 0), 0);
    doomed.join();
    // The window goes with the thread that made it, hence the join first.
    EXPECT_FALSE(IsWindow(remote));
}

TEST_F(Messages, PostQuitMessageComesAfterPostedMessages) {
    PostMessageA(window_, WM_USER + 1, 0, 0);
    PostQuitMessage(3);
    MSG msg;
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, WM_USER + 1);
    // GetMessageA answers FALSE for WM_QUIT, which is what ends a usual message loop. The exit
    // code 3 travels in wParam.
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(Messages, WaitMessageWakesForAPostFromAnotherThread) {
    MSG msg;
    // An older message could end the wait below at once, so the queue is emptied first.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    DWORD self = GetCurrentThreadId();
    std::thread poster([self] {
        Sleep(20);
        PostThreadMessageA(self, WM_USER + 50, 0, 0);
    });
    DWORD start = timeGetTime();
    EXPECT_TRUE(WaitMessage());
    EXPECT_LT(timeGetTime() - start, 1000u);
    poster.join();
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 50);
    EXPECT_EQ(PostThreadMessageA(0x7FFFFFF0, WM_USER, 0, 0), FALSE);
}

// The timer procedures are plain function pointers, so their lambdas cannot capture and count in
// globals instead.
std::atomic<int> firstThreadTimerTicks{0};
std::atomic<int> secondThreadTimerTicks{0};
// Starts as a non-null value, so that finding null later proves the procedure ran and was given no
// window.
std::atomic<HWND> threadTimerWindow{reinterpret_cast<HWND>(1)};

TEST_F(Messages, ThreadTimersCallTheirProcedureAndKeepTheirId) {
    auto first = [](HWND window, UINT, UINT_PTR, DWORD) {
        threadTimerWindow = window;
        ++firstThreadTimerTicks;
    };
    auto second = [](HWND, UINT, UINT_PTR, DWORD) { ++secondThreadTimerTicks; };
    UINT_PTR id = SetTimer(nullptr, 0, 10, first);
    ASSERT_NE(id, 0u);
    // An id that names no thread timer is not taken.
    UINT_PTR another = SetTimer(nullptr, id + 100, 1000, second);
    EXPECT_NE(another, id + 100);
    EXPECT_NE(another, id);
    EXPECT_TRUE(KillTimer(nullptr, another));
    EXPECT_TRUE(pumpUntil([] { return firstThreadTimerTicks >= 1; }));
    EXPECT_EQ(threadTimerWindow, nullptr);
    // The same id replaces the timer.
    EXPECT_EQ(SetTimer(nullptr, id, 10, second), id);
    // Read after the replacement, so that a later tick of the first procedure would show as a
    // difference.
    int before = firstThreadTimerTicks;
    EXPECT_TRUE(pumpUntil([] { return secondThreadTimerTicks >= 2; }));
    EXPECT_EQ(firstThreadTimerTicks, before);
    EXPECT_TRUE(KillTimer(nullptr, id));
    EXPECT_FALSE(KillTimer(nullptr, id));
}

TEST_F(Messages, TimersRepeatUntilKilled) {
    UINT_PTR id = SetTimer(window_, 3, 10, nullptr);
    EXPECT_EQ(id, 3u);
    pumpUntil([] { return Recorder::instance().of({WM_TIMER}).size() >= 2; });
    EXPECT_TRUE(KillTimer(window_, 3));
    EXPECT_FALSE(KillTimer(window_, 3));
    auto ticks = Recorder::instance().of({WM_TIMER});
    ASSERT_GE(ticks.size(), 2u);
    EXPECT_EQ(ticks[0].wParam, 3u);
    // Drops the ticks so far. The 40 ms that follow would hold about four more if the timer were
    // still running.
    Recorder::instance().take();
    pumpFor(40);
    EXPECT_TRUE(Recorder::instance().of({WM_TIMER}).empty());
}
