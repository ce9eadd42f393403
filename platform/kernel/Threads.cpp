/*
 * Builds Windows-style threads on detached pthreads and lets a waiting thread go on doing service
 * work. CreateThread makes a ThreadObject, starts its pthread at a gate and puts the object in the
 * handle table; resume opens the gate, and run marks the end that wait looks for.
 * WaitForSingleObject and Sleep ask the installed WaitService whether it serves the caller, and if
 * so split the time into short slices with a serve call between them.
 */
#include "platform/kernel/Threads.h"

#include "platform/kernel/HandleTable.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

namespace {

std::atomic<DWORD> nextThreadId{1};
// 0 means no number yet, which is why the counter starts at 1.
thread_local DWORD currentThreadId = 0;

std::atomic<WaitService*> waitService{nullptr};
// How often a served thread looks for work while it waits.
constexpr DWORD serviceInterval = 5;

// The service that serves the calling thread, or null.
WaitService* serviceOfThisThread() {
    WaitService* service = waitService.load();
    return service && service->servesCurrentThread() ? service : nullptr;
}

// One thread. Its operating-system thread is made with the object and waits
// at a gate until resumed; once resumed the thread holds a share of the
// object, so closing the last handle while it runs is safe. A thread whose
// object goes without being resumed ends without running its routine.
class ThreadObject : public KernelObject, public std::enable_shared_from_this<ThreadObject> {
  public:
    ThreadObject(LPTHREAD_START_ROUTINE routine, LPVOID parameter)
        : routine_(routine), parameter_(parameter), id_(nextThreadId++),
          gate_(std::make_shared<Gate>()) {}

    // Releases a thread still held at the gate, which would otherwise wait for ever. That thread
    // shares the gate but not this object, so it can wake after the object is gone.
    ~ThreadObject() override {
        std::lock_guard lock(gate_->mutex);
        if (gate_->state == Gate::held) {
            gate_->state = Gate::abandoned;
            gate_->opened.notify_all();
        }
    }

    DWORD id() const { return id_; }

    // Makes the thread, held at its gate, with a stack of at least the size
    // asked; false when the system cannot make it.
    bool create(std::size_t stackSize) {
        pthread_attr_t attributes;
        if (pthread_attr_init(&attributes) != 0)
            return false;
        std::size_t standard = 0;
        pthread_attr_getstacksize(&attributes, &standard);
        // Detached, because nothing joins these threads: their end is known from finished_ alone.
        // A stack size of 0, or one below the system's default, gets the default.
        bool ready = pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) == 0 &&
                     pthread_attr_setstacksize(&attributes, std::max(stackSize, standard)) == 0;
        // pthread_create passes one raw pointer, so the share of the gate travels in a heap cell.
        // The new thread frees it in enter; if no thread was made, it is freed here.
        auto* gate = new std::shared_ptr<Gate>(gate_);
        pthread_t thread;
        bool made = ready && pthread_create(&thread, &attributes, &ThreadObject::enter, gate) == 0;
        pthread_attr_destroy(&attributes);
        if (!made)
            delete gate;
        return made;
    }

    DWORD resume() {
        std::lock_guard lock(gate_->mutex);
        if (gate_->state != Gate::held)
            return 0;
        // Needs an object already owned by a shared_ptr. Object and gate now hold each other until
        // enter moves this share out. It is set before the state changes, so the woken thread
        // finds it.
        gate_->resumed = shared_from_this();
        gate_->state = Gate::open;
        gate_->opened.notify_all();
        return 1;
    }

    // INFINITE has its own branch, as taken for a number it would end after about 49.7 days. 0
    // only tests whether the thread has finished.
    DWORD wait(DWORD milliseconds) override {
        std::unique_lock lock(mutex_);
        auto finished = [this] { return finished_; };
        if (milliseconds == INFINITE)
            ended_.wait(lock, finished);
        else if (!ended_.wait_for(lock, std::chrono::milliseconds(milliseconds), finished))
            return WAIT_TIMEOUT;
        return WAIT_OBJECT_0;
    }

  private:
    // Where a made thread waits to be resumed.
    struct Gate {
        enum State { held, open, abandoned };
        std::mutex mutex;
        std::condition_variable opened;
        State state = held;
        std::shared_ptr<ThreadObject> resumed; // handed to the thread when it opens
    };

    static void* enter(void* argument) {
        std::shared_ptr<Gate> gate = std::move(*static_cast<std::shared_ptr<Gate>*>(argument));
        delete static_cast<std::shared_ptr<Gate>*>(argument);
        std::shared_ptr<ThreadObject> self;
        {
            std::unique_lock lock(gate->mutex);
            gate->opened.wait(lock, [&gate] { return gate->state != Gate::held; });
            // Empty when the gate was abandoned, and then the routine is skipped. Otherwise self
            // keeps the object alive until run has returned.
            self = std::move(gate->resumed);
        }
        if (self)
            self->run();
        return nullptr;
    }

    void run() {
        // Gives the routine the same number that CreateThread reported to its caller.
        currentThreadId = id_;
        routine_(parameter_);
        std::lock_guard lock(mutex_);
        // Never cleared again, so every later wait succeeds at once.
        finished_ = true;
        ended_.notify_all();
    }

    LPTHREAD_START_ROUTINE routine_;
    LPVOID parameter_;
    DWORD id_;
    std::shared_ptr<Gate> gate_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool finished_ = false;
};

} // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, std::size_t stackSize, LPTHREAD_START_ROUTINE routine,
                    LPVOID parameter, DWORD flags, LPDWORD threadId) {
    if (!routine) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // If create fails, this is the only owner, and the object goes with the return.
    auto thread = std::make_shared<ThreadObject>(routine, parameter);
    if (!thread->create(stackSize)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (!(flags & CREATE_SUSPENDED))
        thread->resume();
    if (threadId)
        *threadId = thread->id();
    return HandleTable::instance().add(thread);
}

DWORD ResumeThread(HANDLE handle) {
    auto thread = HandleTable::instance().findAs<ThreadObject>(handle);
    if (!thread) {
        SetLastError(ERROR_INVALID_HANDLE);
        return static_cast<DWORD>(-1);
    }
    return thread->resume();
}

DWORD GetCurrentThreadId() {
    // Threads not made by CreateThread (the main thread, library threads) get
    // their number on first asking.
    if (currentThreadId == 0)
        currentThreadId = nextThreadId++;
    return currentThreadId;
}

void WaitService::install(WaitService* service) {
    waitService = service;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    auto object = HandleTable::instance().find(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    WaitService* service = serviceOfThisThread();
    if (!service)
        return object->wait(milliseconds);
    // Measured from one fixed start, so time spent in serve counts against the timeout.
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        service->serve();
        DWORD slice = serviceInterval;
        if (milliseconds != INFINITE) {
            auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - start)
                              .count();
            // A 12 ms wait takes slices of about 5, 5 and 2 ms, then a last one of 0. Testing
            // passed first keeps the unsigned subtraction from wrapping.
            slice = passed >= milliseconds
                        ? 0
                        : std::min(slice, milliseconds - static_cast<DWORD>(passed));
        }
        DWORD result = object->wait(slice);
        // A timeout of a slice is only the caller's timeout when the slice was 0; otherwise it
        // leads to another round of serving. An INFINITE wait never has a slice of 0.
        if (result != WAIT_TIMEOUT || slice == 0)
            return result;
    }
}

void Sleep(DWORD milliseconds) {
    WaitService* service = serviceOfThisThread();
    // Served once even for Sleep(0), so a loop of such calls still gets the work done.
    if (service)
        service->serve();
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        auto left = end - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero())
            return;
        if (!service) {
            std::this_thread::sleep_for(left);
            return;
        }
        // The last slice is cut to what is left, so serving adds no full interval to the sleep.
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            left, std::chrono::milliseconds(serviceInterval)));
        service->serve();
    }
}
