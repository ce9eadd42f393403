/*
 * Tests the application's run from start-up to the final error box, the filling of the allocator
 * slots and the splitting of the command line. TestApplication records the steps it is taken
 * through, and ScriptedBoxes answers message boxes in the user's place, so no test waits for a
 * click. The error state is shared by the whole process, so the fixture clears it on both sides of
 * each test. Where a second thread sets an error or quits, the test joins it before the thread
 * object goes out of scope.
 */
#include "framework/af/AFApplication.h"
#include "framework/af/AFErrorState.h"
#include "framework/af/AFWindow.h"
#include "framework/al/ALMemory.h"
#include "platform/kernel/MessageBoxHook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Set during static initialisation, before any test runs. The 0 keeps a driver the environment
// already names, and the comma operator gives the constant its value of true.
const bool headless = (setenv("SDL_VIDEODRIVER", "dummy", 0), true);

// Answers every box with OK and keeps what was asked.
class ScriptedBoxes : public MessageBoxHook {
  public:
    // install returns the hook it replaces, which the destructor puts back.
    ScriptedBoxes() { previous_ = MessageBoxHook::install(this); }
    ~ScriptedBoxes() override { MessageBoxHook::install(previous_); }
    int show(HWND, const char* text, const char* caption, UINT type) override {
        // Boxes may come from different threads. The three lists grow together under the lock, so
        // one index describes one box in each of them.
        std::lock_guard lock(mutex_);
        texts.push_back(text);
        captions.push_back(caption);
        types.push_back(type);
        return IDOK;
    }
    std::mutex mutex_;
    std::vector<std::string> texts;
    std::vector<std::string> captions;
    std::vector<UINT> types;

  private:
    MessageBoxHook* previous_;
};

// Records its steps; start-up may set an error from another thread.
class TestApplication : public AFApplication {
  public:
    explicit TestApplication(ALAllocator* allocator) : AFApplication(allocator) {}
    bool initialize() override {
        steps.push_back("initialize");
        // Noted here because the manager has stopped again by the time run() returns.
        managerRan = getPulseTaskManager()->isRunning();
        return initializeSucceeds;
    }
    bool startWithoutDocuments() override {
        steps.push_back("start");
        if (onStart)
            onStart();
        return true;
    }
    void closeAllWindows() override {
        steps.push_back("close");
        // The base class still does the closing; the step is only noted on the way.
        // reportFatalError works the same way, while terminate is replaced outright.
        AFApplication::closeAllWindows();
    }
    void terminate() override { steps.push_back("terminate"); }
    bool reportFatalError() override {
        steps.push_back("report");
        return AFApplication::reportFatalError();
    }
    std::vector<std::string> steps;
    bool initializeSucceeds = true;
    bool managerRan = false;
    // Runs inside startWithoutDocuments, before the step returns, which lets a test start its
    // second thread at that point.
    std::function<void()> onStart;
};

class AFApplicationTest : public ::testing::Test {
  protected:
    // The first error set is the one that stays, so one left by an earlier test would hide this
    // test's own.
    void SetUp() override { AFClearError(); }
    void TearDown() override { AFClearError(); }
    ALAllocator allocator_;
    ScriptedBoxes boxes_;
};

} // namespace

TEST_F(AFApplicationTest, AnErrorSetOnAnotherThreadEndsTheRunWithOneBox) {
    TestApplication application(&allocator_);
    EXPECT_EQ(AFApplication::current(), &application);
    std::thread setter;
    application.onStart = [&] {
        setter = std::thread([] {
            // The pause gives the run time to get past start-up, so that the error comes from
            // outside while the application is running.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            AFSetError(DISK_IO_ERROR, UUPath(), "", 0);
        });
    };
    auto started = std::chrono::steady_clock::now();
    // run() returns false because an error was set, although each start-up step succeeded.
    EXPECT_FALSE(application.run());
    setter.join();
    // Nothing but the error ends this run, so the limit shows that it is noticed without any user
    // input.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    // The report comes last, after the windows are closed and terminate has run.
    EXPECT_EQ(application.steps,
              (std::vector<std::string>{"initialize", "start", "close", "terminate", "report"}));
    EXPECT_TRUE(application.managerRan);
    EXPECT_FALSE(application.getPulseTaskManager()->isRunning());
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_EQ(boxes_.captions[0], "Application Error");
    EXPECT_EQ(boxes_.texts[0], AFFormatErrorMessage(DISK_IO_ERROR, UUPath(), ""));
    // The mask keeps the bits that choose the buttons and drops the icon and other flags.
    EXPECT_EQ(boxes_.types[0] & MB_TYPEMASK, MB_OK);
}

TEST_F(AFApplicationTest, TheBoxAddsTheSystemsTextAfterAnEmptyLine) {
    TestApplication application(&allocator_);
    AFSetError(MME_SCRIPT_FILE_NOT_FOUND, UUPath("/data/"), "ZentrScr.MMS", 2);
    std::string message =
        AFFormatErrorMessage(MME_SCRIPT_FILE_NOT_FOUND, UUPath("/data/"), "ZentrScr.MMS");
    // Copied into a string, because AFSystemErrorText reuses one buffer per thread and building
    // the box may call it again.
    std::string system = AFSystemErrorText(2);
    EXPECT_FALSE(application.reportFatalError());
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_EQ(boxes_.texts[0], message + "\n\n" + system);
}

// A message that does not name the file itself gets it, with the system's text, after an
// empty line; standard error has the box too.
TEST_F(AFApplicationTest, TheBoxNamesTheFileItsMessageDoesNotAndGoesToStandardError) {
    TestApplication application(&allocator_);
    AFSetError(DISK_IO_ERROR, UUPath("/tmp/"), "ZentrUsr.dat", 5);
    // The expected text has the message, an empty line, then folder and name joined, a colon and
    // the system's text for error 5.
    const std::string text = "Unable to load or save data to disk. Please reinstall ZENTRIVO.\n\n"
                             "/tmp/ZentrUsr.dat: " +
                             std::string(AFSystemErrorText(5));
    // Capturing has to begin before the report, or the printed copy of the box would be missed.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(application.reportFatalError());
    const std::string printed = testing::internal::GetCapturedStderr();
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_EQ(boxes_.texts[0], text);
    EXPECT_NE(printed.find("Application Error: " + text + "\n"), std::string::npos) << printed;

    // Without a file, the message and the system's text as they are.
    AFClearError();
    // The state had to be cleared first, or the error with the file would still be the one
    // reported.
    AFSetError(DISK_IO_ERROR, UUPath(), "", 0);
    EXPECT_FALSE(application.reportFatalError());
    ASSERT_EQ(boxes_.texts.size(), 2u);
    EXPECT_EQ(boxes_.texts[1], "Unable to load or save data to disk. Please reinstall ZENTRIVO.");
}

TEST_F(AFApplicationTest, AFailedStartUpSkipsTheLoopButStillClosesAndTerminates) {
    TestApplication application(&allocator_);
    application.initializeSucceeds = false;
    // The result follows the error state and not initialize(): start-up failed, but no error was
    // set, so run() returns true and shows no box.
    EXPECT_TRUE(application.run()); // no error was set
    EXPECT_EQ(application.steps, (std::vector<std::string>{"initialize", "close", "terminate"}));
    EXPECT_TRUE(boxes_.texts.empty());
}

TEST_F(AFApplicationTest, QuitFromAnotherThreadEndsTheLoop) {
    TestApplication application(&allocator_);
    std::thread quitter;
    application.onStart = [&] {
        quitter = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            application.quit();
        });
    };
    EXPECT_TRUE(application.run());
    quitter.join();
    // No report follows terminate, since quitting sets no error.
    EXPECT_EQ(application.steps.back(), "terminate");
}

TEST_F(AFApplicationTest, TheApplicationsAllocatorFillsTheEmptySlotsWhileItLives) {
    // The slots are global, so their values are saved here and put back at the end for the tests
    // that follow.
    ALAllocator* saved[AL_APPLICATION_ALLOCATOR_COUNT];
    std::copy(std::begin(ALApplicationAllocators), std::end(ALApplicationAllocators), saved);
    // The first slot empty, the others already given to another allocator.
    ALAllocator other;
    ALApplicationAllocators[0] = nullptr;
    for (int i = 1; i < AL_APPLICATION_ALLOCATOR_COUNT; ++i)
        ALApplicationAllocators[i] = i == 1 ? &other : nullptr;
    {
        // The inner block ends the application's life before the second round of checks.
        TestApplication application(&allocator_);
        EXPECT_EQ(ALApplicationAllocators[0], &allocator_);
        EXPECT_EQ(ALApplicationAllocators[1], &other);
        for (int i = 2; i < AL_APPLICATION_ALLOCATOR_COUNT; ++i)
            EXPECT_EQ(ALApplicationAllocators[i], &allocator_) << i;
    }
    // The destructor empties the slots the application filled and leaves slot 1, which belonged to
    // the other allocator.
    EXPECT_EQ(ALApplicationAllocators[0], nullptr);
    EXPECT_EQ(ALApplicationAllocators[1], &other);
    for (int i = 2; i < AL_APPLICATION_ALLOCATOR_COUNT; ++i)
        EXPECT_EQ(ALApplicationAllocators[i], nullptr) << i;
    EXPECT_EQ(AFApplication::current(), nullptr);
    std::copy(std::begin(saved), std::end(saved), ALApplicationAllocators);
}

// Each case gives a line and its expected tokens. An empty pair of quotes is a token of its own, a
// quote left open runs to the end of the line, and a line of blanks has no tokens.
TEST(AFCommandLine, TokensSplitAtBlanksAndQuotesKeepThem) {
    struct Case {
        const char* line;
        std::vector<std::string> tokens;
    } cases[] = {
        {"zentrivo", {"zentrivo"}},
        {"  zentrivo\t \"My Pack.dat\" other", {"zentrivo", "My Pack.dat", "other"}},
        {"a \"\" b", {"a", "", "b"}},
        {"a \"open ended", {"a", "open ended"}},
        {"   ", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> tokens;
        char buffer[AF_COMMAND_LINE_TOKEN_SIZE];
        // The function returns where to go on reading, or null when no token was left, so the
        // assignment in the condition both advances and ends the loop.
        for (const char* at = c.line; (at = AFNextCommandLineToken(at, buffer, sizeof buffer));)
            tokens.push_back(buffer);
        EXPECT_EQ(tokens, c.tokens) << c.line;
    }
    // A token longer than the buffer is split and not lost: of 300 characters the first call gives
    // 259 plus the terminator, and the second gives the other 41.
    std::string longToken(300, 'x');
    char buffer[AF_COMMAND_LINE_TOKEN_SIZE];
    const char* rest = AFNextCommandLineToken(longToken.c_str(), buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer).size(), 259u);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(AFNextCommandLineToken(rest, buffer, sizeof buffer) != nullptr, true);
    EXPECT_EQ(std::string(buffer).size(), 41u);
}
