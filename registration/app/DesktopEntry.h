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

// Writes the "[Desktop Entry]" group with the keys and values (already
// escaped) to a hidden file beside the entry, then renames it over the
// entry. False when the entry could not be written; the folder must exist.
bool WriteDesktopEntry(const std::string& path,
                       const std::vector<std::pair<std::string, std::string>>& values);
