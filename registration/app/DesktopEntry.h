// Desktop entries of the freedesktop Desktop Entry format, as the wizard
// writes them for its reminder and its bookmarks: values escaped as the
// format asks, and each entry written whole under its final name. Any thread.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A string value (UTF-8): backslashes, line ends and tabs escaped, a leading
// blank as \s; other control characters are dropped.
std::string DesktopEntryValue(std::string_view text);

// Saves the "[Desktop Entry]" group with the keys and values (already
// escaped) as the whole entry in one step, through its links
// (SaveWholeThrough; a new entry is 0644).
// False when the entry could not be saved; the folder must exist.
bool WriteDesktopEntry(const std::string& path,
                       const std::vector<std::pair<std::string, std::string>>& values);
