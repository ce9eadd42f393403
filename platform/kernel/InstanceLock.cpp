/*
 * Takes a lock by opening its file, checking that it is a regular one and placing a write lock on
 * the open file description. The lock lives as long as the descriptor, so held() and release()
 * need only descriptor_. A failed take goes through fail(), which records the reason in the object
 * and for the thread, since CreateSemaphoreA drops its object on failure. isHeld queries the same
 * file without locking it.
 */
#include "platform/kernel/InstanceLock.h"

#include "platform/kernel/FolderRules.h"
#include "platform/kernel/HandleTable.h"
#include "platform/kernel/UserFolders.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Lock names come from the programs; anything outside a safe set of
// characters is spelt as %XX so no name can leave the lock folder.
std::string fileNameOf(const std::string& name) {
    std::string out;
    // The bytes are unsigned so that one above 127 prints as two digits: 0xE9 becomes %E9.
    for (unsigned char c : name) {
        bool safe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_';
        if (safe) {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two digits and the terminator. The percent sign is itself
            // escaped, so two different names never share a file: "a/b" gives a%2Fb.lock and
            // "a%2Fb" gives a%252Fb.lock.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out + ".lock";
}

// Outlives the InstanceLock that failed, and keeps one thread's reason from replacing another's.
thread_local std::string lastFailureText;

// The private folder in the system's temporary folder, for a session without a runtime
// folder of its own.
std::string temporarySessionFolder() {
    // A relative TMPDIR is passed over, as it would make the lock's place depend on the current
    // folder.
    const char* temporary = std::getenv("TMPDIR");
    return std::string(temporary && *temporary == '/' ? temporary : "/tmp") + "/zentrivo-" +
           std::to_string(geteuid());
}

// The runtime folder, or the temporary one where it is unset or names no folder; the
// second is said once on standard error.
std::string sessionFolder() {
    std::string runtime = UserBaseFolder(UserBase::Runtime);
    struct stat info {};
    // Only ENOENT leads to the temporary folder. With any other error the runtime folder is still
    // chosen, so that the steps that use it report the problem.
    if (!runtime.empty() && (stat(runtime.c_str(), &info) == 0 || errno != ENOENT))
        return runtime + "/zentrivo";
    std::string temporary = temporarySessionFolder();
    // The exchange lets a single thread print the message, once per process.
    static std::atomic<bool> said{false};
    if (!runtime.empty() && !said.exchange(true))
        std::fprintf(stderr, "%s (XDG_RUNTIME_DIR): %s; the locks are kept in %s instead\n",
                     runtime.c_str(), std::strerror(ENOENT), temporary.c_str());
    return temporary;
}

// Why the lock file could not be opened: what is at its name, or the system's reason.
std::string fileProblem(int error) {
    return error == ELOOP    ? "it is a symbolic link"
           : error == EISDIR ? "it is a folder"
                             : std::strerror(error);
}

int openLockFile(const std::string& folder, const std::string& name, bool create) {
    // Write access is needed for a write lock. O_CLOEXEC matters because a started program that
    // inherited the descriptor would keep the lock alive after release(). O_NOFOLLOW turns a link
    // at the name into ELOOP.
    return ::open((folder + "/" + fileNameOf(name)).c_str(),
                  O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (create ? O_CREAT : 0), 0600);
}

struct flock wholeFileWriteLock() {
    // The zeroed start and length cover the whole file, even an empty one, and
    // open-file-description locks require l_pid to be zero.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return lock;
}

} // namespace

std::string InstanceLock::lockFolder() {
    std::string folder = sessionFolder();
    // A folder that already exists is accepted here and judged by the rule check that follows.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        SetLastError(WinErrorFromErrno(errno));
        return "";
    }
    if (FolderRuleBroken(folder, FolderRule::Private).kind != FolderFault::None) {
        SetLastError(ERROR_ACCESS_DENIED);
        return "";
    }
    return folder;
}

std::string InstanceLock::lastFailure() {
    return lastFailureText;
}

InstanceLock::InstanceLock(std::string name, std::string folder)
    : name_(std::move(name)), folder_(std::move(folder)) {}

InstanceLock::~InstanceLock() {
    release();
}

// Returns false so that a caller can return the call itself. A later success does not clear the
// texts, so they describe a take only when it answered Failed.
bool InstanceLock::fail(std::string path, const std::string& reason, DWORD error) {
    failurePlace_ = std::move(path);
    failure_ = failurePlace_ + ": " + reason;
    lastFailureText = failure_;
    SetLastError(error);
    return false;
}

// Hands the chosen folder back to the caller, so that the folder checked is the one the lock file
// is opened in. The session's folder must meet the Private rule, a given one the Own rule.
bool InstanceLock::checkFolder(std::string& folder) {
    const bool session = folder_.empty();
    folder = session ? sessionFolder() : folder_;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return fail(folder, std::strerror(errno), WinErrorFromErrno(errno));
    FolderFault fault = FolderRuleBroken(folder, session ? FolderRule::Private : FolderRule::Own);
    return fault.kind == FolderFault::None || fail(folder, fault.reason, ERROR_ACCESS_DENIED);
}

InstanceLock::Result InstanceLock::take() {
    // Opening the file again would create a second description, which would conflict with the lock
    // this object already has.
    if (held())
        return Result::Taken;
    std::string folder;
    if (!checkFolder(folder))
        return Result::Failed;
    const std::string path = folder + "/" + fileNameOf(name_);
    int descriptor = openLockFile(folder, name_, true);
    if (descriptor < 0) {
        // Saved at once, since building the path and reason may change errno.
        int error = errno;
        fail(path, fileProblem(error), WinErrorFromErrno(error));
        return Result::Failed;
    }
    struct stat info {};
    // Asks about the open descriptor and not the path, so the file checked is the file locked.
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        fail(path, "it is not a regular file", ERROR_ACCESS_DENIED);
        return Result::Failed;
    }
    struct flock lock = wholeFileWriteLock();
    // Does not wait. The lock belongs to this open description, so another object in the same
    // process conflicts just as another process does.
    if (fcntl(descriptor, F_OFD_SETLK, &lock) != 0) {
        int error = errno;
        ::close(descriptor);
        if (error == EAGAIN || error == EACCES)
            return Result::HeldElsewhere;
        fail(path, std::strerror(error), WinErrorFromErrno(error));
        return Result::Failed;
    }
    descriptor_ = descriptor;
    return Result::Taken;
}

void InstanceLock::release() {
    // Closing the descriptor drops the lock. The file stays, since removing it would let one
    // holder lock the old file and another a new one of the same name.
    if (held()) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

bool InstanceLock::isHeld(const std::string& name) {
    // No lock file means nobody ever took the lock.
    std::string folder = lockFolder();
    int descriptor = folder.empty() ? -1 : openLockFile(folder, name, false);
    if (descriptor < 0)
        return false;
    struct flock lock = wholeFileWriteLock();
    // The query overwrites lock with a conflicting lock, or sets its type to F_UNLCK when there is
    // none. A failed query counts as not held.
    bool held = fcntl(descriptor, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(descriptor);
    return held;
}

namespace {
// Ties the lock to the handle: when the table drops the last reference, the member's destructor
// releases the lock.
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
    // Set last, and also on success, so the caller can tell the two outcomes apart by the last
    // error alone. In the HeldElsewhere case the handle holds no lock.
    SetLastError(result == InstanceLock::Result::HeldElsewhere ? ERROR_ALREADY_EXISTS
                                                               : ERROR_SUCCESS);
    return handle;
}
