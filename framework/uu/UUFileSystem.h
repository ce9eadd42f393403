// Building, splitting and resolving folder paths, testing files and folders and listing
// a folder's entries. Every operation reports failure by its result and leaves its
// outputs cleared (empty path, empty name, size -1); names are buffers of UU_PATH_SIZE
// bytes. Any thread; owns nothing.
#pragma once

#include "framework/uu/UUPath.h"

#include <cstdint>

// What a folder listing hands to its processor.
struct UUDirectoryEntry {
    char name[260];
    uint8_t isFile; // 1 file, 0 folder
    uint8_t unused;
    int32_t size;     // low 32 bits of the size; -1 for a folder
    uint32_t dosTime; // DOS date in the high 16 bits, DOS time in the low; 0 for a folder
};

class UUDirectoryEntryProcessor {
  public:
    // Returns false to stop the listing.
    virtual bool processEntry(const UUDirectoryEntry& entry) = 0;

  protected:
    ~UUDirectoryEntryProcessor() = default;
};

// folder + name when the folder exists and the result fits; else empty and false.
bool UUMakeFullPath(char* destination, const UUPath& folder, const char* name);
bool UUFolderExists(const UUPath& path);
// The folder exists and is the root itself.
bool UUIsRoot(const UUPath& path);
// Takes the last component of a path text off into name; the text keeps its parent
// with the final "/". False (name empty) for a text without root or only the root.
bool UUSplitLastComponent(char* text, char* name);
// The last component and the folder above it; for the root, the name is the root's text
// and the parent is empty. False when the folder does not exist.
bool UUSplitPath(const UUPath& path, char* name, UUPath& parent);
// folder + relative text as a folder; true and stored only when that folder exists.
bool UUJoinPath(const UUPath& folder, const char* relative, UUPath& out);
// An absolute text as an existing folder and, unless the text names that folder, a name.
bool UUResolveAbsolute(const char* text, UUPath& folder, char* name);
// A text as folder and name; texts starting with ":" or "." are relative to base:
// ":a:b::c" (an empty component goes up one folder) or "./a/../c" ("\" may stand for "/").
bool UUResolvePath(const char* text, const UUPath& base, UUPath& folder, char* name);

// The running program's folder and file name.
bool UUGetProgramPath(UUPath& folder, char* name);
bool UUGetProgramFolder(UUPath& folder);
bool UUGetCurrentFolder(UUPath& folder);

// True for folders too.
bool UUFileExists(const UUPath& folder, const char* name);
bool UUGetFileSize(const UUPath& folder, const char* name, int64_t& size);
// A file that does not exist counts as deleted.
bool UUDeleteFile(const UUPath& folder, const char* name);
// Writes the bytes as the whole file in one step (the platform's SafeSave): a crash or a
// full disk leaves the file as it was, and nothing planted beside it is written through.
// A file that is a link is written through it; the file keeps its permissions, and a new
// one is private to the user. False, and the file as it was, when it cannot be saved.
bool UUSaveWholeFile(const UUPath& folder, const char* name, const void* bytes, uint32_t size);
// Whether UUSaveWholeFile may replace the file: it is missing, or a regular file with write
// permission. False otherwise (ERROR_DIRECTORY_NOT_SUPPORTED for a folder).
bool UUCanSaveFile(const UUPath& folder, const char* name);
// The system error number of this thread's last file-system call that failed.
uint32_t UULastFileError();

// Hands every entry but "." and ".." to the processor, in name order ignoring case;
// false when the folder does not exist or the processor stopped the listing.
bool UUEnumerateFolder(const UUPath& folder, UUDirectoryEntryProcessor& processor);
