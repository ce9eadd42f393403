// The rules a folder of the user's own files keeps, so that no other user can
// plant, replace or redirect what the programs keep there. Any thread.
#pragma once

#include <string>
#include <sys/types.h>

enum class FolderRule {
    // The user's own, and nobody else may write in it (reached through a link
    // or not): the data folder, the settings folder, a lock folder given.
    Own,
    // The user's alone, not a link, and closed to everyone else: the
    // session's lock folder.
    Private,
};

// How a folder breaks its rule, and the reason in words: "other users may
// write in it (mode 0777)" ("use" for the private rule), "it belongs to
// another user", "it is a symbolic link", "it is not a folder", or the
// system's reason why it cannot be looked at.
struct FolderFault {
    enum Kind { None, OthersMay, AnotherUsers, NotOwnFolder };
    Kind kind = None;
    std::string reason;
};
FolderFault FolderRuleBroken(const std::string& folder, FolderRule rule);

// Whether one whom the user may trust owns a file: the user, or root.
bool OwnedByUserOrRoot(uid_t owner);

// Whether the entry at the path (a link itself, not what it names) belongs to
// another user than the user and root; false when nothing is there.
bool ForeignEntry(const std::string& path);
// Whether a regular file or a folder is at the path (the end of its links), and
// the user or root owns it.
bool OwnedFileOrFolder(const std::string& path);

// What ForeignEntry and FolderFault::AnotherUsers say.
inline constexpr const char* ANOTHER_USERS_REASON = "it belongs to another user";
