#include "platform/kernel/SafeSave.h"

#include "platform/kernel/WinTypes.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Temporary files are hidden, as "." + name + ".new-" + random letters; older
// saves used name + ".new" alone.
std::string temporaryPrefix(const std::string& file) {
    return "." + nameOf(file) + ".new-";
}

std::string temporaryName(const std::string& file) {
    static constexpr char letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::string name = folderOf(file) + "/" + temporaryPrefix(file);
    for (int i = 0; i < 12; ++i)
        name += letters[random() % (sizeof letters - 1)];
    return name;
}

bool writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t put = ::write(descriptor, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A regular file at a temporary name is a leftover when no save holds it
// locked; it is removed while this holds the lock, so no save can take it up.
void removeIfUnheld(const std::string& path, const struct stat& found) {
    int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return;
    struct stat opened {};
    if (fstat(descriptor, &opened) == 0 && sameFile(opened, found) &&
        flock(descriptor, LOCK_EX | LOCK_NB) == 0)
        unlink(path.c_str());
    ::close(descriptor);
}

// Removes what saves of the file that never ended left beside it: temporary
// files that no save holds, and anything at such a name that a save never
// makes (a link, a pipe). Folders are left.
void removeLeftovers(const std::string& file) {
    const std::string folder = folderOf(file);
    DIR* entries = opendir(folder.c_str());
    if (entries == nullptr)
        return;
    const std::string prefix = temporaryPrefix(file);
    const std::string older = nameOf(file) + ".new";
    while (const dirent* entry = readdir(entries)) {
        std::string_view name = entry->d_name;
        if (!name.starts_with(prefix) && name != older)
            continue;
        std::string path = folder + "/" + std::string(name);
        struct stat found {};
        if (lstat(path.c_str(), &found) != 0 || S_ISDIR(found.st_mode))
            continue;
        if (S_ISREG(found.st_mode))
            removeIfUnheld(path, found);
        else
            unlink(path.c_str());
    }
    closedir(entries);
}

// The permission bits the file keeps, or those a new one gets; 0 or the errno
// that refuses the file.
int modeFor(const std::string& file, mode_t& mode) {
    if (int error = CheckReplaceable(file))
        return error;
    struct stat status {};
    if (stat(file.c_str(), &status) == 0)
        mode = status.st_mode & 07777;
    return 0;
}

// A temporary file of this save's own, locked; -1 with errno when none can be
// made. One that a leftover sweep of another save removed between its making
// and its lock is given up for a new name.
int makeTemporary(const std::string& file, std::string& name) {
    constexpr int kMostTries = 100;
    for (int tries = 0; tries < kMostTries; ++tries) {
        name = temporaryName(file);
        int descriptor =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor < 0 && errno == EEXIST)
            continue;
        if (descriptor < 0)
            return -1;
        struct stat status {};
        if (flock(descriptor, LOCK_EX | LOCK_NB) == 0 && fstat(descriptor, &status) == 0 &&
            status.st_nlink > 0)
            return descriptor;
        ::close(descriptor);
    }
    errno = EEXIST;
    return -1;
}

// Makes the rename into the folder durable.
void syncFolder(const std::string& file) {
    int folder = ::open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        ::close(folder);
    }
}

// A link that another user owns in a folder others may write in could have been planted
// there by anyone: it is not followed, as the kernel's protected_symlinks rule has it
// (whatever that setting is).
bool mayFollow(const std::string& link, const struct stat& status) {
    struct stat folder {};
    return stat(folderOf(link).c_str(), &folder) == 0 &&
           ((folder.st_mode & 0022) == 0 || status.st_uid == geteuid() ||
            status.st_uid == folder.st_uid);
}

} // namespace

int SaveTarget(const std::string& path, std::string& file) {
    constexpr int kMostLinks = 40;
    file = path;
    for (int hop = 0; hop < kMostLinks; ++hop) {
        struct stat status {};
        if (lstat(file.c_str(), &status) != 0)
            return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(status.st_mode))
            return 0;
        if (!mayFollow(file, status))
            return EACCES;
        std::string target(4096, '\0');
        ssize_t length = readlink(file.c_str(), target.data(), target.size());
        if (length < 0)
            return errno;
        if (static_cast<std::size_t>(length) == target.size())
            return ENAMETOOLONG;
        target.resize(static_cast<std::size_t>(length));
        file = target.starts_with('/') ? target : folderOf(file) + "/" + target;
    }
    return ELOOP;
}

int CheckReplaceable(const std::string& file) {
    struct stat status {};
    if (stat(file.c_str(), &status) != 0 && errno != ENOENT)
        return errno;
    const bool exists = status.st_mode != 0;
    if (exists && S_ISDIR(status.st_mode))
        return EISDIR;
    if (exists && !S_ISREG(status.st_mode))
        return ERRNO_NOT_REGULAR_FILE;
    if (exists && (status.st_mode & 0222) == 0)
        return EACCES;
    if (exists && faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0)
        return errno;
    // The new file is made in the folder and renamed over the old one.
    return faccessat(AT_FDCWD, folderOf(file).c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

int SaveWhole(const std::string& file, std::string_view bytes, unsigned newMode,
              const std::function<void()>& beforeReplace) {
    auto mode = static_cast<mode_t>(newMode);
    if (int error = modeFor(file, mode))
        return error;
    removeLeftovers(file);
    std::string temporary;
    int descriptor = makeTemporary(file, temporary);
    if (descriptor < 0)
        return errno;
    bool written =
        fchmod(descriptor, mode) == 0 && writeAll(descriptor, bytes) && fsync(descriptor) == 0;
    int error = errno;
    if (written && beforeReplace)
        beforeReplace();
    if (written && rename(temporary.c_str(), file.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written)
        unlink(temporary.c_str());
    // The lock is let go only once the temporary name is gone.
    ::close(descriptor);
    if (!written)
        return error;
    syncFolder(file);
    return 0;
}

int SaveWholeThrough(const std::string& path, std::string_view bytes, unsigned newMode) {
    std::string file;
    int error = SaveTarget(path, file);
    return error != 0 ? error : SaveWhole(file, bytes, newMode);
}

int WriteNewFile(const std::string& path, std::string_view bytes, unsigned mode) {
    int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            static_cast<mode_t>(mode));
    if (descriptor < 0)
        return errno;
    bool written = writeAll(descriptor, bytes) && fsync(descriptor) == 0;
    int error = errno;
    ::close(descriptor);
    if (written)
        return 0;
    unlink(path.c_str());
    return error;
}
