/*
 * Folder searches in the Windows manner. Starting a search splits the pattern into folder and
 * name, resolves the folder ignoring case, and collects all matching entries, sorted, into a
 * kernel object behind a handle. Later calls only step through that list, so files added or
 * removed meanwhile do not change which names come back. The caller ends the search by closing the
 * handle.
 */
#include "platform/kernel/CaseInsensitivePath.h"
#include "platform/kernel/FindData.h"
#include "platform/kernel/HandleTable.h"

#include <algorithm>
#include <dirent.h>
#include <fnmatch.h>
#include <strings.h>
#include <vector>

namespace {

struct FoundEntry {
    std::string name;
    struct stat info;
};

// The entries of one search, listed and sorted when it starts.
class FolderSearch : public KernelObject {
  public:
    explicit FolderSearch(std::vector<FoundEntry> entries, std::string folder)
        : entries_(std::move(entries)), folder_(std::move(folder)) {}

    bool next(WIN32_FIND_DATAA* found) {
        if (position_ >= entries_.size())
            return false;
        const FoundEntry& entry = entries_[position_++];
        // The entry's status is the one read when the search began. The folder ends in a slash, so
        // joining the two gives the full path.
        fillFindData(entry.name, entry.info, folder_ + entry.name, found);
        return true;
    }

  private:
    std::vector<FoundEntry> entries_;
    std::string folder_;
    std::size_t position_ = 0;
};

bool matches(const std::string& pattern, const char* name) {
    // Taken literally, "*.*" would need a dot in the name and miss one such as "README".
    if (pattern == "*.*" || pattern == "*")
        return true;
    return fnmatch(pattern.c_str(), name, FNM_CASEFOLD) == 0;
}

bool byNameIgnoringCase(const FoundEntry& a, const FoundEntry& b) {
    int order = strcasecmp(a.name.c_str(), b.name.c_str());
    // Names that differ only in case, such as "A.txt" and "a.txt", are ordered by their bytes, so
    // the order does not depend on how the folder was read.
    return order != 0 ? order < 0 : a.name < b.name;
}

std::vector<FoundEntry> listMatching(const std::string& folder, const std::string& pattern) {
    std::vector<FoundEntry> entries;
    DIR* dir = opendir(folder.c_str());
    // A folder that cannot be opened looks like one without matches, which the caller reports as a
    // missing file.
    if (!dir)
        return entries;
    while (dirent* entry = readdir(dir)) {
        FoundEntry found{entry->d_name, {}};
        // Entries that cannot be examined (a dangling link) are left out.
        if (matches(pattern, entry->d_name) &&
            fstatat(dirfd(dir), entry->d_name, &found.info, 0) == 0)
            entries.push_back(std::move(found));
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(), byNameIgnoringCase);
    return entries;
}

bool hasWildcards(const std::string& name) {
    return name.find_first_of("*?") != std::string::npos;
}

} // namespace

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* found) {
    std::string text = pattern ? pattern : "";
    std::size_t slash = text.rfind('/');
    std::string folder = slash == std::string::npos ? "." : text.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? text : text.substr(slash + 1);

    CaseInsensitivePath::Result where = CaseInsensitivePath::resolve(folder);
    struct stat info;
    if (where.outcome != CaseInsensitivePath::Outcome::Found ||
        stat(where.path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::string base = where.path.ends_with("/") ? where.path : where.path + "/";

    std::vector<FoundEntry> entries;
    if (hasWildcards(name)) {
        entries = listMatching(base, name);
    } else if (!name.empty()) {
        // A plain name finds that one entry, ignoring case.
        CaseInsensitivePath::Result exact = CaseInsensitivePath::resolve(base + name);
        FoundEntry entry{name, {}};
        if (exact.outcome == CaseInsensitivePath::Outcome::Found &&
            stat(exact.path.c_str(), &entry.info) == 0) {
            // The name is taken from the resolved path, so the record shows the entry's own
            // spelling and not the caller's.
            entry.name = exact.path.substr(exact.path.rfind('/') + 1);
            entries.push_back(std::move(entry));
        }
    }
    if (entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto search = std::make_shared<FolderSearch>(std::move(entries), base);
    // The list is not empty here, so this fills the caller's record with the first entry, and
    // FindNextFileA goes on with the second.
    search->next(found);
    SetLastError(ERROR_SUCCESS);
    return HandleTable::instance().add(search);
}

BOOL FindNextFileA(HANDLE handle, WIN32_FIND_DATAA* found) {
    auto search = HandleTable::instance().findAs<FolderSearch>(handle);
    if (!search) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!search->next(found)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

BOOL FindClose(HANDLE handle) {
    // Checking the kind of object first keeps this call from closing a file or an event whose
    // handle was passed instead.
    if (!HandleTable::instance().findAs<FolderSearch>(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return CloseHandle(handle);
}
