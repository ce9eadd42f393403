/*
 * Windows file calls carried out on POSIX descriptors. Opening resolves the path ignoring case,
 * opens it and wraps the descriptor in a kernel object, whose handle the caller gets; reading,
 * writing and positioning first turn that handle back into the descriptor. The calls that take a
 * path to query or delete resolve it the same way and need no handle. A failure returns the call's
 * failure value and leaves the reason in the last error, often translated from errno. The
 * attributes and find records made here also serve the folder search.
 */
#include "platform/kernel/Files.h"

#include "platform/kernel/CaseInsensitivePath.h"
#include "platform/kernel/FindData.h"
#include "platform/kernel/HandleTable.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Owns the descriptor: it is closed when the last shared pointer to the object goes, so nothing
// else may close it.
class FileObject : public KernelObject {
  public:
    explicit FileObject(int descriptor) : descriptor_(descriptor) {}
    ~FileObject() override { ::close(descriptor_); }
    int descriptor() const { return descriptor_; }

  private:
    int descriptor_;
};

// Call this straight after the failed system call, before anything else can change errno. It
// returns FALSE so that a BOOL function can return its result directly.
BOOL failWithErrno() {
    SetLastError(WinErrorFromErrno(errno));
    return FALSE;
}

// Returns -1 with the last error already set, so callers only have to return their own failure
// value.
int findDescriptor(HANDLE handle) {
    auto file = HandleTable::instance().findAs<FileObject>(handle);
    if (!file) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    // Files are used by one thread at a time and closed by that thread, so the
    // descriptor stays valid for the duration of the call.
    return file->descriptor();
}

int openFlags(DWORD access, DWORD creation) {
    // The descriptor is not passed on to a program started with exec.
    int flags = O_CLOEXEC;
    // Access that asks for neither reading nor writing opens for reading. Writing alone with
    // CREATE_ALWAYS gives O_WRONLY, O_CREAT and O_TRUNC beside the close-on-exec flag.
    if ((access & GENERIC_READ) && (access & GENERIC_WRITE))
        flags |= O_RDWR;
    else if (access & GENERIC_WRITE)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    switch (creation) {
    case CREATE_NEW:
        // O_EXCL makes the open itself fail when the file exists, so the check and the creation
        // are one step.
        return flags | O_CREAT | O_EXCL;
    case CREATE_ALWAYS:
        return flags | O_CREAT | O_TRUNC;
    case OPEN_ALWAYS:
        return flags | O_CREAT;
    case TRUNCATE_EXISTING:
        return flags | O_TRUNC;
    default:
        return flags;
    }
}

// The path to open: the existing entry found ignoring case, or, for creation,
// the given name inside the folder found ignoring case.
bool pathToOpen(LPCSTR path, DWORD creation, std::string& target, bool& existed) {
    CaseInsensitivePath::Result result = CaseInsensitivePath::resolve(path ? path : "");
    existed = result.outcome == CaseInsensitivePath::Outcome::Found;
    bool creates = creation == CREATE_NEW || creation == CREATE_ALWAYS || creation == OPEN_ALWAYS;
    // A missing last component is an error only when the call may not create it, as with
    // OPEN_EXISTING and TRUNCATE_EXISTING. Otherwise the target names the file to be made.
    if (result.outcome == CaseInsensitivePath::Outcome::FolderMissing ||
        (!existed && !creates && result.outcome == CaseInsensitivePath::Outcome::LastMissing)) {
        SetLastError(result.outcome == CaseInsensitivePath::Outcome::FolderMissing
                         ? ERROR_PATH_NOT_FOUND
                         : ERROR_FILE_NOT_FOUND);
        return false;
    }
    target = result.path;
    return true;
}

FILETIME fileTimeOf(const timespec& time) {
    constexpr std::uint64_t secondsFrom1601To1970 = 11644473600ULL;
    // A file time counts 100-nanosecond ticks, so seconds are multiplied by 10,000,000 and
    // nanoseconds divided by 100: one second after the start of 1970 gives 116444736010000000. A
    // negative tv_sec wraps when made unsigned, and adding the offset brings it back for times
    // from 1601 on.
    std::uint64_t ticks =
        (static_cast<std::uint64_t>(time.tv_sec) + secondsFrom1601To1970) * 10000000ULL +
        static_cast<std::uint64_t>(time.tv_nsec) / 100;
    return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

} // namespace

DWORD attributesOf(const struct stat& info, const std::string& path) {
    if (S_ISDIR(info.st_mode))
        return FILE_ATTRIBUTE_DIRECTORY;
    // Read-only means that this process may not write the file, whichever mode bits cause that;
    // folders never get here.
    return access(path.c_str(), W_OK) == 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

// The name goes into the record as given; the full path serves only to test for write access.
void fillFindData(const std::string& name, const struct stat& info, const std::string& fullPath,
                  WIN32_FIND_DATAA* found) {
    std::memset(found, 0, sizeof *found);
    found->dwFileAttributes = attributesOf(info, fullPath);
    found->ftCreationTime = fileTimeOf(info.st_ctim);
    found->ftLastAccessTime = fileTimeOf(info.st_atim);
    found->ftLastWriteTime = fileTimeOf(info.st_mtim);
    // A folder's size stays zero from the memset.
    if (!S_ISDIR(info.st_mode)) {
        auto size = static_cast<std::uint64_t>(info.st_size);
        found->nFileSizeLow = static_cast<DWORD>(size);
        found->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    }
    // At most 259 characters are copied into the zeroed field, so the name is terminated even when
    // it is cut.
    std::strncpy(found->cFileName, name.c_str(), sizeof found->cFileName - 1);
}

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD creation, DWORD,
                   HANDLE) {
    if (creation < CREATE_NEW || creation > TRUNCATE_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string target;
    bool existed = false;
    if (!pathToOpen(path, creation, target, existed))
        return INVALID_HANDLE_VALUE;
    // The mode 0666 is narrowed by the process's umask and matters only when the file is created.
    int descriptor = ::open(target.c_str(), openFlags(access, creation), 0666);
    if (descriptor < 0) {
        failWithErrno();
        return INVALID_HANDLE_VALUE;
    }
    struct stat info;
    // Opening a folder for reading succeeds under POSIX, so folders have to be turned away after
    // the open.
    if (fstat(descriptor, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(descriptor);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // Whether the file existed was noted before the open, which may itself have created it.
    bool reportsExisting = existed && (creation == CREATE_ALWAYS || creation == OPEN_ALWAYS);
    SetLastError(reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    // From here the file object owns the descriptor.
    return HandleTable::instance().add(std::make_shared<FileObject>(descriptor));
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, OVERLAPPED*) {
    // Zeroed before the handle is checked, so a failed call never leaves an old count behind.
    if (read)
        *read = 0;
    int descriptor = findDescriptor(file);
    if (descriptor < 0)
        return FALSE;
    DWORD done = 0;
    // One read may bring fewer bytes than asked for: 100 bytes may come as 60 and then 40. The
    // caller's count is updated after each piece, so it also holds what arrived before a later
    // error.
    while (done < count) {
        ssize_t got = ::read(descriptor, static_cast<char*>(buffer) + done, count - done);
        // A signal interrupted the read before it brought any bytes, so it is simply repeated.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failWithErrno();
        if (got == 0)
            break;
        done += static_cast<DWORD>(got);
        if (read)
            *read = done;
    }
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, OVERLAPPED*) {
    if (written)
        *written = 0;
    int descriptor = findDescriptor(file);
    if (descriptor < 0)
        return FALSE;
    DWORD done = 0;
    // Short writes are continued from where they stopped, so TRUE means that all count bytes were
    // accepted. After an error the caller's count tells how many were.
    while (done < count) {
        ssize_t put = ::write(descriptor, static_cast<const char*>(buffer) + done, count - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return failWithErrno();
        done += static_cast<DWORD>(put);
        if (written)
            *written = done;
    }
    return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method) {
    int descriptor = findDescriptor(file);
    if (descriptor < 0)
        return INVALID_SET_FILE_POINTER;
    std::int64_t offset = distance;
    // With a high word, the low word is unsigned: a distance of -1 with a high word of 0 means
    // 4294967295 bytes forward, while without a high word it means one byte back.
    if (distanceHigh)
        offset = static_cast<std::int64_t>(
            (static_cast<std::uint64_t>(static_cast<DWORD>(*distanceHigh)) << 32) |
            static_cast<DWORD>(distance));
    struct stat info;
    std::int64_t base = 0;
    // The starting point is worked out here, not left to lseek, so that a target before the start
    // is known before the position moves.
    if (method == FILE_CURRENT)
        base = lseek(descriptor, 0, SEEK_CUR);
    else if (method == FILE_END)
        base = fstat(descriptor, &info) == 0 ? info.st_size : -1;
    else if (method != FILE_BEGIN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (base < 0) {
        failWithErrno();
        return INVALID_SET_FILE_POINTER;
    }
    // For example, 20 bytes back from position 10 gives -10 and is refused.
    if (base + offset < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    off_t position = lseek(descriptor, static_cast<off_t>(base + offset), SEEK_SET);
    if (position < 0) {
        failWithErrno();
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh)
        *distanceHigh = static_cast<LONG>(static_cast<std::uint64_t>(position) >> 32);
    // A position whose low word is all ones is a valid answer, told apart by
    // the last error.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(position);
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh) {
    int descriptor = findDescriptor(file);
    struct stat info;
    if (descriptor < 0 || fstat(descriptor, &info) != 0) {
        // An unknown handle has set its own last error already; only a failed fstat still needs
        // errno translated.
        if (descriptor >= 0)
            failWithErrno();
        return INVALID_FILE_SIZE;
    }
    auto size = static_cast<std::uint64_t>(info.st_size);
    if (sizeHigh)
        *sizeHigh = static_cast<DWORD>(size >> 32);
    // A size whose low word is all ones looks like INVALID_FILE_SIZE, and only the cleared last
    // error tells them apart.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

BOOL SetEndOfFile(HANDLE file) {
    int descriptor = findDescriptor(file);
    if (descriptor < 0)
        return FALSE;
    off_t position = lseek(descriptor, 0, SEEK_CUR);
    // ftruncate leaves the position alone, so after extending or cutting, the file ends exactly
    // where the caller stands.
    if (position < 0 || ftruncate(descriptor, position) != 0)
        return failWithErrno();
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
    int descriptor = findDescriptor(file);
    if (descriptor < 0)
        return FALSE;
    if (fsync(descriptor) != 0)
        return failWithErrno();
    return TRUE;
}

DWORD GetFileAttributesA(LPCSTR path) {
    CaseInsensitivePath::Result result = CaseInsensitivePath::resolve(path ? path : "");
    struct stat info;
    // An entry that was found but cannot be examined is reported as a missing file.
    if (result.outcome != CaseInsensitivePath::Outcome::Found ||
        stat(result.path.c_str(), &info) != 0) {
        SetLastError(result.outcome == CaseInsensitivePath::Outcome::FolderMissing
                         ? ERROR_PATH_NOT_FOUND
                         : ERROR_FILE_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    return attributesOf(info, result.path);
}

BOOL DeleteFileA(LPCSTR path) {
    CaseInsensitivePath::Result result = CaseInsensitivePath::resolve(path ? path : "");
    if (result.outcome != CaseInsensitivePath::Outcome::Found) {
        SetLastError(result.outcome == CaseInsensitivePath::Outcome::FolderMissing
                         ? ERROR_PATH_NOT_FOUND
                         : ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    struct stat info;
    // lstat looks at the entry itself, so a link to a folder passes this test, and the unlink
    // below removes the link and not the folder.
    if (lstat(result.path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (unlink(result.path.c_str()) != 0)
        return failWithErrno();
    return TRUE;
}

namespace {
// Copies text into a buffer of the given size, cutting it when needed; true
// when it fitted whole.
bool copyCut(const std::string& text, LPSTR buffer, DWORD size) {
    // Without this test, size - 1 would wrap round to a huge length. With size 4, "abcdef" becomes
    // "abc" and the result is false.
    if (size == 0)
        return false;
    std::size_t length = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = 0;
    return length == text.size();
}
} // namespace

DWORD GetModuleFileNameA(HINSTANCE, LPSTR buffer, DWORD size) {
    char path[4096];
    // readlink writes no terminator, so the text is built from the length it returns.
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length < 0) {
        failWithErrno();
        return 0;
    }
    std::string text(path, static_cast<std::size_t>(length));
    if (!copyCut(text, buffer, size)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(text.size());
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
    char path[4096];
    if (!getcwd(path, sizeof path)) {
        failWithErrno();
        return 0;
    }
    std::string text = path;
    // The result tells the cases apart: "/tmp" gives 5 when the buffer is null or smaller than 5,
    // and 4 when it was copied.
    if (!buffer || text.size() + 1 > size)
        return static_cast<DWORD>(text.size() + 1);
    copyCut(text, buffer, size);
    return static_cast<DWORD>(text.size());
}

BOOL FileTimeToDosDateTime(const FILETIME* time, WORD* dosDate, WORD* dosTime) {
    std::uint64_t ticks =
        (static_cast<std::uint64_t>(time->dwHighDateTime) << 32) | time->dwLowDateTime;
    constexpr std::uint64_t secondsFrom1601To1970 = 11644473600ULL;
    // Subtracted as signed numbers, so a time before 1970 becomes negative instead of wrapping.
    auto seconds = static_cast<std::int64_t>(ticks / 10000000ULL) -
                   static_cast<std::int64_t>(secondsFrom1601To1970);
    std::time_t clock = static_cast<std::time_t>(seconds);
    std::tm parts{};
    // tm_year counts from 1900, so 80 to 207 are the years 1980 to 2107, the 128 values that the
    // date's seven year bits can hold. Noon on 1 January 2000 gives the date 20 << 9 | 1 << 5 | 1,
    // which is 0x2821, and the time 12 << 11, which is 0x6000.
    if (!gmtime_r(&clock, &parts) || parts.tm_year < 80 || parts.tm_year > 207) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *dosDate =
        static_cast<WORD>(((parts.tm_year - 80) << 9) | ((parts.tm_mon + 1) << 5) | parts.tm_mday);
    *dosTime = static_cast<WORD>((parts.tm_hour << 11) | (parts.tm_min << 5) | (parts.tm_sec / 2));
    return TRUE;
}
