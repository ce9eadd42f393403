#include "platform/kernel/Processes.h"

#include "platform/kernel/CaseInsensitivePath.h"
#include "platform/kernel/HandleTable.h"
#include "platform/kernel/SpawnAttributes.h"

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

extern char **environ;

namespace {

class ProcessObject : public KernelObject {
public:
    explicit ProcessObject(pid_t id) : pid(id) {}
    pid_t pid;
};

bool isFolder(const char *path)
{
    struct stat status {};
    return ::stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

// The child starts with default signal handling and nothing blocked,
// whatever the caller has set up for itself.
int spawn(pid_t &pid, const std::string &program, LPCSTR currentDirectory)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    SpawnAttributes attributes;
    if (currentDirectory != nullptr)
        posix_spawn_file_actions_addchdir_np(&actions, currentDirectory);
    std::string argument0 = program;
    char *argv[] = {argument0.data(), nullptr};
    int error = posix_spawn(&pid, program.c_str(), &actions, attributes.get(), argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

} // namespace

BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                    DWORD, LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA,
                    LPPROCESS_INFORMATION processInformation)
{
    if (applicationName == nullptr || *applicationName == 0 || commandLine != nullptr || environment != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    CaseInsensitivePath::Result found = CaseInsensitivePath::resolve(applicationName);
    if (found.outcome != CaseInsensitivePath::Outcome::Found) {
        bool folderMissing = found.outcome == CaseInsensitivePath::Outcome::FolderMissing;
        SetLastError(folderMissing ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    if (currentDirectory != nullptr && !isFolder(currentDirectory)) {
        SetLastError(ERROR_DIRECTORY);
        return FALSE;
    }
    pid_t pid = 0;
    if (int error = spawn(pid, found.path, currentDirectory)) {
        SetLastError(WinErrorFromErrno(error));
        return FALSE;
    }
    HANDLE process = HandleTable::instance().add(std::make_shared<ProcessObject>(pid));
    if (processInformation != nullptr)
        *processInformation = PROCESS_INFORMATION{process, nullptr, static_cast<DWORD>(pid), 0};
    else
        CloseHandle(process);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
