// Asynchronous host lookups: getaddrinfo on a worker thread per lookup, the
// answer posted to the asking window, whose thread receives it.
#include "platform/net/SocketCalls.h"
#include "platform/net/SocketTable.h"
#include "platform/net/WinSock.h"

#include "platform/window/WinUser.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

struct LookupTask {
    std::mutex mutex; // held while the answer is written and posted
    bool cancelled = false;
    HWND window;
    UINT message;
    std::string name;
    char* buffer;
    int length;
};

class LookupTasks {
  public:
    static LookupTasks& instance() {
        static LookupTasks tasks;
        return tasks;
    }
    HANDLE add(std::shared_ptr<LookupTask> task) {
        std::lock_guard held(mutex_);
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

int errorOf(SocketCalls::LookupResult result) {
    switch (result) {
    case SocketCalls::LookupResult::Found:
        return 0;
    case SocketCalls::LookupResult::NotFound:
        return WSAHOST_NOT_FOUND;
    case SocketCalls::LookupResult::TryAgain:
        return WSATRY_AGAIN;
    case SocketCalls::LookupResult::NoData:
        return WSANO_DATA;
    case SocketCalls::LookupResult::NoRecovery:
        return WSANO_RECOVERY;
    }
    return WSANO_RECOVERY;
}

// Lays out the host entry, its lists, addresses and name in the buffer.
// Returns the bytes the entry needs; writes nothing when they do not fit.
int writeHostEntry(const std::vector<std::uint32_t>& addresses, const std::string& name,
                   char* buffer, int length) {
    std::size_t lists = sizeof(HOSTENT) + sizeof(char*) * (1 + addresses.size() + 1);
    std::size_t needed = lists + 4 * addresses.size() + name.size() + 1;
    if (needed > static_cast<std::size_t>(length))
        return static_cast<int>(needed);
    char* aliases = buffer + sizeof(HOSTENT);
    char* addressList = aliases + sizeof(char*);
    char* addressBytes = buffer + lists;
    char* nameText = addressBytes + 4 * addresses.size();
    HOSTENT entry{nameText, reinterpret_cast<char**>(aliases), AF_INET, 4,
                  reinterpret_cast<char**>(addressList)};
    std::memcpy(buffer, &entry, sizeof entry);
    char* none = nullptr;
    std::memcpy(aliases, &none, sizeof none);
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        char* at = addressBytes + 4 * i;
        std::memcpy(at, &addresses[i], 4);
        std::memcpy(addressList + sizeof(char*) * i, &at, sizeof at);
    }
    std::memcpy(addressList + sizeof(char*) * addresses.size(), &none, sizeof none);
    std::memcpy(nameText, name.c_str(), name.size() + 1);
    return static_cast<int>(needed);
}

void lookUp(HANDLE handle, std::shared_ptr<LookupTask> task) {
    std::vector<std::uint32_t> addresses;
    std::string canonical;
    int error = errorOf(SocketCalls::lookUp(task->name, addresses, canonical));
    std::lock_guard held(task->mutex);
    // A cancel that has taken the task is about to mark it.
    if (task->cancelled || !LookupTasks::instance().take(handle))
        return;
    int needed = 0;
    if (error == 0) {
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
    HANDLE handle = LookupTasks::instance().add(task);
    try {
        std::thread(lookUp, handle, task).detach();
    } catch (const std::system_error&) {
        LookupTasks::instance().take(handle);
        WSASetLastError(WSAENOBUFS);
        return nullptr;
    }
    return handle;
}

int WSACancelAsyncRequest(HANDLE handle) {
    auto task = LookupTasks::instance().take(handle);
    if (!task)
        return socketFailure(WSAEINVAL);
    std::lock_guard held(task->mutex);
    task->cancelled = true;
    return 0;
}

HOSTENT* gethostbyname(const char* name) {
    // Room for a host entry with up to 35 addresses and a long name.
    alignas(HOSTENT) thread_local char entry[MAXGETHOSTSTRUCT];
    if (!SocketTable::instance().started()) {
        WSASetLastError(WSANOTINITIALISED);
        return nullptr;
    }
    if (!name) {
        WSASetLastError(WSAEFAULT);
        return nullptr;
    }
    std::vector<std::uint32_t> addresses;
    std::string canonical;
    int error = errorOf(SocketCalls::lookUp(name, addresses, canonical));
    if (error == 0 && addresses.empty())
        error = WSANO_DATA;
    if (error == 0 && addresses.size() > 35)
        addresses.resize(35);
    if (error == 0 && canonical.size() > 255)
        canonical.clear();
    if (error != 0) {
        WSASetLastError(error);
        return nullptr;
    }
    writeHostEntry(addresses, canonical, entry, sizeof entry);
    return reinterpret_cast<HOSTENT*>(entry);
}
