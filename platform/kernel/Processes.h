// Starting programs: CreateProcessA over StartProgram, with an argument
// vector, never through a shell. The program is named by its path, looked up
// without regard to case; it gets no arguments (argv is its path alone), the
// caller's environment and, when given, its own current folder. The new
// process runs on by itself, in a process group of its own; its handle can
// be closed but not waited on. Any thread.
#pragma once

#include "platform/kernel/WinTypes.h"

// The start-up record; its contents are not used on Linux.
struct STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    BYTE* lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};
using LPSTARTUPINFOA = STARTUPINFOA*;

// hThread is NULL and dwThreadId 0: a process has no separate thread object here.
struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

constexpr DWORD NORMAL_PRIORITY_CLASS = 0x00000020;
constexpr DWORD CREATE_DEFAULT_ERROR_MODE = 0x04000000;

// FALSE with the system error when the program cannot be started: not found
// (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND), not runnable
// (ERROR_ACCESS_DENIED, ...), a current folder that is not a folder
// (ERROR_DIRECTORY), or a command line or environment block given (never
// parsed: ERROR_INVALID_PARAMETER). Handle inheritance and creation flags
// have no effect: our descriptors are all closed on exec.
BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine,
                    LPSECURITY_ATTRIBUTES processAttributes, LPSECURITY_ATTRIBUTES threadAttributes,
                    BOOL inheritHandles, DWORD creationFlags, LPVOID environment,
                    LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                    LPPROCESS_INFORMATION processInformation);
