/*
 * Copies the game from a source folder to a target folder and records the result in the install
 * key. install() runs its steps in a fixed order and stops at the first that returns false, with
 * the reason left in failure_. makeTarget replaces target_ by its resolved form, which the
 * listing, the copying and the key then use. The key comes last, so a failure while copying leaves
 * it untouched.
 */
#include "launcher/setup/Installation.h"

#include "launcher/InstallKey.h"
#include "platform/kernel/Registry.h"
#include "platform/kernel/UserFolders.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

const char* const gameProgram = "zentrivo";
// The launcher and the installer stay where they are.
const char* const ownPrograms[] = {"launcher", "setup"};
// The launcher reads the folder, with its final "/", into 255 bytes and a terminator.
constexpr std::size_t longestFolder = 255;

// Changes only A to Z, whatever the locale; other bytes, such as those of UTF-8 letters, stay as
// they are.
std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c);
    });
    return text;
}

// Compares the whole name: "Setup" is the installer's own, "setup.txt" is not and gets copied.
bool isOwnProgram(const fs::path& entry) {
    std::string name = lowerCase(entry.filename().string());
    return std::any_of(std::begin(ownPrograms), std::end(ownPrograms),
                       [&](const char* own) { return name == own; });
}

// Follows links, and one execute bit of owner, group or others is enough. A path whose status
// cannot be read counts as no program file.
bool isProgramFile(const fs::path& path) {
    std::error_code error;
    fs::file_status status = fs::status(path, error);
    constexpr fs::perms anyExecute =
        fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    return fs::is_regular_file(status) && (status.permissions() & anyExecute) != fs::perms::none;
}

// The stored size includes the terminator, so "1.0" takes 4 bytes.
LONG setText(HKEY key, const char* name, const std::string& text) {
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1));
}

} // namespace

Installation::Installation(fs::path source, fs::path target) : target_(std::move(target)) {
    // Without links, so that it compares with the resolved installation folder.
    std::error_code error;
    source_ = fs::weakly_canonical(source, error);
    // weakly_canonical returns an empty path on an error, so the folder is then kept as given.
    if (error)
        source_ = std::move(source);
}

bool Installation::install(const Progress& progress) {
    std::vector<Entry> entries;
    std::uintmax_t total = 0;
    // makeTarget must precede listEntries, which builds each destination from the resolved
    // target_; copyEntries needs the complete total for its first report.
    return checkGame() && makeTarget() && listEntries(entries, total) &&
           copyEntries(entries, total, progress) && writeKey();
}

// Returns false so that a step can record its reason and end in one statement.
bool Installation::fail(std::string reason) {
    failure_ = std::move(reason);
    return false;
}

bool Installation::checkGame() {
    // The game's program file, found without regard to case.
    std::error_code error;
    // If the folder cannot be opened the loop has no entries, and the message below is given for
    // that too.
    for (const fs::directory_entry& entry : fs::directory_iterator(source_, error))
        if (lowerCase(entry.path().filename().string()) == gameProgram &&
            isProgramFile(entry.path()))
            return true;
    return fail("the game's program file " + std::string(gameProgram) + " is not in " +
                source_.string());
}

bool Installation::makeTarget() {
    std::error_code error;
    // The target need not exist yet: weakly_canonical resolves the part that does and appends the
    // rest.
    fs::path resolved = fs::weakly_canonical(fs::absolute(target_, error), error);
    if (error)
        return fail("cannot make the folder " + target_.string() + ": " + error.message());
    if (resolved == source_)
        return fail("the game cannot be installed into the folder it is installed from");
    // The 1 is for the final "/" that writeKey adds: a path of 254 bytes just fits, one of 255 is
    // refused.
    if (resolved.string().size() + 1 > longestFolder)
        return fail("the path of " + resolved.string() + " is too long");
    // An existing folder is no error, so installing again into the same place gets past this step.
    fs::create_directories(resolved, error);
    if (error)
        return fail("cannot make the folder " + target_.string() + ": " + error.message());
    target_ = resolved;
    return true;
}

bool Installation::listEntries(std::vector<Entry>& entries, std::uintmax_t& total) {
    std::error_code error;
    // Only regular files have a size here; folders, links and files whose size cannot be read
    // count as 0.
    auto add = [&](const fs::path& from, const fs::path& to) {
        std::error_code unsized;
        std::uintmax_t size = fs::is_regular_file(fs::symlink_status(from, unsized))
                                  ? fs::file_size(from, unsized)
                                  : 0;
        entries.push_back({from, to, unsized ? 0 : size});
        total += entries.back().size;
    };
    // Only top-level entries are filtered; inside a folder, hidden files are copied too. A target
    // directly within the source already exists by now, as makeTarget created it, and the last
    // test keeps it from being copied into itself.
    for (const fs::directory_entry& entry : fs::directory_iterator(source_, error)) {
        // Hidden entries are left out, as a shell's "*" leaves them out.
        if (isOwnProgram(entry.path()) || entry.path().filename().string().front() == '.' ||
            entry.path() == target_)
            continue;
        add(entry.path(), target_ / entry.path().filename());
        // A link to a folder is listed as a link and not entered. Inner paths keep their place
        // below the source: GamePks/Demo of the source becomes GamePks/Demo of the target.
        if (!entry.is_symlink() && entry.is_directory())
            for (const fs::directory_entry& inner :
                 fs::recursive_directory_iterator(entry.path(), error))
                add(inner.path(), target_ / inner.path().lexically_relative(source_));
        if (error)
            return fail("cannot read " + entry.path().string() + ": " + error.message());
    }
    if (error)
        return fail("cannot read the folder " + source_.string() + ": " + error.message());
    return true;
}

bool Installation::copyEntries(const std::vector<Entry>& entries, std::uintmax_t total,
                               const Progress& progress) {
    std::uintmax_t copied = 0;
    if (progress)
        progress(copied, total);
    for (const Entry& entry : entries) {
        // Folders are listed before what they hold; links stay links.
        std::error_code error;
        if (fs::is_directory(fs::symlink_status(entry.from, error)))
            fs::create_directory(entry.to, entry.from, error);
        else
            fs::copy(entry.from, entry.to,
                     fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks, error);
        if (error)
            return fail("cannot copy " + entry.from.string() + " to " + target_.string() + ": " +
                        error.message());
        copied += entry.size;
        // Entries of size 0 report nothing, so each report is higher than the last: sizes 0, 300
        // and 700 give 0, 300 and 1000 of 1000.
        if (progress && entry.size > 0)
            progress(copied, total);
    }
    return true;
}

bool Installation::writeKey() {
    HKEY key = nullptr;
    LONG error = RegCreateKeyExA(HKEY_LOCAL_MACHINE, InstallKeyName().c_str(), 0, nullptr,
                                 REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (error == ERROR_SUCCESS) {
        // The launcher needs both values, so the version is written only once the folder has been
        // stored.
        error = setText(key, installFolderValue, target_.string() + "/");
        if (error == ERROR_SUCCESS)
            error = setText(key, installVersionValue, installedVersion);
        RegCloseKey(key);
    }
    if (error != ERROR_SUCCESS)
        return fail("cannot write the install key (system error " + std::to_string(error) + ")");
    return true;
}

fs::path DefaultInstallFolder() {
    return fs::path(UserBaseFolder(UserBase::Data, ".")) / "zentrivo" / "game";
}
