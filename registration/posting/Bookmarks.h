// Bookmarks of the offered web sites, the way a Linux desktop keeps them: a
// link entry (a freedesktop Type=Link desktop entry) named by the site's
// title in the user's desktop folder. Titles come in the wizard's code
// page. User-interface thread.
#pragma once

#include <string>
#include <string_view>

// The DesktopFolder setting (HKLM "Software\Korvath\Product
// Registration\Posting"), else what "xdg-user-dir DESKTOP" names, else
// $HOME/Desktop.
std::string DesktopFolder();

// The entry's file name for a title (UTF-8): slashes become hyphens, control
// characters blanks, leading points and blanks and trailing blanks go, at
// most 200 bytes are kept (whole characters), ".desktop" is added. Empty
// when nothing is left of the title.
std::string BookmarkFileName(std::string_view title);

// 1 when the link entry was written into the desktop folder, which must
// exist; 0 for an address that is not http or https, or a title that names
// no file.
int AddBookmark(const char* title, const char* address);
