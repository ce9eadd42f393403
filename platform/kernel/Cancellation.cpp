#include "platform/kernel/Cancellation.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

Cancellation::Cancellation() : descriptor_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

Cancellation::~Cancellation() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

bool Cancellation::cancel() {
    std::uint64_t one = 1;
    // A counter at its limit (EAGAIN) is given already.
    return descriptor_ >= 0 &&
           (::write(descriptor_, &one, sizeof one) == sizeof one || errno == EAGAIN);
}

void Cancellation::clear() {
    std::uint64_t count = 0;
    // Reading the counter empties it; an empty one (EAGAIN) is clear already.
    [[maybe_unused]] ssize_t taken =
        descriptor_ >= 0 ? ::read(descriptor_, &count, sizeof count) : 0;
}

bool Cancellation::cancelled() const {
    return waitFor(std::chrono::milliseconds(0));
}

bool Cancellation::waitFor(std::chrono::milliseconds time) const {
    pollfd given{descriptor_, POLLIN, 0};
    int ready = 0;
    while ((ready = ::poll(&given, 1, static_cast<int>(time.count()))) < 0 && errno == EINTR) {
    }
    return ready > 0;
}
