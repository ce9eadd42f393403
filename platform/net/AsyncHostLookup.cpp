// Asynchronous host lookups: each runs on a worker thread, its answer posted
// to the asking window with PostMessageA, which the program's window layer
// defines; the window's thread receives it.
#include "platform/net/HostEntry.h"
#include "platform/net/SocketTable.h"
#include "platform/net/WinSock.h"

#include "platform/winuser/WinUserTypes.h"

#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

// One lookup, shared by the worker and the table of open requests. The buffer belongs to the
// caller and must stay valid until the answer arrives or a cancel succeeds.
struct LookupTask {
    std::mutex mutex; // held while the answer is written and posted
    bool cancelled = false;
    HWND window;
    UINT message;
    std::string name;
    char* buffer;
    int length;
};

// The requests still open. Removing an entry decides the race between answer and cancel: take
// hands a task out once, and whoever gets it settles the request.
class LookupTasks {
  public:
    static LookupTasks& instance() {
        static LookupTasks tasks;
        return tasks;
    }
    HANDLE add(std::shared_ptr<LookupTask> task) {
        std::lock_guard held(mutex_);
        // Counting starts at 1 because a null handle tells the caller that the request failed.
        HANDLE handle = reinterpret_cast<HANDLE>(next_++);
        tasks_[handle] = std::move(task);
        return handle;
    }
    std::shared_ptr<LookupTask> take(HANDLE handle) {
        std::lock_guard held(mutex_);
        auto found = tasks_.find(handle);
        if (found == tasks_.end())
            return nullptr;
        auto task = found->second;
        tasks_.erase(found);
        return task;
    }

  private:
    std::mutex mutex_;
    std::uintptr_t next_ = 1;
    std::unordered_map<HANDLE, std::shared_ptr<LookupTask>> tasks_;
};

void lookUp(HANDLE handle, std::shared_ptr<LookupTask> task) {
    std::vector<std::uint32_t> addresses;
    std::string canonical;
    // The slow part runs without the task's lock, so a cancel need not wait for the name server.
    int error = lookupError(SocketCalls::lookUp(task->name, addresses, canonical));
    std::lock_guard held(task->mutex);
    // A cancel that has taken the task is about to mark it.
    if (task->cancelled || !LookupTasks::instance().take(handle))
        return;
    int needed = 0;
    if (error == 0) {
        // Returns the size the entry needs, even when that exceeds the buffer. The reply then
        // carries WSAENOBUFS together with that size, from which the caller can make a larger
        // buffer.
        needed = writeHostEntry(addresses, canonical, task->buffer, task->length);
        if (needed > task->length)
            error = WSAENOBUFS;
    }
    PostMessageA(task->window, task->message, reinterpret_cast<WPARAM>(handle),
                 WSAMAKEASYNCREPLY(static_cast<WORD>(needed), static_cast<WORD>(error)));
}

} // namespace

HANDLE WSAAsyncGetHostByName(HWND window, UINT message, const char* name, char* buffer,
                             int length) {
    if (!SocketTable::instance().started()) {
        WSASetLastError(WSANOTINITIALISED);
        return nullptr;
    }
    if (!name || !buffer || length <= 0) {
        WSASetLastError(WSAEFAULT);
        return nullptr;
    }
    auto task = std::make_shared<LookupTask>();
    task->window = window;
    task->message = message;
    task->name = name;
    task->buffer = buffer;
    task->length = length;
    // Entered before the thread starts; a quick worker would otherwise not find its handle and
    // would drop the answer.
    HANDLE handle = LookupTasks::instance().add(task);
    try {
        std::thread(lookUp, handle, task).detach();
    } catch (const std::system_error&) {
        // No worker will ever remove the entry, so it is taken out here.
        LookupTasks::instance().take(handle);
        WSASetLastError(WSAENOBUFS);
        return nullptr;
    }
    return handle;
}

int WSACancelAsyncRequest(HANDLE handle) {
    // Fails for an unknown handle and for one already answered. After a successful take the worker
    // finds no entry, so it neither writes to the buffer nor posts.
    auto task = LookupTasks::instance().take(handle);
    if (!task)
        return socketFailure(WSAEINVAL);
    // The table's lock is already released here. The worker takes the table's lock while holding
    // the task's, so holding both in the opposite order could deadlock.
    std::lock_guard held(task->mutex);
    task->cancelled = true;
    return 0;
}
