#include "platform/kernel/RegistryStore.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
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

// 0 when the whole file was read, else the errno that stopped it (ENOENT
// for a hive that does not exist yet, EACCES for one that is not a regular
// file). Opening does not block, so a named pipe is refused, not waited on.
int readWhole(const std::string& path, std::string& text) {
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return errno;
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return EACCES;
    }
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(descriptor, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0)
            text.append(buffer, static_cast<std::size_t>(got));
    int error = got == 0 ? 0 : errno;
    ::close(descriptor);
    return error;
}

bool writeWhole(int descriptor, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t put = ::write(descriptor, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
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

// Holds an exclusive flock on a file while it lives.
class FileLock {
  public:
    explicit FileLock(const std::string& path)
        : descriptor_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
        while (descriptor_ >= 0 && flock(descriptor_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(descriptor_);
                descriptor_ = -1;
            }
        }
    }
    ~FileLock() {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    bool held() const { return descriptor_ >= 0; }

  private:
    int descriptor_;
};

} // namespace

std::string RegistryStore::settingsFolder() {
    if (const char* folder = std::getenv("ZENTRIVO_CONFIG"); folder && *folder)
        return folder;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        return std::string(config) + "/zentrivo";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/zentrivo";
}

RegistryStore::RegistryStore(std::string folder, std::function<void()> beforeReplace)
    : folder_(std::move(folder)), beforeReplace_(std::move(beforeReplace)) {}

std::string RegistryStore::hivePath(Hive hive) const {
    return folder_ + "/" + fileName(hive);
}

RegistryHive RegistryStore::load(Hive hive) const {
    RegistryHive loaded(rootName(hive));
    load(hive, loaded);
    return loaded;
}

RegistryStore::HiveFile RegistryStore::load(Hive hive, RegistryHive& loaded) const {
    HiveFile file;
    file.error = readWhole(hivePath(hive), file.text);
    if (file.error == 0)
        file.badLine = loaded.parse(file.text);
    return file;
}

int RegistryStore::keepDamaged(Hive hive, const HiveFile& file) const {
    constexpr int kMostCopies = 1000;
    std::string path = hivePath(hive);
    for (int n = 1; n <= kMostCopies; ++n) {
        std::string copy = path + ".damaged-" + std::to_string(n);
        int descriptor =
            ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (descriptor < 0 && errno == EEXIST)
            continue;
        if (descriptor < 0)
            return errno;
        bool written = writeWhole(descriptor, file.text) && fsync(descriptor) == 0;
        int error = errno;
        ::close(descriptor);
        if (!written) {
            unlink(copy.c_str());
            return error;
        }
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

DWORD RegistryStore::createKey(Hive hive, const std::string& path, bool& created) {
    created = false;
    return update(hive, [&](RegistryHive& current) { return created = current.addKey(path); });
}

DWORD RegistryStore::setValue(Hive hive, const std::string& path, RegistryHive::Value value) {
    return update(hive, [&](RegistryHive& current) {
        current.setValue(path, std::move(value));
        return true;
    });
}

DWORD RegistryStore::update(Hive hive, const std::function<bool(RegistryHive&)>& change) {
    if (!makeFolders(folder_))
        return WinErrorFromErrno(errno);
    FileLock lock(hivePath(hive) + ".lock");
    if (!lock.held())
        return WinErrorFromErrno(errno);
    // A hive that exists but cannot be read is never replaced by a new one
    // that would hold only this change.
    RegistryHive current(rootName(hive));
    HiveFile file = load(hive, current);
    if (file.error != 0 && file.error != ENOENT)
        return WinErrorFromErrno(file.error);
    if (!change(current))
        return ERROR_SUCCESS;
    // What did not parse would be lost with the old file; it is kept aside first.
    if (file.badLine != 0)
        if (int error = keepDamaged(hive, file); error != 0)
            return WinErrorFromErrno(error);
    return replace(hive, current.text());
}

DWORD RegistryStore::replace(Hive hive, const std::string& text) {
    // The temporary name is fixed: only the lock holder writes it, and a
    // leftover from a crashed writer (whatever kind of file) is removed first.
    std::string target = hivePath(hive);
    std::string temporary = target + ".new";
    unlink(temporary.c_str());
    int descriptor =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        return WinErrorFromErrno(errno);
    bool written = writeWhole(descriptor, text) && fsync(descriptor) == 0;
    int error = errno;
    ::close(descriptor);
    if (!written) {
        unlink(temporary.c_str());
        return WinErrorFromErrno(error);
    }
    if (beforeReplace_)
        beforeReplace_();
    if (rename(temporary.c_str(), target.c_str()) != 0)
        return WinErrorFromErrno(errno);
    // Makes the rename itself durable.
    int folder = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        ::close(folder);
    }
    return ERROR_SUCCESS;
}
