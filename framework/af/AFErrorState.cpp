/*
 * Keeps one error record for the process and turns it into text. The setters go through store
 * under stateLock, but only when no error is held and the thread is not silenced; the listener is
 * told after the lock is released. For display, templateOf picks the message, fileText picks the
 * name of the file, and substitute joins the two. AFFormatErrorReport adds the system's reason and
 * works from a copy of the state.
 */
#include "framework/af/AFErrorState.h"

#include "framework/uu/UUFileSystem.h"
#include "framework/uu/UUStringTable.h"
#include "framework/uu/UUStrings.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

// Indexed by AFErrorCode, so the order must follow the enum; a new code needs its text at the same
// place.
const char* const kTemplates[AF_ERROR_CODE_COUNT] = {
    "No error.",
    "Could not load cursor.",
    "Failed without error.",
    "User error message.",
    "Cannot find picture resource file '%s'.",
    "Cannot open picture resource file '%s'.",
    "Cannot create picture resource file '%s'.",
    "Cannot save picture resource file '%s'.",
    "Bad header in picture resource file '%s'.",
    "Bad version number in picture resource file '%s'.",
    "Bad checksum in picture resource file '%s'.",
    "Error reading picture resource file '%s'.",
    "Error writing picture resource file '%s'.",
    "Seek error on picture resource file '%s'.",
    "Cannot find sound resource file '%s'.",
    "Cannot open sound resource file '%s'.",
    "Cannot create sound resource file '%s'.",
    "Cannot save sound resource file '%s'.",
    "Bad header in sound resource file '%s'.",
    "Bad version number in sound resource file '%s'.",
    "Bad checksum in sound resource file '%s'.",
    "Error reading sound resource file '%s'.",
    "Error writing sound resource file '%s'.",
    "Seek error on sound resource file '%s'.",
    "Cannot find script file '%s'.",
    "Cannot open script file '%s'.",
    "Cannot create script file '%s'.",
    "Cannot save script file '%s'.",
    "Bad header in script file '%s'.",
    "Bad version number in script file '%s'.",
    "Bad checksum in script file '%s'.",
    "Error reading script file '%s'.",
    "Error writing script file '%s'.",
    "Seek error on script resource file '%s'.",
    "Incorrect language in script file '%s'.",
    "You have no default printer.",
    "Program error drawing to printer.",
    "Unable to load or save data to disk. Please reinstall ZENTRIVO.",
    "Unable to find game packs. Please reinstall ZENTRIVO.",
    "A game pack that is in use was removed from the GamePack directory. Please restart "
    "ZENTRIVO.",
    "ZENTRIVO will not run properly in 256 color mode. Change the color mode and restart the "
    "application.",
    "Zentrivo will not run properly when the disk is full.",
};

// Templates are cut at this many characters.
constexpr size_t kTemplateLength = 255;

// Guards theState() and is not recursive: templateOf takes it for user errors, so it must not be
// called with the lock held.
std::mutex stateLock;

// Made on first use, so an error set by an early static initialiser is kept.
AFErrorState& theState() {
    static AFErrorState state;
    return state;
}

// Stores code, folder, name and number; the caller holds the lock and has checked that
// no error is set.
void store(int32_t code, const UUPath& folder, const char* name, uint32_t systemError) {
    AFErrorState& state = theState();
    state.code = code;
    state.folder = folder;
    UUCopyString(name, state.name, UU_PATH_SIZE);
    state.systemError = systemError;
}

// The template with every "%s" replaced by the file text, cut to the buffer.
void substitute(const char* format, const char* file, char* out) {
    size_t n = 0;
    auto put = [&](const char* text, size_t length) {
        // n never passes AF_MESSAGE_SIZE - 1, which keeps one byte for the terminator; text that
        // does not fit is dropped.
        size_t room = AF_MESSAGE_SIZE - 1 - n;
        size_t take = length < room ? length : room;
        std::memcpy(out + n, text, take);
        n += take;
    };
    for (const char* p = format; *p;) {
        const char* mark = std::strstr(p, "%s");
        if (!mark) {
            put(p, std::strlen(p));
            break;
        }
        put(p, static_cast<size_t>(mark - p));
        put(file, std::strlen(file));
        // Scanning goes on in the template, so a "%s" inside the file name is not replaced. For
        // "Cannot open script file '%s'." and "a.txt" the pieces are the text up to the quote,
        // "a.txt", and "'.".
        p = mark + 2;
    }
    out[n] = 0;
}

std::atomic<AFErrorListener> errorListener{nullptr};

// Errors are kept out of the state while the calling thread holds an AFErrorSilence.
thread_local int32_t silenceDepth = 0;

// Tells the listener, outside the lock, that an error has just been stored.
void notifyListener(bool stored) {
    // Read once, so that a listener being cleared by another thread cannot turn null between the
    // test and the call.
    AFErrorListener listener = errorListener.load();
    if (stored && listener)
        listener();
}

} // namespace

void AFSetErrorListener(AFErrorListener listener) {
    errorListener = listener;
}

AFErrorSilence::AFErrorSilence() {
    // A depth rather than a flag, so silences can nest. It belongs to the thread, so each silence
    // must end on the thread that made it.
    ++silenceDepth;
}

AFErrorSilence::~AFErrorSilence() {
    --silenceDepth;
}

bool AFSetError(int32_t code, const UUPath& folder, const char* name, uint32_t systemError) {
    bool stored = false;
    {
        std::lock_guard<std::mutex> guard(stateLock);
        // Test and store share one lock, so of two threads failing together exactly one wins. If
        // code 25 is held, a later 29 changes neither the code nor the file.
        if (silenceDepth == 0 && theState().code == AFE_NO_ERROR) {
            store(code, folder, name, systemError);
            stored = true;
        }
    }
    // Called with the lock released, so the listener may itself read the error state.
    notifyListener(stored);
    return false;
}

bool AFSetUserError(const char* message, const UUPath& folder, const char* name,
                    uint32_t systemError) {
    bool stored = false;
    {
        std::lock_guard<std::mutex> guard(stateLock);
        AFErrorState& state = theState();
        if (silenceDepth == 0 && state.code == AFE_NO_ERROR) {
            // Written only when this error is the one stored; otherwise the text of a user error
            // already held would be replaced.
            UUCopyString(message, state.userMessage, AF_MESSAGE_SIZE);
            store(AFE_USER_ERROR, folder, name, systemError);
            stored = true;
        }
    }
    notifyListener(stored);
    return false;
}

bool AFSetFailureWithoutError() {
    return AFSetError(AFE_FAILURE_WITHOUT_ERROR, UUPath(), "", 0);
}

void AFClearError() {
    std::lock_guard<std::mutex> guard(stateLock);
    AFErrorState& state = theState();
    // userMessage is left alone: it serves as a template only for AFE_USER_ERROR, and
    // AFSetUserError overwrites it before storing that code.
    state.code = AFE_NO_ERROR;
    state.folder.clear();
    state.name[0] = 0;
    state.systemError = 0;
}

int32_t AFGetErrorCode() {
    std::lock_guard<std::mutex> guard(stateLock);
    return theState().code;
}

AFErrorState AFGetErrorState() {
    std::lock_guard<std::mutex> guard(stateLock);
    return theState();
}

namespace {

// The message template of the code (cut at kTemplateLength).
void templateOf(int32_t code, char* format) {
    if (code == AFE_USER_ERROR) {
        std::lock_guard<std::mutex> guard(stateLock);
        UUCopyString(theState().userMessage, format, kTemplateLength + 1);
    } else {
        // A code outside the table, such as -1 or 42, gets the text of AFE_FAILURE_WITHOUT_ERROR
        // instead of an index past the array.
        bool known = code >= 0 && code < AF_ERROR_CODE_COUNT;
        UUCopyString(kTemplates[known ? code : AFE_FAILURE_WITHOUT_ERROR], format,
                     kTemplateLength + 1);
    }
}

// The text that names the file: the full path when it fits beside the template, else the
// name; false when there is neither.
bool fileText(const UUPath& folder, const char* name, const char* format, char* file) {
    // The "%s" counts in the template's length but is replaced, so a sum of 1024 gives at most
    // 1022 characters, which fit with the terminator.
    if (folder.isSet() && UUMakeFullPath(file, folder, name ? name : "") &&
        std::strlen(file) + std::strlen(format) <= static_cast<size_t>(AF_MESSAGE_SIZE))
        return true;
    // Also reached when the full path was too long; the name then overwrites whatever was put in
    // the buffer.
    if (!name || !name[0])
        return false;
    UUCopyString(name, file, UU_PATH_SIZE);
    return true;
}

} // namespace

const char* AFFormatErrorMessage(int32_t code, const UUPath& folder, const char* name) {
    thread_local char output[AF_MESSAGE_SIZE];
    char format[kTemplateLength + 1];
    templateOf(code, format);
    char file[UU_PATH_SIZE];
    // With neither folder nor name the placeholder text stands in, so the message still reads as a
    // sentence.
    if (!fileText(folder, name, format, file))
        UULoadStringOrDefault(426, file, "<unknown file>");
    substitute(format, file, output);
    return output;
}

std::string AFFormatErrorReport(const AFErrorState& state) {
    // Copied into a string at once, because the returned buffer is reused by the thread's next
    // formatting call.
    std::string text = AFFormatErrorMessage(state.code, state.folder, state.name);
    std::string reason = AFSystemErrorText(state.systemError);
    char format[kTemplateLength + 1];
    templateOf(state.code, format);
    char file[UU_PATH_SIZE];
    // The raw template is checked, since the finished message no longer shows whether it had a
    // place for the file. DISK_IO_ERROR has none: with the name "a.dat", no folder and the reason
    // "Denied", the last line is "a.dat: Denied". A template with "%s" is followed by the reason
    // alone.
    if (!std::strstr(format, "%s") && state.name[0] &&
        fileText(state.folder, state.name, format, file))
        return text + "\n\n" + file + (reason.empty() ? "" : ": " + reason);
    return reason.empty() ? text : text + "\n\n" + reason;
}
