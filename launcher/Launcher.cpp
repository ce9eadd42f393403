#include "launcher/Launcher.h"

#include "launcher/InstallKey.h"
#include "launcher/LauncherBitmap.h"
#include "launcher/LauncherDialog.h"
#include "launcher/LauncherResources.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/InstanceLock.h"
#include "platform/kernel/Processes.h"
#include "platform/kernel/Registry.h"

#include <cstring>
#include <optional>
#include <string>

namespace {

const char* const launcherSemaphore = "ZentrivoLauncherSemephore";
const char* const gameSemaphore = "ZentrivoSemaphore";
const char* const gameProgram = "zentrivo";
const char* const installerProgram = "setup";

const char* const notInstalledText = "Zentrivo, Zentrivo is not correctly installed on your "
                                     "computer.\nDo you want to install Zentrivo right now?";
const char* const notInstalledCaption = "Zentrivo, Zentrivo";
const char* const installerFailedText =
    "There was an error trying to run install. Please contact your vendor.";
const char* const installerFailedCaption = "Launcher";
const char* const unsafeSettingsText = "The launcher does not use settings that other users "
                                       "could change, so it does not start. ";

// Reads a text value into buffer (size bytes). A value that does not fit with
// its terminator is refused, so the text is always terminated.
bool readText(const char* name, char* buffer, DWORD size) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, InstallKeyName().c_str(), 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return false;
    DWORD length = size;
    LONG status =
        RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &length);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return false;
    if (std::memchr(buffer, 0, length) != nullptr)
        return true;
    if (length >= size)
        return false;
    buffer[length] = 0;
    return true;
}

// Starts a program with no arguments; false when it cannot be started.
bool startProgram(const std::string& path, const char* currentFolder) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(path.c_str(), nullptr, nullptr, nullptr, FALSE,
                        CREATE_DEFAULT_ERROR_MODE | NORMAL_PRIORITY_CLASS, nullptr, currentFolder,
                        &startup, &process))
        return false;
    CloseHandle(process.hProcess);
    return true;
}

// The folder of the launcher's own program file, ending with "/"; empty
// when its path cannot be had whole.
std::string ownFolder() {
    char path[4096];
    SetLastError(ERROR_SUCCESS);
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    if (length == 0 || length >= sizeof path || GetLastError() == ERROR_INSUFFICIENT_BUFFER)
        return {};
    std::string own(path, length);
    std::size_t slash = own.rfind('/');
    return slash == std::string::npos ? std::string() : own.substr(0, slash + 1);
}

// Settings that others could change could name any program to start as the game: they
// are refused, saying where and why.
bool settingsRefused() {
    std::optional<RegistryStore::Failure> refused = RegistryStore::settingsRefusal();
    if (refused) {
        std::string text = unsafeSettingsText + refused->place + ": " + refused->reason + ".";
        MessageBoxA(nullptr, text.c_str(), installerFailedCaption, MB_OK | MB_ICONWARNING);
    }
    return refused.has_value();
}

} // namespace

int IsProductInstalled(LPSTR folder) {
    int installed = readText(installFolderValue, folder, installFolderSize) ? 1 : 0;
    char version[256];
    if (!readText(installVersionValue, version, sizeof version) ||
        std::strcmp(version, installedVersion) != 0)
        installed = 0;
    if (!installed)
        folder[0] = 0;
    return installed;
}

bool StartInstaller(const std::string& programFolder) {
    return !programFolder.empty() && startProgram(programFolder + installerProgram, nullptr);
}

void RunSetup(HINSTANCE) {
    if (!StartInstaller(ownFolder()))
        MessageBoxA(nullptr, installerFailedText, installerFailedCaption, MB_OK | MB_ICONWARNING);
}

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // The launcher's own lock is held for its whole run; the game's is only
    // looked at, so a game starting at this moment still gets it.
    HANDLE ownLock = CreateSemaphoreA(nullptr, 0, 1, launcherSemaphore);
    bool launcherRuns = ownLock != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
    if (launcherRuns || InstanceLock::isHeld(gameSemaphore)) {
        CloseHandle(ownLock);
        return 0;
    }

    if (settingsRefused()) {
        CloseHandle(ownLock);
        return 0;
    }

    HDC screen = GetDC(nullptr);
    LoadLauncherBitmap(screen, instance, IDB_LAUNCHER);
    ReleaseDC(nullptr, screen);

    char folder[installFolderSize];
    if (IsProductInstalled(folder)) {
        std::string game = std::string(folder) + gameProgram;
        if (DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_INSTALLED), nullptr, LauncherDialogProc,
                            0) == 1 &&
            !startProgram(game, folder) &&
            MessageBoxA(nullptr, notInstalledText, notInstalledCaption,
                        MB_YESNO | MB_ICONQUESTION) == IDYES)
            RunSetup(instance);
    } else if (DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_NOT_INSTALLED), nullptr,
                               LauncherDialogProc, 0) == 1) {
        RunSetup(instance);
    }
    // The launcher ends here; the game, once started, runs on by itself.
    CloseHandle(ownLock);
    return 0;
}
