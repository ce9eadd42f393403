#include "platform/kernel/RegistryStore.h"

#include "platform/kernel/FolderRules.h"
#include "platform/kernel/SafeSave.h"
#include "platform/kernel/TerminationSignals.h"
#include "platform/kernel/UserFolders.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* rootName(RegistryStore::Hive hive) {
    return hive == RegistryStore::Hive::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

const char* fileName(RegistryStore::Hive hive) {
    return hive == RegistryStore::Hive::CurrentUser ? "HKCU.reg" : "HKLM.reg";
}

// 0 when the whole file was read, and whether the user or root owns it; else
// the errno that stopped it (ENOENT for a hive that does not exist yet,
// EISDIR for a folder, ERRNO_NOT_REGULAR_FILE for any other file that is not a
// regular one, ELOOP for a link: the caller follows links). Opening does not
// block, so a named pipe is refused, not waited on.
int readWhole(const std::string& path, std::string& text, bool& owned) {
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (descriptor < 0)
        return errno;
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return S_ISDIR(status.st_mode) ? EISDIR : ERRNO_NOT_REGULAR_FILE;
    }
    owned = OwnedByUserOrRoot(status.st_uid);
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(descriptor, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0)
            text.append(buffer, static_cast<std::size_t>(got));
    int error = got == 0 ? 0 : errno;
    ::close(descriptor);
    return error;
}

// Makes the folder and the folders above it, private to the user.
bool makeFolders(const std::string& folder) {
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

// How long a change waits for another program's change of the same hive to
// end; a writer holds the lock only while it reads and writes the hive.
constexpr auto kLockWait = std::chrono::seconds(3);
constexpr auto kLockPoll = std::chrono::milliseconds(20);

thread_local RegistryStore::Failure lastFailure;

RegistryStore::Cause causeOf(int error) {
    switch (error) {
    case EWOULDBLOCK:
        return RegistryStore::Cause::Held;
    case ELOOP:
    case EISDIR:
    case ERRNO_NOT_REGULAR_FILE:
        return RegistryStore::Cause::NotAFile;
    case EACCES:
        return RegistryStore::Cause::Denied;
    case EROFS:
        return RegistryStore::Cause::ReadOnly;
    case EPERM:
        return RegistryStore::Cause::NotPermitted;
    case ENOSPC:
    case EDQUOT:
        return RegistryStore::Cause::DiskFull;
    default:
        return RegistryStore::Cause::Other;
    }
}

// Why the lock file could not be taken, where its own name is the cause: what
// is there, or another program holding it.
std::string lockReason(const std::string& lock, int error) {
    switch (error) {
    case EWOULDBLOCK:
        return lock + " is held by another program";
    case ELOOP:
        return lock + " is a symbolic link";
    case EISDIR:
        return lock + " is a folder";
    default:
        return ErrnoText(error);
    }
}

// What stopped a change, as standard error and the programs say it.
RegistryStore::Failure failureOf(const std::string& hive, const std::string& file,
                                 RegistryStore::WriteError error) {
    std::string lock = file + ".lock";
    RegistryStore::Cause cause = causeOf(error.error);
    bool named = cause == RegistryStore::Cause::Held || cause == RegistryStore::Cause::NotAFile;
    return {WinErrorFromErrno(error.error),
            hive,
            file == hive ? "" : file,
            error.atLock ? lockReason(lock, error.error) : ErrnoText(error.error),
            cause,
            named ? (error.atLock ? lock : file) : ""};
}

// A hive that cannot be written is reported on standard error once, and
// again only after a write to it has succeeded.
void noteWrite(const std::string& hive, const std::optional<RegistryStore::Failure>& failure) {
    static std::mutex lock;
    static std::set<std::string> failing;
    lastFailure = {};
    std::lock_guard hold(lock);
    if (!failure) {
        failing.erase(hive);
        return;
    }
    lastFailure = *failure;
    if (failing.insert(hive).second)
        std::fprintf(stderr, "%s: settings cannot be saved: %s\n", lastFailure.where().c_str(),
                     lastFailure.reason.c_str());
}

// Holds an exclusive flock on a file while it lives. Another holder is waited
// for a bounded time (EWOULDBLOCK after it), and not at all once the program
// has begun to end (ECANCELED).
class FileLock {
  public:
    explicit FileLock(const std::string& path)
        : descriptor_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
        if (descriptor_ < 0) {
            error_ = errno;
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + kLockWait;
        while (flock(descriptor_, LOCK_EX | LOCK_NB) != 0) {
            error_ = errno;
            if (error_ == EINTR)
                continue;
            if (error_ == EWOULDBLOCK && std::chrono::steady_clock::now() < deadline &&
                !ProgramEnding().waitFor(kLockPoll))
                continue;
            if (error_ == EWOULDBLOCK && ProgramEnding().cancelled())
                error_ = ECANCELED;
            ::close(descriptor_);
            descriptor_ = -1;
            return;
        }
        error_ = 0;
    }
    ~FileLock() {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    // 0 while it is held, else the errno of why it is not.
    int error() const { return error_; }

  private:
    int descriptor_;
    int error_ = 0;
};

} // namespace

std::string RegistryStore::settingsFolder() {
    if (const char* folder = std::getenv("ZENTRIVO_CONFIG"); folder && *folder)
        return folder;
    // With no home, the current folder stands for it.
    return UserBaseFolder(UserBase::Config, ".") + "/zentrivo";
}

RegistryStore::RegistryStore(std::string folder, std::function<void()> beforeReplace)
    : folder_(std::move(folder)), beforeReplace_(std::move(beforeReplace)) {}

std::string RegistryStore::hivePath(Hive hive) const {
    return folder_ + "/" + fileName(hive);
}

std::optional<RegistryStore::Failure> RegistryStore::refusal() const {
    // A folder that is missing is made, private; one that is not a folder refuses every
    // change by itself.
    struct stat folder {};
    if (stat(folder_.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        return std::nullopt;
    FolderFault fault = FolderRuleBroken(folder_, FolderRule::Own);
    if (fault.kind != FolderFault::None)
        return Failure{ERROR_ACCESS_DENIED,
                       folder_,
                       "",
                       fault.reason,
                       fault.kind == FolderFault::AnotherUsers ? Cause::AnotherUsers
                                                               : Cause::OthersMayWrite,
                       folder_};
    for (Hive hive : {Hive::CurrentUser, Hive::LocalMachine})
        for (const std::string& entry : {hivePath(hive), hivePath(hive) + ".lock"})
            if (ForeignEntry(entry))
                return Failure{ERROR_ACCESS_DENIED, entry, "", ANOTHER_USERS_REASON,
                               Cause::AnotherUsers, entry};
    return std::nullopt;
}

std::optional<RegistryStore::Failure> RegistryStore::settingsRefusal() {
    return RegistryStore(settingsFolder()).refusal();
}

RegistryHive RegistryStore::load(Hive hive, bool* owned) const {
    RegistryHive loaded(rootName(hive));
    std::string file;
    if (!refusal() && SaveTarget(hivePath(hive), file) == 0) {
        HiveFile read = load(file, loaded);
        if (owned)
            *owned = read.owned;
    }
    return loaded;
}

RegistryStore::HiveFile RegistryStore::load(const std::string& path, RegistryHive& loaded) {
    HiveFile file;
    file.error = readWhole(path, file.text, file.owned);
    if (file.error == 0)
        file.badLine = loaded.parse(file.text);
    return file;
}

int RegistryStore::keepDamaged(const std::string& path, const HiveFile& file) {
    constexpr int kMostCopies = 1000;
    for (int n = 1; n <= kMostCopies; ++n) {
        std::string copy = path + ".damaged-" + std::to_string(n);
        int error = WriteNewFile(copy, file.text, 0600);
        if (error == EEXIST)
            continue;
        if (error != 0)
            return error;
        std::fprintf(stderr,
                     "%s: line %zu does not parse; the file as it was is kept as %s, and the "
                     "settings that parsed are used\n",
                     path.c_str(), file.badLine, copy.c_str());
        return 0;
    }
    return EEXIST;
}

bool RegistryStore::hasKey(Hive hive, const std::string& path) const {
    return load(hive).hasKey(path);
}

std::optional<RegistryHive::Value> RegistryStore::value(Hive hive, const std::string& path,
                                                        const std::string& name) const {
    return load(hive).value(path, name);
}

std::optional<RegistryHive::Value> RegistryStore::ownedValue(Hive hive, const std::string& path,
                                                             const std::string& name) const {
    bool owned = false;
    RegistryHive loaded = load(hive, &owned);
    return owned ? loaded.value(path, name) : std::nullopt;
}

DWORD RegistryStore::createKey(Hive hive, const std::string& path, bool& created) {
    created = false;
    // Opening a key that exists writes nothing, so it works where nothing can be written.
    if (hasKey(hive, path))
        return ERROR_SUCCESS;
    return update(hive, [&](RegistryHive& current) { return created = current.addKey(path); });
}

DWORD RegistryStore::setValue(Hive hive, const std::string& path, RegistryHive::Value value) {
    return setValues(hive, {{path, std::move(value)}});
}

DWORD RegistryStore::setValues(Hive hive, std::vector<Setting> settings) {
    return update(hive, [&](RegistryHive& current) {
        for (Setting& setting : settings)
            current.setValue(setting.path, std::move(setting.value));
        return true;
    });
}

RegistryStore::Failure RegistryStore::lastFailure() {
    return ::lastFailure;
}

DWORD RegistryStore::update(Hive hive, const std::function<bool(RegistryHive&)>& change) {
    const std::string path = hivePath(hive);
    std::optional<Failure> failure = refusal();
    if (failure) {
        failure->reason = failure->place + ": " + failure->reason;
        failure->place = path;
    } else {
        std::string file;
        WriteError error{SaveTarget(path, file)};
        if (error.error == 0)
            error = write(hive, file, change);
        if (error.error != 0)
            failure = failureOf(path, file, error);
    }
    noteWrite(path, failure);
    return failure ? failure->error : ERROR_SUCCESS;
}

RegistryStore::WriteError RegistryStore::write(Hive hive, const std::string& file,
                                               const std::function<bool(RegistryHive&)>& change) {
    if (!makeFolders(folder_))
        return {errno};
    FileLock lock(file + ".lock");
    if (lock.error() != 0)
        return {lock.error(), true};
    // A hive that exists but cannot be read is never replaced by a new one
    // that would hold only this change.
    RegistryHive current(rootName(hive));
    HiveFile loaded = load(file, current);
    if (loaded.error != 0 && loaded.error != ENOENT)
        return {loaded.error};
    if (!change(current))
        return {};
    if (int error = CheckReplaceable(file))
        return {error};
    // What did not parse would be lost with the old file; it is kept aside first.
    if (loaded.badLine != 0)
        if (int error = keepDamaged(file, loaded))
            return {error};
    return {SaveWhole(file, current.text(), 0600, beforeReplace_)};
}
