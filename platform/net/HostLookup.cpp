// Blocking host lookups: one runs on its own thread when the caller has a
// cancel descriptor. The asynchronous ones are in AsyncHostLookup.cpp.
#include "platform/net/HostEntry.h"
#include "platform/net/SocketCalls.h"
#include "platform/net/SocketTable.h"
#include "platform/net/WinSock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

int lookupError(SocketCalls::LookupResult result) {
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

namespace {

// A blocking lookup that the calling thread's cancel descriptor can end: the
// lookup runs on a thread of its own, which owns what it writes; a cancelled
// caller leaves it to finish and its answer is dropped.
struct BlockingLookup {
    std::string name;
    std::mutex mutex; // guards the answer
    int result = WSANO_RECOVERY;
    std::vector<std::uint32_t> addresses;
    std::string canonical;
    int done[2] = {-1, -1}; // a byte is written when the answer is in
    ~BlockingLookup() {
        for (int fd : done)
            if (fd >= 0)
                ::close(fd);
    }
};

void answer(std::shared_ptr<BlockingLookup> lookup) {
    std::vector<std::uint32_t> addresses;
    std::string canonical;
    int result = lookupError(SocketCalls::lookUp(lookup->name, addresses, canonical));
    std::lock_guard held(lookup->mutex);
    lookup->result = result;
    lookup->addresses = std::move(addresses);
    lookup->canonical = std::move(canonical);
    // One byte into the empty pipe always fits.
    [[maybe_unused]] ssize_t written = ::write(lookup->done[1], "x", 1);
}

bool cancelled(int cancelFd) {
    pollfd cancel{cancelFd, POLLIN, 0};
    return ::poll(&cancel, 1, 0) > 0;
}

// 0 or the lookup's error; WSAEINTR once the cancel descriptor can be read.
int blockingLookUp(const std::string& name, std::vector<std::uint32_t>& addresses,
                   std::string& canonical) {
    int cancelFd = blockingCancelDescriptor();
    if (cancelFd < 0)
        return lookupError(SocketCalls::lookUp(name, addresses, canonical));
    if (cancelled(cancelFd))
        return WSAEINTR;
    auto lookup = std::make_shared<BlockingLookup>();
    lookup->name = name;
    if (::pipe2(lookup->done, O_CLOEXEC) != 0)
        return WSAENOBUFS;
    try {
        std::thread(answer, lookup).detach();
    } catch (const std::system_error&) {
        return WSAENOBUFS;
    }
    int ready = SocketCalls::waitFor(lookup->done[0], false, cancelFd, -1);
    if (ready == -ECANCELED)
        return WSAEINTR;
    std::lock_guard held(lookup->mutex);
    if (ready < 0)
        return WSANO_RECOVERY;
    addresses = std::move(lookup->addresses);
    canonical = std::move(lookup->canonical);
    return lookup->result;
}

} // namespace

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
    int error = blockingLookUp(name, addresses, canonical);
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
