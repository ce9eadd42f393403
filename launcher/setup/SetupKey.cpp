// setupkey FOLDER
// Writes the install key that the launcher reads: FOLDER (absolute; a final
// "/" is added when missing) as the installation folder and version "1.0".
// The installer script "setup" calls it once the game's files are in place.
#include "launcher/InstallKey.h"
#include "platform/kernel/Registry.h"

#include <cstdio>
#include <string>

namespace {

// The launcher reads the folder into 256 bytes, its terminator included.
constexpr std::size_t longestFolder = 255;

LONG setText(HKEY key, const char *name, const std::string &text)
{
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: setupkey FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    if (folder.empty() || folder.front() != '/') {
        std::fprintf(stderr, "setupkey: the installation folder must be an absolute path\n");
        return 2;
    }
    if (folder.back() != '/')
        folder += '/';
    if (folder.size() > longestFolder) {
        std::fprintf(stderr, "setupkey: the installation folder's path is longer than %zu bytes\n", longestFolder);
        return 1;
    }
    HKEY key = nullptr;
    LONG error = RegCreateKeyExA(HKEY_LOCAL_MACHINE, InstallKeyName().c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 KEY_SET_VALUE, nullptr, &key, nullptr);
    if (error == ERROR_SUCCESS) {
        error = setText(key, installFolderValue, folder);
        if (error == ERROR_SUCCESS)
            error = setText(key, installVersionValue, installedVersion);
        RegCloseKey(key);
    }
    if (error != ERROR_SUCCESS) {
        std::fprintf(stderr, "setupkey: the install key could not be written (system error %ld)\n", long(error));
        return 1;
    }
    return 0;
}
