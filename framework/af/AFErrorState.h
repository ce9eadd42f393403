// The process-wide error state: an operation that fails returns false (or null) and
// leaves the reason here. The first error set wins whole; later ones are ignored until
// AFClearError. Set from the main and the stage thread, read by the main loop: every
// operation takes the state's lock. The formatting operations return a buffer of the
// calling thread, overwritten by its next call.
#pragma once

#include "framework/uu/UUPath.h"

#include <cstdint>
#include <string>

enum AFErrorCode : int32_t {
    AFE_NO_ERROR = 0,
    AFE_BAD_CURSOR = 1,
    AFE_FAILURE_WITHOUT_ERROR = 2,
    AFE_USER_ERROR = 3,
    MME_PICTURE_RESOURCE_FILE_NOT_FOUND = 4,
    MME_PICTURE_RESOURCE_FILE_BAD_OPEN_FOR_READ = 5,
    MME_PICTURE_RESOURCE_FILE_BAD_OPEN_FOR_WRITE = 6,
    MME_PICTURE_RESOURCE_FILE_BAD_CLOSE = 7,
    MME_PICTURE_RESOURCE_FILE_BAD_HEADER = 8,
    MME_PICTURE_RESOURCE_FILE_BAD_VERSION_NUMBER = 9,
    MME_PICTURE_RESOURCE_FILE_BAD_CHECKSUM = 10,
    MME_PICTURE_RESOURCE_FILE_BAD_READ = 11,
    MME_PICTURE_RESOURCE_FILE_BAD_WRITE = 12,
    MME_PICTURE_RESOURCE_FILE_BAD_SEEK = 13,
    MME_SOUND_RESOURCE_FILE_NOT_FOUND = 14,
    MME_SOUND_RESOURCE_FILE_BAD_OPEN_FOR_READ = 15,
    MME_SOUND_RESOURCE_FILE_BAD_OPEN_FOR_WRITE = 16,
    MME_SOUND_RESOURCE_FILE_BAD_CLOSE = 17,
    MME_SOUND_RESOURCE_FILE_BAD_HEADER = 18,
    MME_SOUND_RESOURCE_FILE_BAD_VERSION_NUMBER = 19,
    MME_SOUND_RESOURCE_FILE_BAD_CHECKSUM = 20,
    MME_SOUND_RESOURCE_FILE_BAD_READ = 21,
    MME_SOUND_RESOURCE_FILE_BAD_WRITE = 22,
    MME_SOUND_RESOURCE_FILE_BAD_SEEK = 23,
    MME_SCRIPT_FILE_NOT_FOUND = 24,
    MME_SCRIPT_FILE_BAD_OPEN_FOR_READ = 25,
    MME_SCRIPT_FILE_BAD_OPEN_FOR_WRITE = 26,
    MME_SCRIPT_FILE_BAD_CLOSE = 27,
    MME_SCRIPT_FILE_BAD_HEADER = 28,
    MME_SCRIPT_FILE_BAD_VERSION_NUMBER = 29,
    MME_SCRIPT_FILE_BAD_CHECKSUM = 30,
    MME_SCRIPT_FILE_BAD_READ = 31,
    MME_SCRIPT_FILE_BAD_WRITE = 32,
    MME_SCRIPT_FILE_BAD_SEEK = 33,
    MME_SCRIPT_FILE_WRONG_LANGUAGE = 34,
    NO_SELECTED_PRINTER = 35,
    DRAWING_FAILED = 36,
    DISK_IO_ERROR = 37,
    NO_GAME_PACKS = 38,
    MISSING_GAME_PACKS = 39,
    LESS_THAN_256_COLORS = 40,
    NOT_ENOUGH_DISK_SPACE = 41,
    AF_ERROR_CODE_COUNT = 42
};

// Resource-file error codes are a kind base plus an offset.
enum AFResourceErrorBase : int32_t {
    AFE_PICTURE_FILE_BASE = 4,
    AFE_SOUND_FILE_BASE = 14,
    AFE_SCRIPT_FILE_BASE = 24
};
enum AFResourceErrorOffset : int32_t {
    AFE_OFFSET_NOT_FOUND = 0,
    AFE_OFFSET_BAD_OPEN_FOR_READ = 1,
    AFE_OFFSET_BAD_OPEN_FOR_WRITE = 2,
    AFE_OFFSET_BAD_CLOSE = 3,
    AFE_OFFSET_BAD_HEADER = 4,
    AFE_OFFSET_BAD_VERSION_NUMBER = 5,
    AFE_OFFSET_BAD_CHECKSUM = 6,
    AFE_OFFSET_BAD_READ = 7,
    AFE_OFFSET_BAD_WRITE = 8,
    AFE_OFFSET_BAD_SEEK = 9
};

// Size of the user message and of the formatted texts, with their terminators.
constexpr int32_t AF_MESSAGE_SIZE = 1024;

// A copy of the state.
struct AFErrorState {
    int32_t code = AFE_NO_ERROR;
    UUPath folder;                          // folder of the file concerned; may be empty
    char name[UU_PATH_SIZE] = "";           // name of the file (or its whole path); may be empty
    uint32_t systemError = 0;               // system error number; 0 for none
    char userMessage[AF_MESSAGE_SIZE] = ""; // the message template of AFE_USER_ERROR
};

// The setters store only when no error is set, and return false, so a failing
// operation can return their result.
bool AFSetError(int32_t code, const UUPath& folder, const char* name, uint32_t systemError);
bool AFSetUserError(const char* message, const UUPath& folder, const char* name,
                    uint32_t systemError);
bool AFSetFailureWithoutError();
void AFClearError();

// While one lives, the setters called on its thread store nothing (and still return
// false): for operations that try something and report the outcome in their own way.
class AFErrorSilence {
  public:
    AFErrorSilence();
    ~AFErrorSilence();
    AFErrorSilence(const AFErrorSilence&) = delete;
    AFErrorSilence& operator=(const AFErrorSilence&) = delete;
};

// Called, when set, on the thread that stored a new error, just after storing it
// (the application wakes its message loop this way).
using AFErrorListener = void (*)();
void AFSetErrorListener(AFErrorListener listener);

// The stored code; AFE_NO_ERROR when none is set.
int32_t AFGetErrorCode();
// The whole state, taken at once.
AFErrorState AFGetErrorState();

// The message of a code with the file in place of "%s".
const char* AFFormatErrorMessage(int32_t code, const UUPath& folder, const char* name);
// The system's text for an error number; empty for 0.
const char* AFSystemErrorText(uint32_t systemError);
// The whole report of the error, as its box shows it: the message, then after an empty
// line the file when the message does not name it (and the error names one), followed by
// the system's text ("<file>: <text>"), or the system's text alone.
std::string AFFormatErrorReport(const AFErrorState& state);
