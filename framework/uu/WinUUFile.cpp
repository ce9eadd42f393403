/*
 * Wraps one system file handle with an error that sticks. Opening clears the error, builds the
 * path and creates the handle; after that each read, write, seek, flush or truncate does nothing
 * once an error is set, so a caller may run several steps and test the last result. The path and
 * mode are kept so that a file opened for reading can be opened again.
 */
#include "framework/uu/UUFile.h"

#include "framework/uu/UUStrings.h"

#include "platform/kernel/Files.h"

UUFile::~UUFile() {
    if (open_)
        close();
}

bool UUFile::initForReading(const UUPath& folder, const char* name) {
    return open(folder, name, UU_FILE_READ);
}

bool UUFile::open(const UUPath& folder, const char* name, int32_t mode) {
    if (open_)
        close();
    // Cleared after the close, so that a failure to close the previous file does not count against
    // the new one.
    setError(0);
    readOnly_ = mode == UU_FILE_READ;
    // A path that does not fit fails: a cut one would name another file.
    if (!UUCopyString(folder.text(), path_, UU_PATH_SIZE) ||
        !UUAppendString(name, path_, UU_PATH_SIZE)) {
        // mode_ still holds the previous open's mode here, so the emptied path is what makes
        // reopenForReading refuse.
        path_[0] = 0;
        setError(static_cast<int32_t>(ERROR_FILENAME_EXCED_RANGE));
        return false;
    }
    return openPath(mode);
}

bool UUFile::reopenForReading() {
    if (mode_ != UU_FILE_READ || !path_[0])
        return false;
    if (open_)
        close();
    setError(0);
    return openPath(UU_FILE_READ);
}

bool UUFile::openPath(int32_t mode) {
    mode_ = mode;
    DWORD access = readOnly_ ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    // Readers share the file with other readers; a file open for writing is shared with nobody.
    DWORD sharing = readOnly_ ? FILE_SHARE_READ : 0;
    // Any mode other than read and create keeps an existing file's contents and makes the file
    // when it is missing.
    DWORD creation = mode == UU_FILE_READ     ? OPEN_EXISTING
                     : mode == UU_FILE_CREATE ? CREATE_ALWAYS
                                              : OPEN_ALWAYS;
    HANDLE handle =
        CreateFileA(path_, access, sharing, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        setError(static_cast<int32_t>(GetLastError()));
        handle_ = nullptr;
    } else {
        handle_ = handle;
    }
    open_ = ok();
    return ok();
}

bool UUFile::close() {
    // The handle is given up even when closing fails. An error left by an earlier read or write
    // also makes the result false.
    if (open_ && !CloseHandle(handle_))
        setError(static_cast<int32_t>(GetLastError()));
    open_ = false;
    handle_ = nullptr;
    return ok();
}

bool UUFile::truncate() {
    if (!ok())
        return false;
    // The file ends at the current position, so the caller seeks to the wanted length first.
    if (!SetEndOfFile(handle_))
        setError(static_cast<int32_t>(GetLastError()));
    return ok();
}

bool UUFile::flush() {
    if (!ok())
        return false;
    if (!FlushFileBuffers(handle_))
        setError(static_cast<int32_t>(GetLastError()));
    return ok();
}

bool UUFile::read(void* buffer, uint32_t n) {
    if (!ok())
        return false;
    DWORD done = 0;
    // A failed call keeps the system's error; a short read that succeeded is the end of
    // the file.
    if (!ReadFile(handle_, buffer, n, &done, nullptr))
        setError(static_cast<int32_t>(GetLastError()));
    else if (done < n)
        setError(UU_ERROR_SHORT_READ);
    return ok();
}

bool UUFile::write(const void* buffer, uint32_t n) {
    if (!ok())
        return false;
    DWORD done = 0;
    if (!WriteFile(handle_, buffer, n, &done, nullptr))
        setError(static_cast<int32_t>(GetLastError()));
    else if (done < n)
        setError(UU_ERROR_SHORT_WRITE);
    return ok();
}

bool UUFile::seek(int32_t offset, int32_t origin, int32_t* position) {
    // Set before any test, so that every failure leaves -1 in the position.
    if (position)
        *position = -1;
    if (!ok())
        return false;
    DWORD result = SetFilePointer(handle_, offset, nullptr, static_cast<DWORD>(origin));
    if (result == INVALID_SET_FILE_POINTER)
        setError(static_cast<int32_t>(GetLastError()));
    if (ok() && position)
        *position = static_cast<int32_t>(result);
    return ok();
}
