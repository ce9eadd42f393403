/*
 * Keeps a scratch file for blocks of pixels and remembers why it failed. create opens the file
 * without leaving a name in the folder, so its space goes back to the system once the descriptor
 * is closed. Reading, writing, truncating and measuring all go by descriptor_, where -1 means no
 * file; errors of these system calls pass through failed into error_, which failure turns into a
 * message. userDataFolder picks and makes a per-user folder that can hold such a file.
 */
#include "framework/mm/pictures/MMBitmapBackingFile.h"

#include "platform/kernel/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes every folder of the path that is missing, private to the user.
bool makeFolders(const std::string& path) {
    // One folder is made per slash after the first character, so "/a/b/" makes "/a" and then
    // "/a/b"; a last part with no slash after it is not made.
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        if (mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    // mkdir reports EEXIST for a plain file of that name too, so the end of the path is checked to
    // be a folder.
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

MMBitmapBackingFile::~MMBitmapBackingFile() {
    close();
}

bool MMBitmapBackingFile::create(const UUPath& folder, const char* namePrefix) {
    close();
    if (!folder.isSet())
        return false;
    std::string path = folder.text();
    name_ = path + namePrefix;
#ifdef O_TMPFILE
    descriptor_ = open(path.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
    if (descriptor_ < 0) {
        // Where unnamed files are not supported: a unique name, made with
        // O_EXCL (never through a link), removed at once.
        std::string pattern = path + namePrefix + "XXXXXX";
        descriptor_ = mkostemp(pattern.data(), O_CLOEXEC);
        if (descriptor_ >= 0)
            unlink(pattern.c_str());
    }
    return descriptor_ >= 0 || failed(errno);
}

// Returns false so that callers can record an error and give up in one expression.
bool MMBitmapBackingFile::failed(int error) {
    error_ = error;
    return false;
}

std::string MMBitmapBackingFile::failure() const {
    return error_ == 0 ? std::string() : name_ + ": " + std::strerror(error_);
}

void MMBitmapBackingFile::close() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
    // With -1 a second close does nothing, so create and the destructor can call it in any state.
    descriptor_ = -1;
}

bool MMBitmapBackingFile::writeAt(uint32_t offset, const void* data, uint32_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0 && descriptor_ >= 0) {
        // pwrite may take only part of the block, so the loop moves on by what was written: 100 of
        // 160 bytes leave 60 to write at offset + 100.
        ssize_t written = pwrite(descriptor_, bytes, size, offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return failed(written == 0 ? ENOSPC : errno); // nothing written: no room
        bytes += written;
        offset += static_cast<uint32_t>(written);
        size -= static_cast<uint32_t>(written);
    }
    // A closed file gives false for any block but an empty one, and records no error.
    return size == 0;
}

bool MMBitmapBackingFile::readAt(uint32_t offset, void* data, uint32_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0 && descriptor_ >= 0) {
        ssize_t got = pread(descriptor_, bytes, size, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return failed(got == 0 ? EIO : errno); // the file ends before the block
        bytes += got;
        offset += static_cast<uint32_t>(got);
        size -= static_cast<uint32_t>(got);
    }
    return size == 0;
}

bool MMBitmapBackingFile::truncate() {
    return descriptor_ >= 0 && (ftruncate(descriptor_, 0) == 0 || failed(errno));
}

uint64_t MMBitmapBackingFile::size() const {
    struct stat info {};
    return descriptor_ >= 0 && fstat(descriptor_, &info) == 0 ? static_cast<uint64_t>(info.st_size)
                                                              : 0;
}

bool MMBitmapBackingFile::userDataFolder(UUPath& folder) {
    folder.clear();
    std::string path;
    if (const char* data = std::getenv("ZENTRIVO_DATA"); data && *data)
        path = data;
    else if (path = UserBaseFolder(UserBase::Data, "."); path.front() == '/')
        path += "/zentrivo";
    else
        return false; // no home, or a relative one
    // The closing slash is what makes makeFolders create the last folder too.
    if (path.back() != '/')
        path += '/';
    return makeFolders(path) && folder.set(path.c_str()) >= 0;
}
