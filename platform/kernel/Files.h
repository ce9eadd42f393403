// Files, file attributes and folder searches under the Windows names and
// values the framework uses, implemented with POSIX calls. Paths are Linux
// paths. When a path does not exist as given, each of its components is looked
// up again without regard to (ASCII) case within its folder, so names written
// in any case find the files of a disc or a game-pack folder. Sharing modes are
// accepted and ignored. Any thread may call these; a handle belongs to one
// thread at a time.
#pragma once

#include "platform/kernel/WinTypes.h"

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

struct OVERLAPPED;

// 100-nanosecond units since 1 January 1601, UTC.
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    char cFileName[260];
    char cAlternateFileName[14];
};

// Opening a folder fails with ERROR_ACCESS_DENIED. CREATE_ALWAYS and
// OPEN_ALWAYS on an existing file succeed with ERROR_ALREADY_EXISTS as the
// last error; a missing folder gives ERROR_PATH_NOT_FOUND, a missing file in
// an existing folder ERROR_FILE_NOT_FOUND.
HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD sharing, LPSECURITY_ATTRIBUTES security,
                   DWORD creation, DWORD attributes, HANDLE templateFile);
// Reads until count bytes or the end of the file; reaching the end early is
// success with fewer bytes read.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, OVERLAPPED* overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, OVERLAPPED* overlapped);
// With no high word the distance is a signed 32-bit offset. Moving before the
// start fails with ERROR_NEGATIVE_SEEK and leaves the position.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
// Cuts or extends the file to the current position.
BOOL SetEndOfFile(HANDLE file);
// Writes what the file holds through to the disk.
BOOL FlushFileBuffers(HANDLE file);

DWORD GetFileAttributesA(LPCSTR path);
BOOL DeleteFileA(LPCSTR path);

// The running program's own path (HINSTANCE is ignored: there is one module).
// A buffer too small gets the text cut, the size as result and
// ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameA(HINSTANCE module, LPSTR buffer, DWORD size);
// The length of the text, or the size needed (with its terminator) when the
// buffer is too small.
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);

// DOS date (year - 1980, month, day) and time (hours, minutes, seconds / 2) of
// a file time; FALSE outside the years 1980 to 2107.
BOOL FileTimeToDosDateTime(const FILETIME* time, WORD* dosDate, WORD* dosTime);

// Folder searches. The pattern is a folder path, "/", and a name that may hold
// "*" and "?"; "*.*" matches every name. Matching ignores case. Entries come
// sorted by name without regard to case, "." and ".." included, so an empty
// folder still finds something.
HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* found);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* found);
BOOL FindClose(HANDLE search);
