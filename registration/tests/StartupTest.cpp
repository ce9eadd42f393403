#include "registration/testsupport/RegTestSupport.h"

#include "cmake/TestEnvironment.h"
#include "platform/dialog/Mbcs.h"
#include "platform/dialog/ResourceFile.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/testsupport/TestProgram.h"
#include "platform/kernel/testsupport/XServer.h"
#include "registration/CRegApp.h"
#include "registration/app/CRegException.h"
#include "registration/app/RegisterLater.h"
#include "registration/app/WizardDialogs.h"
#include "registration/profiles/CRegLanguage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sys/stat.h>

namespace {

// Reports, from the splash's place, the products it is given and the
// language and resources start-up chose.
class SplashReport : public WizardDialogs {
  public:
    SplashReport() { previous_ = install(this); }
    ~SplashReport() override { install(previous_); }
    void RunSplash() override {
        std::string products;
        for (const CString& word : GetRegOptions().plainParameters)
            products += " " + word.str();
        std::fprintf(stderr, "products:%s\n", products.c_str());
        std::fprintf(stderr, "language=%d codepage=%u title=%s\n", GetCurrentLanguage()->GetId(),
                     Mbcs::codePage(), LoadRegString(564).str().c_str());
    }
    int RunExitConfirmation() override { return 0; }
    int RunPhoneForm() override { return 0; }
    int RunPhoneExit() override { return 0; }
    int RunThankYou() override { return 0; }
    int RunConnectError(const CString&) override { return 0; }
    ConnectionChoice GetConnectionChoice() override { return ConnectionChoice::None; }
    int PrintRegistration() override { return 0; }
    void CloseSurveyPage() override {}
    void SubmitAgain() override {}
    int RunConnectionType() override { return 0; }

  private:
    WizardDialogs* previous_;
};

fs::path programFolder() {
    char path[4096];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
    return fs::path(std::string(path, length)).parent_path();
}

std::string programPath() {
    char path[4096];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
    return std::string(path, length);
}

void writeFrench(const fs::path& path, bool damaged = false) {
    ResourceFileContents french;
    french.strings[564] = "Enregistrement du produit Zentrivo";
    std::vector<BYTE> bytes = ResourceFile::write(french);
    if (damaged)
        bytes.resize(bytes.size() - 1);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Starts the wizard with the arguments, in a child process, and ends it.
[[noreturn]] void startUp(std::vector<std::string> arguments) {
    SplashReport report;
    ScriptedBoxes boxes;
    std::vector<char*> argv{const_cast<char*>("registration")};
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    testing::internal::CaptureStdout();
    {
        CRegApp app;
        app.Run(static_cast<int>(argv.size()), argv.data());
    }
    std::fprintf(stderr, "log=%s", testing::internal::GetCapturedStdout().c_str());
    for (const ScriptedBoxes::Box& box : boxes.shown)
        std::fprintf(stderr, "box=%s\n", box.text.c_str());
    std::exit(0);
}

class Startup : public ::testing::Test {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
    void locale(const char* name) {
        setenv("LANG", name, 1);
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
    }
    RegSandbox sandbox;
};

} // namespace

TEST_F(Startup, LanguageFromTheLocale) {
    locale("ja_JP.UTF-8");
    EXPECT_EXIT(startUp({}), testing::ExitedWithCode(0),
                "language=4 codepage=932 title=Zentrivo Product "
                "Registration\nlog=ja_JP.UTF-8\nPRZNVJPN.res4\n");
    locale("C");
    EXPECT_EXIT(startUp({}), testing::ExitedWithCode(0),
                "language=18 codepage=1252 .*\nlog=C\nPRZNVENU.res18\n");
}

TEST_F(Startup, LanguageFromTheOption) {
    locale("ja_JP.UTF-8");
    EXPECT_EXIT(startUp({"/LANG=French", "/x"}), testing::ExitedWithCode(0),
                "language=9 codepage=1252 .*\nlog=Unknown Parameter: x\nPRZNVFRA.res9\n");
    EXPECT_EXIT(startUp({"/lang=xyz"}), testing::ExitedWithCode(0),
                "language=18 .*\nlog=PRZNVENU.res18\n");
}

// A suite's product list comes from the plain words of the command line.
TEST_F(Startup, PlainWordsAreTheSplashsProducts) {
    locale("C");
    EXPECT_EXIT(startUp({"ZNV-1", "/connect=no", "ZNV-2"}), testing::ExitedWithCode(0),
                "products: ZNV-1 ZNV-2\nlanguage=18");
}

TEST_F(Startup, OnlyTheProgramFoldersFileServes) {
    locale("fr_FR.UTF-8");
    fs::path cwd = fs::current_path();
    fs::current_path(sandbox.path());
    writeFrench(sandbox.path() / "PRZNVFRA.res"); // planted in the current folder
    EXPECT_EXIT(startUp({}), testing::ExitedWithCode(0),
                "language=9 codepage=1252 title=Zentrivo Product Registration\n");
    fs::path own = programFolder() / "PRZNVFRA.res";
    writeFrench(own, true);
    EXPECT_EXIT(startUp({}), testing::ExitedWithCode(0), "title=Zentrivo Product Registration\n");
    writeFrench(own);
    EXPECT_EXIT(startUp({}), testing::ExitedWithCode(0),
                "title=Enregistrement du produit Zentrivo\n");
    fs::remove(own);
    fs::current_path(cwd);
}

TEST_F(Startup, RemovesItsOwnReminder) {
    locale("C");
    fs::path autostart = sandbox.path() / "config" / "autostart";
    fs::create_directories(autostart);
    std::vector<std::string> exec{"/somewhere/rgxStart", "1", "2", "3", "4", "2000", programPath()};
    std::ofstream(autostart / "ours0.desktop")
        << "[Desktop Entry]\nExec=" << Reminder::ExecLine(exec) << "\n";
    exec[6] = "/elsewhere/registration";
    std::ofstream(autostart / "other0.desktop")
        << "[Desktop Entry]\nExec=" << Reminder::ExecLine(exec) << "\n";
    EXPECT_EXIT(startUp({}), testing::ExitedWithCode(0), "language=18");
    EXPECT_FALSE(fs::exists(autostart / "ours0.desktop"));
    EXPECT_TRUE(fs::exists(autostart / "other0.desktop"));
}

// A registration host planted where others may write could send the buyer's details
// anywhere: the wizard names the folder, and no splash (nor any post) follows.
TEST_F(Startup, SettingsOthersCouldChangeAreRefused) {
    locale("C");
    const fs::path settings = sandbox.path() / "settings";
    std::ofstream(settings / "HKLM.reg")
        << "Windows Registry Editor Version 5.00\n\n"
           "[HKEY_LOCAL_MACHINE\\Software\\Korvath\\Product Registration\\Posting]\n"
           "\"DirectHost\"=\"planted.example\"\n";
    chmod(settings.c_str(), 0777);
    EXPECT_EXIT(startUp({"/connect=direct"}), testing::ExitedWithCode(0),
                "^log=C\nPRZNVENU.res18\nbox=Zentrivo Product Registration does not use settings "
                "that other users could change, so it does not start: " +
                    settings.string() + ": other users could change it.\n$");
    chmod(settings.c_str(), 0700);
}

namespace {

// How long the started wizard may take to write a line of its log, or to end
// once asked: a share of what the test may take, which the sanitizer builds lengthen.
constexpr auto waitTime = testenv::TIME_LIMIT / 8;

// Sends the signal and says how the wizard ended: "exit 0" when it ended the
// normal way; one still running after the wait has been killed.
std::string endOnSignal(TestProgram& program, int signal) {
    program.signal(signal);
    ProgramResult end = program.finish(waitTime);
    switch (end.outcome) {
    case ProgramResult::Outcome::Exited:
        return "exit " + std::to_string(end.code);
    case ProgramResult::Outcome::Signalled:
        return "signal " + std::to_string(end.code);
    case ProgramResult::Outcome::TimedOut:
        return "still running, killed";
    default:
        return "outcome " + std::to_string(int(end.outcome));
    }
}

// The wizard program with the arguments, on the headless display in the C locale.
ProgramStart wizard(std::vector<std::string> arguments) {
    ProgramStart start;
    start.arguments = {std::string(ZV_PROGRAM_DIR) + "/registration"};
    start.arguments.insert(start.arguments.end(), arguments.begin(), arguments.end());
    start.environment = {"QT_QPA_PLATFORM=offscreen", "LANG=C"};
    return start;
}

} // namespace

TEST(Program, StartsHeadlessAndWaitsForTheBuyer) {
    RegSandbox sandbox;
    TestProgram program(wizard({"/connect=no", "ABC"}));
    ASSERT_EQ(program.error(), 0);
    // Its log's first lines: the locale, then the language it chose.
    EXPECT_EQ(program.nextLine(waitTime), "C");
    EXPECT_EQ(program.nextLine(waitTime), "PRZNVENU.res18");
    // The wizard waits on its pages until the buyer leaves; SIGTERM then ends
    // it the normal way.
    EXPECT_FALSE(program.ended(std::chrono::seconds(3)));
    EXPECT_EQ(endOnSignal(program, SIGTERM), "exit 0");
}

// On a real X display Qt opens the desktop's bus, whose library keeps a buffer to the end:
// the sanitizer build still ends with 0, and a leak of ours would still fail it.
TEST(Program, OnAnXDisplayEndsTheNormalWayWithExitCodeZero) {
    XServer x;
    if (x.display().empty())
        GTEST_SKIP() << "no Xvfb to start";
    RegSandbox sandbox;
    ProgramStart start = wizard({"/connect=no"});
    start.environment = {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + x.display(), "LANG=C"};
    TestProgram program(start);
    ASSERT_EQ(program.error(), 0);
    EXPECT_EQ(program.nextLine(waitTime), "C");
    EXPECT_EQ(program.nextLine(waitTime), "PRZNVENU.res18") << "the wizard did not start";
    EXPECT_EQ(endOnSignal(program, SIGTERM), "exit 0");
}

TEST(Program, EndsTheNormalWayOnSigtermAndSigint) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        RegSandbox sandbox;
        const std::string saved = "Windows Registry Editor Version 5.00\n\n"
                                  "[HKEY_CURRENT_USER\\Software\\Korvath\\Product Registration\\"
                                  "General]\n\"lastName\"=\"Müller\"\n";
        std::ofstream(sandbox.path() / "settings" / "HKCU.reg") << saved;
        TestProgram program(wizard({"/connect=no"}));
        ASSERT_EQ(program.error(), 0);

        // Its log's first lines: the locale, then the language it chose.
        EXPECT_EQ(program.nextLine(waitTime), "C");
        EXPECT_EQ(program.nextLine(waitTime), "PRZNVENU.res18") << "the wizard did not start";
        EXPECT_EQ(endOnSignal(program, signal), "exit 0");
        std::ifstream hive(sandbox.path() / "settings" / "HKCU.reg");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(hive), {}), saved);
    }
}
