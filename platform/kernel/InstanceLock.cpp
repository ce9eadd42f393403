#include "platform/kernel/InstanceLock.h"

#include "platform/kernel/HandleTable.h"
#include "platform/kernel/UserFolders.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Lock names come from the programs; anything outside a safe set of
// characters is spelt as %XX so no name can leave the lock folder.
std::string fileNameOf(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        bool safe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_';
        if (safe) {
            out += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out + ".lock";
}

// Makes the folder when missing and accepts it only when it is a real folder
// of this user that nobody else may write.
bool privateFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        SetLastError(WinErrorFromErrno(errno));
        return false;
    }
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
        (info.st_mode & 0077) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

int openLockFile(const std::string& name, bool create) {
    std::string folder = InstanceLock::lockFolder();
    if (folder.empty())
        return -1;
    int descriptor = ::open((folder + "/" + fileNameOf(name)).c_str(),
                            O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
    if (descriptor < 0)
        SetLastError(WinErrorFromErrno(errno));
    return descriptor;
}

struct flock wholeFileWriteLock() {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return lock;
}

} // namespace

std::string InstanceLock::lockFolder() {
    std::string folder = UserBaseFolder(UserBase::Runtime);
    if (!folder.empty()) {
        folder += "/zentrivo";
    } else {
        const char* temporary = std::getenv("TMPDIR");
        folder = std::string(temporary && *temporary == '/' ? temporary : "/tmp") + "/zentrivo-" +
                 std::to_string(geteuid());
    }
    return privateFolder(folder) ? folder : std::string();
}

InstanceLock::InstanceLock(std::string name) : name_(std::move(name)) {}

InstanceLock::~InstanceLock() {
    release();
}

InstanceLock::Result InstanceLock::take() {
    if (held())
        return Result::Taken;
    int descriptor = openLockFile(name_, true);
    if (descriptor < 0)
        return Result::Failed;
    struct flock lock = wholeFileWriteLock();
    if (fcntl(descriptor, F_OFD_SETLK, &lock) != 0) {
        int error = errno;
        ::close(descriptor);
        if (error == EAGAIN || error == EACCES)
            return Result::HeldElsewhere;
        SetLastError(WinErrorFromErrno(error));
        return Result::Failed;
    }
    descriptor_ = descriptor;
    return Result::Taken;
}

void InstanceLock::release() {
    if (held()) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

bool InstanceLock::isHeld(const std::string& name) {
    // No lock file means nobody ever took the lock.
    int descriptor = openLockFile(name, false);
    if (descriptor < 0)
        return false;
    struct flock lock = wholeFileWriteLock();
    bool held = fcntl(descriptor, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(descriptor);
    return held;
}

namespace {
class SemaphoreObject : public KernelObject {
  public:
    explicit SemaphoreObject(std::string name) : lock(std::move(name)) {}
    InstanceLock lock;
};
} // namespace

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES, LONG, LONG, LPCSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    auto semaphore = std::make_shared<SemaphoreObject>(name);
    InstanceLock::Result result = semaphore->lock.take();
    if (result == InstanceLock::Result::Failed)
        return nullptr;
    HANDLE handle = HandleTable::instance().add(semaphore);
    SetLastError(result == InstanceLock::Result::HeldElsewhere ? ERROR_ALREADY_EXISTS
                                                               : ERROR_SUCCESS);
    return handle;
}
