// Saving a file whole, so that neither a crash, nor a full disk, nor a file
// someone planted beside it can leave it half written or send its bytes
// elsewhere. The bytes go to a temporary file of this save's own beside the
// file (made exclusively, never through a link, and locked while the save
// holds it), which then replaces the file in one step. Saved through its
// links (SaveWholeThrough), a file that is a symbolic link is written through
// it: the file at the end of the link is replaced in its own folder, and the
// link stays (unless another user could have planted it: see SaveTarget).
// The replaced file keeps its permission bits; a new one gets the mode given.
// A folder, a file that is not a regular one or one without write permission
// is refused and left as it is. What a save that never ended (a crash) left
// beside the file is removed by the next save of that file. Any thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// The file a path names for saving: the end of its chain of symbolic links
// (which need not exist yet), or the path itself; 0 or the errno that
// stopped it. A link that another user owns in a folder others may write in
// is not followed (EACCES).
int SaveTarget(const std::string& path, std::string& file);

// 0 when the file (the end of its links) may be replaced: it is missing, or it
// is a regular file with write permission (one with no write bit at all binds
// root too), in a folder that may be written. Else EISDIR for a folder,
// ERRNO_NOT_REGULAR_FILE for a pipe or a device, EACCES for a file without a
// write bit, or the errno of why the file or its folder may not be written
// (EACCES, EROFS on a read-only file system, EPERM for an immutable one).
int CheckReplaceable(const std::string& file);

// Replaces the file with the bytes: a symbolic link at its name is itself
// replaced, so a save through links gives it SaveTarget's file. beforeReplace
// runs once the bytes are on the disk, before they replace the file (tests
// stop there). 0, or the errno that stopped it with the file left as it was.
int SaveWhole(const std::string& file, std::string_view bytes, unsigned newMode,
              const std::function<void()>& beforeReplace = {});

// Saves through the path's links: SaveTarget, then SaveWhole.
int SaveWholeThrough(const std::string& path, std::string_view bytes, unsigned newMode);

// Writes a file that does not exist yet (nothing at its name, not even a
// link) with the bytes, through to the disk; 0, EEXIST when something is at
// its name, or the errno that stopped it (nothing is then left at its name).
int WriteNewFile(const std::string& path, std::string_view bytes, unsigned mode);
