/*
 * Takes the lock without waiting; a failed open or a lock held elsewhere both leave the descriptor
 * at -1.
 */
#include "platform/kernel/testsupport/HeldFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

HeldFileLock::HeldFileLock(const std::string& path)
    : descriptor_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (held() && flock(descriptor_, LOCK_EX | LOCK_NB) != 0)
        release();
}

HeldFileLock::~HeldFileLock() {
    release();
}

void HeldFileLock::release() {
    // The exchange hands the descriptor to one caller only, so release() from another thread and
    // the destructor cannot both close it.
    int descriptor = descriptor_.exchange(-1);
    if (descriptor >= 0)
        ::close(descriptor);
}
