// The base of the program's application object: runs set-up, the message
// loop of the main thread, the closing of every window, tear-down and the one
// error box at the end. Installs its allocator in the application allocator
// slots and owns a pulse-task manager that runs while the application runs.
// One exists at a time (current()); made, run and destroyed on the main
// thread. Other threads only post to it (quit) or set errors, which end the
// message loop.
#pragma once

#include "framework/af/AFPulseTaskManager.h"
#include "framework/al/ALAllocator.h"
#include "framework/uu/UUPath.h"

#include <cstdint>

class AFWindow;

// Buffers of command-line tokens hold 260 bytes.
constexpr int32_t AF_COMMAND_LINE_TOKEN_SIZE = 260;

// Copies the token that starts at the text (after blanks and tabs) into the
// buffer, at most size - 1 bytes; a token in double quotes may hold blanks and
// loses its quotes. Returns the position after the token, or null at the end.
const char* AFNextCommandLineToken(const char* text, char* buffer, int32_t size);

// Shows the text in one OK box captioned as the error box is, and writes it to standard
// error too (once, when the boxes themselves go there). Any thread.
void AFShowErrorBox(const char* text);

class AFApplication {
  public:
    // The second word is ignored.
    explicit AFApplication(ALAllocator* allocator, int32_t unused = 0);
    virtual ~AFApplication();

    // True when no error is set at the end.
    virtual bool run();
    // Shows the error box; true would run the application again.
    virtual bool reportFatalError();
    virtual bool initialize();
    virtual void terminate();
    virtual bool startWithoutDocuments();
    virtual bool openDocument(const UUPath& folder, const char* name);
    // Hides and deletes every framework window of the main thread.
    virtual void closeAllWindows();
    virtual void messageLoop();
    // True when a document named on the command line opened.
    virtual bool openCommandLineDocuments();

    // Asks the main loop to end (any thread).
    void quit();
    // The first framework window of the main thread, or null.
    AFWindow* findAnyWindow();

    // The framework window activated last.
    AFWindow* getMainWindow() const { return mainWindow_; }
    void setMainWindow(AFWindow* window) { mainWindow_ = window; }
    // While set, the current palette is the main window's.
    bool usesWindowPalette() const { return windowPalette_ != 0; }
    AFPulseTaskManager* getPulseTaskManager() const { return pulseTasks_; }
    ALAllocator* getAllocator() const { return allocator_; }
    uint32_t getMainThreadId() const { return mainThreadId_; }

    static AFApplication* current();

    AFApplication(const AFApplication&) = delete;
    AFApplication& operator=(const AFApplication&) = delete;

  protected:
    AFWindow* mainWindow_ = nullptr;
    uint8_t windowPalette_ = 1;
    AFPulseTaskManager* pulseTasks_ = nullptr;
    ALAllocator* allocator_;
    uint32_t mainThreadId_ = 0;
};
