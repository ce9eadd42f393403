/*
 * Judges folders and files by their owner, kind and mode bits, reading them afresh from the file
 * system at each call.
 */
#include "platform/kernel/FolderRules.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

FolderFault FolderRuleBroken(const std::string& folder, FolderRule rule) {
    const bool private_ = rule == FolderRule::Private;
    struct stat info {};
    // Only lstat shows a link as a link. The private rule needs that to refuse one; for the other
    // rule stat follows it and the folder at its end is judged.
    if ((private_ ? lstat(folder.c_str(), &info) : stat(folder.c_str(), &info)) != 0)
        return {FolderFault::NotOwnFolder, std::strerror(errno)};
    if (S_ISLNK(info.st_mode))
        return {FolderFault::NotOwnFolder, "it is a symbolic link"};
    if (!S_ISDIR(info.st_mode))
        return {FolderFault::NotOwnFolder, "it is not a folder"};
    if (info.st_uid != geteuid())
        return {FolderFault::AnotherUsers, ANOTHER_USERS_REASON};
    // The private rule counts any right of group or others, the other only writing: mode 0755
    // breaks the first and keeps the second.
    const mode_t others = info.st_mode & (private_ ? 0077 : 0022);
    if (others == 0)
        return {};
    char reason[64];
    std::snprintf(reason, sizeof reason, "other users may %s it (mode %04o)",
                  private_ ? "use" : "write in", static_cast<unsigned>(info.st_mode & 07777));
    return {FolderFault::OthersMay, reason};
}

bool OwnedByUserOrRoot(uid_t owner) {
    return owner == geteuid() || owner == 0;
}

bool ForeignEntry(const std::string& path) {
    struct stat info {};
    // An entry that cannot be examined also gives false.
    return lstat(path.c_str(), &info) == 0 && !OwnedByUserOrRoot(info.st_uid);
}

bool OwnedFileOrFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) &&
           OwnedByUserOrRoot(info.st_uid);
}
