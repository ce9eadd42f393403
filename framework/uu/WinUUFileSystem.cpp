/*
 * Joins folders and names into full paths and asks the system about them: whether they exist,
 * their size, their entries, and deleting or saving them. Paths are built in local buffers of
 * UU_PATH_SIZE, and one that does not fit fails instead of naming something else. The save
 * functions turn errno values into the thread's last error, which UULastFileError then returns.
 */
#include "framework/uu/UUFileSystem.h"
#include "framework/uu/UUStrings.h"

#include "platform/kernel/Files.h"
#include "platform/kernel/SafeSave.h"

#include <cerrno>
#include <cstring>

namespace {

// The folder's search pattern for every entry.
bool allEntriesPattern(const UUPath& folder, char* pattern) {
    return folder.isSet() && UUCopyString(folder.text(), pattern, UU_PATH_SIZE) &&
           UUAppendString("*.*", pattern, UU_PATH_SIZE);
}

// folder + name without testing the folder; false when it does not fit.
bool joinedPath(const UUPath& folder, const char* name, char* path) {
    return folder.isSet() && name && name[0] && UUCopyString(folder.text(), path, UU_PATH_SIZE) &&
           UUAppendString(name, path, UU_PATH_SIZE);
}

// True for 0; otherwise false with the error as this thread's last one.
bool savedOrFailed(int error) {
    // EISDIR gets a code of its own; the other errors go through the general mapping.
    if (error != 0)
        SetLastError(error == EISDIR ? ERROR_DIRECTORY_NOT_SUPPORTED : WinErrorFromErrno(error));
    return error == 0;
}

bool isDotEntry(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

} // namespace

bool UUFolderExists(const UUPath& path) {
    char pattern[UU_PATH_SIZE];
    if (!allEntriesPattern(path, pattern))
        return false;
    WIN32_FIND_DATAA found;
    // An empty folder still matches, through its "." and ".." entries.
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return true;
}

bool UUGetProgramPath(UUPath& folder, char* name) {
    folder.clear();
    name[0] = 0;
    char path[UU_PATH_SIZE];
    DWORD length = GetModuleFileNameA(nullptr, path, UU_PATH_SIZE);
    // A path that was cut gives a length equal to the buffer size, so that counts as a failure
    // too.
    if (length == 0 || length >= static_cast<DWORD>(UU_PATH_SIZE))
        return false;
    // The name may already be filled when setting the folder fails, so it is emptied again.
    if (!UUSplitLastComponent(path, name) || folder.set(path) < 0) {
        name[0] = 0;
        return false;
    }
    return true;
}

bool UUGetCurrentFolder(UUPath& folder) {
    char path[UU_PATH_SIZE];
    DWORD length = GetCurrentDirectoryA(UU_PATH_SIZE, path);
    // For a buffer that is too small the system returns the size it needs, which is above
    // UU_PATH_SIZE, and the path is not usable.
    if (length == 0 || length >= static_cast<DWORD>(UU_PATH_SIZE) || folder.set(path) < 0) {
        folder.clear();
        return false;
    }
    return true;
}

bool UUFileExists(const UUPath& folder, const char* name) {
    char path[UU_PATH_SIZE];
    // Any attributes will do, so a folder of that name counts as existing too.
    return joinedPath(folder, name, path) && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

bool UUGetFileSize(const UUPath& folder, const char* name, int64_t& size) {
    size = -1;
    char path[UU_PATH_SIZE];
    // The search below accepts wildcards; asking for the attributes first turns away a name such
    // as *.dat, which would give some other file's size.
    if (!joinedPath(folder, name, path) || GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
        return false;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(path, &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    // The high half is widened before the shift, or its bits would be lost: high 1 and low 5 give
    // 4294967301.
    size = static_cast<int64_t>(uint64_t{found.nFileSizeHigh} << 32 | found.nFileSizeLow);
    return true;
}

bool UUDeleteFile(const UUPath& folder, const char* name) {
    char path[UU_PATH_SIZE];
    if (!joinedPath(folder, name, path))
        return false;
    // A file that is already missing counts as deleted; a missing folder is a different error and
    // fails.
    return DeleteFileA(path) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

bool UUSaveWholeFile(const UUPath& folder, const char* name, const void* bytes, uint32_t size) {
    char path[UU_PATH_SIZE];
    if (!joinedPath(folder, name, path))
        return savedOrFailed(EINVAL);
    return savedOrFailed(
        SaveWholeThrough(path, std::string_view(static_cast<const char*>(bytes), size), 0600));
}

bool UUCanSaveFile(const UUPath& folder, const char* name) {
    char path[UU_PATH_SIZE];
    std::string file;
    if (!joinedPath(folder, name, path))
        return savedOrFailed(EINVAL);
    // The second check works on the file that SaveTarget fills in, so it runs only after
    // SaveTarget returned 0.
    int error = SaveTarget(path, file);
    return savedOrFailed(error != 0 ? error : CheckReplaceable(file));
}

// Read it straight after the failed call and on the same thread, since a later system call may
// replace it.
uint32_t UULastFileError() {
    return GetLastError();
}

bool UUEnumerateFolder(const UUPath& folder, UUDirectoryEntryProcessor& processor) {
    char pattern[UU_PATH_SIZE];
    if (!allEntriesPattern(folder, pattern))
        return false;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    bool completed = true;
    do {
        // In a do-while loop, continue goes on to the condition, so the next entry is still
        // fetched.
        if (isDotEntry(found.cFileName))
            continue;
        UUDirectoryEntry entry{};
        UUCopyString(found.cFileName, entry.name, sizeof entry.name);
        bool isFile = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
        entry.isFile = isFile ? 1 : 0;
        // A folder keeps the size -1 and gets no time.
        entry.size = -1;
        if (isFile) {
            entry.size = static_cast<int32_t>(found.nFileSizeLow);
            // With the date in the high half, a later time is also the larger number.
            WORD date = 0, time = 0;
            if (FileTimeToDosDateTime(&found.ftLastWriteTime, &date, &time))
                entry.dosTime = (static_cast<uint32_t>(date) << 16) | time;
        }
        // A stop by the processor returns false, just like a folder that could not be searched.
        if (!processor.processEntry(entry)) {
            completed = false;
            break;
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return completed;
}
