/*
 * Keeps one last-error code per thread and translates errors in two steps: an errno value becomes
 * a Windows code, and that code becomes an English sentence. WinErrorFromErrno only returns its
 * result, so a caller that wants GetLastError to show it must pass it to SetLastError.
 * FormatMessageA draws its text from messageOf and stores a last error of its own when it fails.
 */
#include "platform/kernel/WinTypes.h"

#include <cerrno>
#include <cstring>

namespace {
// One copy per thread, so a failure on one thread cannot overwrite the code another is about to
// read.
thread_local DWORD lastError = ERROR_SUCCESS;
}

DWORD GetLastError() {
    return lastError;
}

void SetLastError(DWORD error) {
    lastError = error;
}

// Several errno values may share a code, so the translation cannot be reversed.
DWORD WinErrorFromErrno(int error) {
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case EPERM:
        return ERROR_NOT_PERMITTED;
    case ERRNO_NOT_REGULAR_FILE:
        return ERROR_NOT_REGULAR_FILE;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    // On Linux EAGAIN has the same number, so it lands here too; a case of its own would be a
    // duplicate label and would not compile.
    case EWOULDBLOCK:
        return ERROR_SHARING_VIOLATION;
    case ENOTSUP:
        return ERROR_NOT_SUPPORTED;
    case EFBIG:
        return ERROR_FILE_TOO_LARGE;
    case ECANCELED:
        return ERROR_OPERATION_ABORTED;
    // An errno value without a case still comes out as a failure, not as ERROR_SUCCESS.
    default:
        return ERROR_GEN_FAILURE;
    }
}

const char* ErrnoText(int error) {
    // The program's own value is tested first, as strerror has no text for it.
    return error == ERRNO_NOT_REGULAR_FILE ? "Not a regular file" : std::strerror(error);
}

namespace {
// Gives string literals, which the caller must not free, or null for a code without a text. A code
// newly returned by WinErrorFromErrno needs a case here too, or FormatMessageA fails on it.
const char* messageOf(DWORD error) {
    switch (error) {
    case ERROR_SUCCESS:
        return "No error.";
    case ERROR_FILE_NOT_FOUND:
        return "The file does not exist.";
    case ERROR_PATH_NOT_FOUND:
        return "The folder does not exist.";
    case ERROR_TOO_MANY_OPEN_FILES:
        return "Too many files are open.";
    case ERROR_ACCESS_DENIED:
        return "Permission denied.";
    case ERROR_INVALID_HANDLE:
        return "The handle is not open.";
    case ERROR_NOT_ENOUGH_MEMORY:
        return "Out of memory.";
    case ERROR_BAD_FORMAT:
        return "The data is not in the expected format.";
    case ERROR_NO_MORE_FILES:
        return "No more files.";
    case ERROR_WRITE_PROTECT:
        return "Read-only file system.";
    case ERROR_WRITE_FAULT:
        return "The device could not be written.";
    case ERROR_READ_FAULT:
        return "The device could not be read.";
    case ERROR_GEN_FAILURE:
        return "Input/output error.";
    case ERROR_SHARING_VIOLATION:
        return "The file is locked by another process.";
    case ERROR_HANDLE_EOF:
        return "End of file.";
    case ERROR_NOT_SUPPORTED:
        return "Not supported.";
    case ERROR_FILE_EXISTS:
        return "The file already exists.";
    case ERROR_INVALID_PARAMETER:
        return "Invalid argument.";
    case ERROR_DISK_FULL:
        return "The disk is full.";
    case ERROR_INSUFFICIENT_BUFFER:
        return "The buffer is too small.";
    case ERROR_INVALID_NAME:
        return "The name is not valid.";
    case ERROR_NEGATIVE_SEEK:
        return "Cannot move before the start of the file.";
    case ERROR_DIR_NOT_EMPTY:
        return "The folder is not empty.";
    case ERROR_ALREADY_EXISTS:
        return "It already exists.";
    case ERROR_FILENAME_EXCED_RANGE:
        return "The name is too long.";
    case ERROR_FILE_TOO_LARGE:
        return "The file is too large.";
    case ERROR_MORE_DATA:
        return "More data is available.";
    case ERROR_DIRECTORY:
        return "Not a folder.";
    case ERROR_DIRECTORY_NOT_SUPPORTED:
        return "It is a folder, not a file.";
    case ERROR_OPERATION_ABORTED:
        return "The operation was cancelled.";
    case ERROR_NOT_REGULAR_FILE:
        return "It is not a regular file.";
    case ERROR_NOT_PERMITTED:
        return "Operation not permitted.";
    default:
        return nullptr;
    }
}
} // namespace

DWORD FormatMessageA(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPSTR buffer, DWORD size,
                     void*) {
    // Without the system flag no text is looked up, and the call fails as for an unknown code.
    const char* message = (flags & FORMAT_MESSAGE_FROM_SYSTEM) ? messageOf(messageId) : nullptr;
    if (!message || !buffer || size == 0) {
        SetLastError(message ? ERROR_INSUFFICIENT_BUFFER : ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::size_t length = std::strlen(message);
    // The terminator must fit as well: "No error." has 9 characters, so size 10 succeeds and
    // returns 9, while size 9 fails and leaves the buffer untouched.
    if (length + 1 > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, message, length + 1);
    return static_cast<DWORD>(length);
}
