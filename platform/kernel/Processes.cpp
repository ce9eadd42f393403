/*
 * Starts a program in steps that each set their own last error and return on failure: the
 * arguments, the program's path, the folder, then the start itself. Only after a successful start
 * is the process id put in a table object and its handle given out. That object merely records the
 * id, so closing the handle does not end the process.
 */
#include "platform/kernel/Processes.h"

#include "platform/kernel/CaseInsensitivePath.h"
#include "platform/kernel/HandleTable.h"
#include "platform/kernel/ProgramStart.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <memory>
#include <string>

namespace {

// Inherits wait unchanged, so it answers WAIT_FAILED.
class ProcessObject : public KernelObject {
  public:
    explicit ProcessObject(pid_t id) : pid(id) {}
    pid_t pid;
};

bool isFolder(const char* path) {
    struct stat status {};
    return ::stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

// The program by its path alone (a bare name is a file of the folder, never
// looked up on the PATH), with default signal handling and nothing blocked.
int spawn(int& pid, const std::string& program, LPCSTR currentDirectory) {
    ProgramStart start;
    // "tool" becomes "./tool", while "bin/tool" is passed on as it is.
    start.arguments = {program.find('/') == std::string::npos ? "./" + program : program};
    if (currentDirectory != nullptr)
        start.folder = currentDirectory;
    return StartProgram(start, pid);
}

} // namespace

BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES,
                    LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID environment, LPCSTR currentDirectory,
                    LPSTARTUPINFOA, LPPROCESS_INFORMATION processInformation) {
    // A command line or an environment is refused, not silently dropped; the unnamed parameters
    // are ignored.
    if (applicationName == nullptr || *applicationName == 0 || commandLine != nullptr ||
        environment != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    CaseInsensitivePath::Result found = CaseInsensitivePath::resolve(applicationName);
    if (found.outcome != CaseInsensitivePath::Outcome::Found) {
        bool folderMissing = found.outcome == CaseInsensitivePath::Outcome::FolderMissing;
        SetLastError(folderMissing ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // Checked before the start so that a bad folder has its own error, distinct from a failed
    // start.
    if (currentDirectory != nullptr && !isFolder(currentDirectory)) {
        SetLastError(ERROR_DIRECTORY);
        return FALSE;
    }
    int pid = 0;
    if (int error = spawn(pid, found.path, currentDirectory)) {
        SetLastError(WinErrorFromErrno(error));
        return FALSE;
    }
    HANDLE process = HandleTable::instance().add(std::make_shared<ProcessObject>(pid));
    // There is no thread handle or id to give, so those fields are null and 0. A caller that
    // passes no structure could never close the handle, so it is closed here.
    if (processInformation != nullptr)
        *processInformation = PROCESS_INFORMATION{process, nullptr, static_cast<DWORD>(pid), 0};
    else
        CloseHandle(process);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
