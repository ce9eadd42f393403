/*
 * Turns a site's title and address into a link file in the user's desktop folder. AddBookmark
 * converts the title to UTF-8, derives the file name from it, finds the folder and hands the
 * fields to WriteDesktopEntry. The folder comes from the first of three sources that gives one:
 * the setting, the xdg-user-dir program, the home folder. Nothing here throws for a missing folder
 * or an unusable title; the result is then 0.
 */
#include "registration/posting/Bookmarks.h"

#include "platform/dialog/Mbcs.h"
#include "platform/kernel/UserFolders.h"
#include "platform/kernel/WebPages.h"
#include "registration/app/DesktopEntry.h"
#include "registration/posting/CRegPoster.h"
#include "registration/posting/ProgramOutput.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// In bytes, without the ending: with ".desktop" a name reaches 208 bytes at most, within the 255
// that common Linux file systems allow.
constexpr std::size_t longestName = 200;

// The address with blanks, control characters and bytes past ASCII written
// as %XX, as a desktop entry's string value must be ASCII.
std::string asciiAddress(std::string_view address) {
    static const char hex[] = "0123456789ABCDEF";
    std::string ascii;
    for (char c : address) {
        auto byte = static_cast<unsigned char>(c);
        // A '%' is copied as it is, so an address that is already escaped is not escaped twice.
        // Byte 0xE9 gives "%E9": 0xE9 >> 4 is 14, the digit 'E', and the low half is 9.
        if (byte <= 0x20 || byte >= 0x7f) {
            ascii += '%';
            ascii += hex[byte >> 4];
            ascii += hex[byte & 0xF];
        } else {
            ascii += c;
        }
    }
    return ascii;
}

} // namespace

std::string DesktopFolder() {
    if (std::string setting = PosterFolderSetting("DesktopFolder"); !setting.empty())
        return setting;
    // Asked on the user-interface thread, where nothing cancels it.
    if (auto named = ProgramOutput({"xdg-user-dir", "DESKTOP"}, "", 4096, 5, nullptr)) {
        std::string folder = named->substr(0, named->find('\n'));
        // Only an absolute path is taken; other output falls through to the home folder.
        if (!folder.empty() && folder.front() == '/')
            return folder;
    }
    std::string home = HomeFolder();
    return !home.empty() && home.front() == '/' ? home + "/Desktop" : std::string();
}

std::string BookmarkFileName(std::string_view title) {
    std::string name;
    for (char c : title) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '/')
            name += '-';
        else if (byte < 0x20 || byte == 0x7f)
            name += ' ';
        else
            name += c;
    }
    // A title of only points and blanks finds npos here, which erases the whole name.
    name.erase(0, name.find_first_not_of(". "));
    if (name.size() > longestName) {
        std::size_t cut = longestName;
        // Not inside a UTF-8 character: back to its first byte.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    name.erase(name.find_last_not_of(' ') + 1);
    return name.empty() ? name : name + ".desktop";
}

int AddBookmark(const char* title, const char* address) {
    if (title == nullptr || !IsWebAddress(address))
        return 0;
    std::string name = Mbcs::toUtf8(title);
    std::string file = BookmarkFileName(name);
    fs::path folder = DesktopFolder();
    std::error_code error;
    // With the error code passed in, a folder that is missing or unreadable makes this false
    // instead of throwing.
    if (file.empty() || folder.empty() || !fs::is_directory(folder, error))
        return 0;
    return WriteDesktopEntry((folder / file).string(),
                             {{"Version", "1.0"},
                              {"Type", "Link"},
                              {"Name", DesktopEntryValue(name)},
                              {"URL", DesktopEntryValue(asciiAddress(address))},
                              {"Icon", "text-html"}})
               ? 1
               : 0;
}
