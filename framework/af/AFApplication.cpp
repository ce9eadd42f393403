/*
 * Runs a windowed program's life on one main thread: the constructor records that thread and its
 * allocator, and run() then goes through sessions of start-up, command-line documents, message
 * loop and teardown. The message loop and run() both read the shared error state: an error ends
 * the loop, and run() then reports it and decides whether another session begins. Errors reach a
 * sleeping loop through a listener that posts an empty message to the main thread.
 */
#include "framework/af/AFApplication.h"

#include "framework/af/AFErrorState.h"
#include "framework/af/AFWindow.h"
#include "framework/al/ALMemory.h"
#include "framework/uu/UUFileSystem.h"
#include "framework/uu/UUStringTable.h"
#include "framework/uu/UUStrings.h"
#include "platform/kernel/MessageBoxHook.h"
#include "platform/window/WinProcess.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace {

std::atomic<AFApplication*> currentApplication{nullptr};
// The thread whose wait an error wakes; kept apart from the application
// object, which another thread may not touch while it is being destroyed.
std::atomic<DWORD> threadToWake{0};

constexpr uint32_t ERROR_CAPTION_STRING = 425;

// An error set on any thread wakes the main thread's wait, so that the loop
// sees it at once.
void wakeMainThread() {
    // Zero means no application is there to wake. WM_NULL carries nothing; its arrival alone ends
    // WaitMessage.
    if (DWORD thread = threadToWake.load())
        PostThreadMessageA(thread, WM_NULL, 0, 0);
}

BOOL collectWindow(HWND window, LPARAM list) {
    if (AFWindow* object = AFWindow::fromWindow(window)) {
        *reinterpret_cast<AFWindow**>(list) = object;
        // Ends the enumeration, so the first window with an AFWindow is the one kept.
        return FALSE;
    }
    return TRUE;
}

BOOL closeWindow(HWND window, LPARAM) {
    if (AFWindow* object = AFWindow::fromWindow(window)) {
        object->hide();
        delete object;
    }
    return TRUE;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

// Returns where the next call should resume, or null when only blanks remain. Quotes keep blanks
// inside a token, and "" yields an empty token rather than null. A token that does not fit is
// split, not dropped: with size 4, abcdef gives abc, then def.
const char* AFNextCommandLineToken(const char* text, char* buffer, int32_t size) {
    while (*text && isBlank(*text))
        ++text;
    if (!*text)
        return nullptr;
    int32_t length = 0;
    if (*text == '"') {
        ++text;
        while (*text && *text != '"' && length < size - 1)
            buffer[length++] = *text++;
        if (*text == '"')
            ++text;
    } else {
        while (*text && !isBlank(*text) && length < size - 1)
            buffer[length++] = *text++;
    }
    buffer[length] = 0;
    return text;
}

AFApplication::AFApplication(ALAllocator* allocator, int32_t) : allocator_(allocator) {
    currentApplication = this;
    ALInstallApplicationAllocator(allocator);
    pulseTasks_ = new (ALRequiredAllocator, AL_FAIL_IS_FATAL) AFPulseTaskManager;
    mainThreadId_ = GetCurrentThreadId();
    // Makes the main thread's message queue, so quit can always post to it.
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    // Published only once the queue exists, so a wake-up has somewhere to go.
    threadToWake = mainThreadId_;
    AFSetErrorListener(wakeMainThread);
}

AFApplication::~AFApplication() {
    AFSetErrorListener(nullptr);
    threadToWake = 0;
    delete pulseTasks_;
    ALRemoveApplicationAllocator(allocator_);
    currentApplication = nullptr;
}

AFApplication* AFApplication::current() {
    return currentApplication.load();
}

bool AFApplication::run() {
    for (;;) {
        pulseTasks_->start();
        bool ok = initialize();
        if (ok) {
            // startWithoutDocuments() runs only when no document named on the command line opened.
            if (!openCommandLineDocuments())
                ok = startWithoutDocuments();
            if (ok)
                messageLoop();
        }
        // Teardown also follows a failed start, so terminate() must cope with an initialize() that
        // returned false.
        closeAllWindows();
        terminate();
        pulseTasks_->stop();
        if (AFGetErrorCode() == AFE_NO_ERROR || !reportFatalError())
            break;
    }
    return AFGetErrorCode() == AFE_NO_ERROR;
}

void AFShowErrorBox(const char* text) {
    char caption[256];
    UULoadStringOrDefault(ERROR_CAPTION_STRING, caption, "Application Error");
    // Standard error has it too, whether or not a box can be shown.
    if (!MessageBoxHook::writesToStandardError()) {
        std::fprintf(stderr, "%s: %s\n", caption, text);
        // Flushed before the box, which may hold this thread until it is answered.
        std::fflush(stderr);
    }
    MessageBoxA(nullptr, text, caption, MB_OK);
}

bool AFApplication::reportFatalError() {
    AFShowErrorBox(AFFormatErrorReport(AFGetErrorState()).c_str());
    return false;
}

bool AFApplication::initialize() {
    return true;
}

void AFApplication::terminate() {}

bool AFApplication::startWithoutDocuments() {
    return true;
}

bool AFApplication::openDocument(const UUPath&, const char*) {
    return true;
}

void AFApplication::closeAllWindows() {
    EnumThreadWindows(mainThreadId_, closeWindow, 0);
}

void AFApplication::messageLoop() {
    for (;;) {
        // Checked on every pass, including the one after a wake-up. Posting the quit lets an error
        // leave by the same return as quit().
        if (AFGetErrorCode() != AFE_NO_ERROR)
            PostQuitMessage(0);
        MSG msg;
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            WaitMessage();
            continue;
        }
        if (msg.message == WM_QUIT)
            return;
        // A message the accelerators do not take is still translated and dispatched.
        if (mainWindow_ && mainWindow_->getAcceleratorTable() &&
            TranslateAcceleratorA(mainWindow_->getHandle(), mainWindow_->getAcceleratorTable(),
                                  &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

bool AFApplication::openCommandLineDocuments() {
    UUPath current;
    UUGetCurrentFolder(current);
    char token[AF_COMMAND_LINE_TOKEN_SIZE];
    const char* at = AFNextCommandLineToken(GetCommandLineA(), token, sizeof token);
    if (!at)
        return false;
    bool opened = false;
    // The first token, the program's own name, was read above and is overwritten here.
    while ((at = AFNextCommandLineToken(at, token, sizeof token)) != nullptr) {
        UUPath folder;
        char name[UU_PATH_SIZE];
        // One document that opens is enough; a failure does not stop the rest.
        if (UUResolvePath(token, current, folder, name) && openDocument(folder, name))
            opened = true;
    }
    return opened;
}

void AFApplication::quit() {
    // Addressed to the main thread's queue, so other threads can call this too.
    PostThreadMessageA(mainThreadId_, WM_QUIT, 0, 0);
}

AFWindow* AFApplication::findAnyWindow() {
    AFWindow* found = nullptr;
    EnumThreadWindows(mainThreadId_, collectWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}
