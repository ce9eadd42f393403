/*
 * Redirects what the launcher reads and writes during a test and gathers what it did. Environment
 * variables lead settings and locks into a fresh folder, a hook answers message boxes, and shell
 * scripts stand in for started programs. LauncherSandbox and ScriptedBoxes change state of the
 * whole process when constructed and put it back when destroyed, so they must live around the
 * launcher's run. A started program may outlast the launcher, so its report comes through a file
 * that waitForRecord polls for.
 */
#include "LauncherTestSupport.h"

#include "launcher/InstallKey.h"
#include "launcher/Launcher.h"
#include "launcher/LauncherResources.h"
#include "platform/dialog/testsupport/GoldenImage.h"
#include "platform/kernel/Registry.h"
#include "platform/kernel/testsupport/TestProgram.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

LauncherSandbox::LauncherSandbox() {
    // mkdtemp overwrites the six X's in place, which is why the pattern is a writable string.
    std::string pattern = (fs::temp_directory_path() / "zvlauncherXXXXXX").string();
    path_ = mkdtemp(pattern.data());
    fs::create_directories(path_ / "settings");
    fs::create_directories(path_ / "locks");
    // Sets the mode outright, since the one a new folder gets depends on the umask; a runtime
    // folder is meant to be open to its owner alone.
    fs::permissions(path_ / "locks", fs::perms::owner_all, fs::perm_options::replace);
    for (const auto& [name, value] : {std::pair{"ZENTRIVO_CONFIG", path_ / "settings"},
                                      std::pair{"XDG_RUNTIME_DIR", path_ / "locks"}}) {
        const char* old = std::getenv(name);
        // Copied before setenv, which may invalidate the pointer from getenv. An unset variable is
        // kept as an empty string, which the destructor takes as the sign to unset it.
        saved_.emplace_back(name, old ? old : "");
        setenv(name, value.c_str(), 1);
    }
}

LauncherSandbox::~LauncherSandbox() {
    for (const auto& [name, value] : saved_) {
        if (value.empty())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
    // The overload with an error code does not throw on a failed removal, which in a destructor
    // would end the test program.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void LauncherSandbox::writeInstallKey(const char* folder, const char* version,
                                      long folderSize) const {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, InstallKeyName().c_str(), 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (folder != nullptr) {
        // By default the terminating zero is stored too: "/a/" takes 4 bytes. A folderSize of 3
        // would store the same text without its terminator.
        DWORD size = folderSize >= 0 ? DWORD(folderSize) : DWORD(std::strlen(folder) + 1);
        ASSERT_EQ(RegSetValueExA(key, installFolderValue, 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(folder), size),
                  ERROR_SUCCESS);
    }
    if (version != nullptr) {
        ASSERT_EQ(RegSetValueExA(key, installVersionValue, 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(version),
                                 DWORD(std::strlen(version) + 1)),
                  ERROR_SUCCESS);
    }
    RegCloseKey(key);
}

ResourceModule& launcherModule() {
    // Built on the first call, so it can be used even from the constructor of another static
    // object, as ChildLauncher does. It is not deleted, so the reference stays valid until the
    // process ends.
    static ResourceModule* module = [] {
        auto* made = new ResourceModule;
        AddLauncherResources(*made);
        return made;
    }();
    return *module;
}

// Remembers the hook it replaces, so nested instances must be destroyed in reverse order to
// restore the right one.
ScriptedBoxes::ScriptedBoxes(std::vector<int> answers)
    : answers_(std::move(answers)), previous_(MessageBoxHook::install(this)) {}

ScriptedBoxes::~ScriptedBoxes() {
    MessageBoxHook::install(previous_);
}

int ScriptedBoxes::show(HWND, const char* text, const char* caption, UINT type) {
    shown.push_back({text ? text : "", caption ? caption : "", type});
    // Once the list is used up, a box gets its default button: with {IDNO} the first box is
    // answered No and a second one by its type.
    if (answers_.empty())
        return MessageBoxHook::defaultButton(type);
    int answer = answers_.front();
    answers_.erase(answers_.begin());
    return answer;
}

void writeRecorder(const fs::path& program, const fs::path& record) {
    // The lines go to a .part file that is then renamed, so a reader that sees the record sees all
    // of it. The single quotes let the path contain blanks.
    std::ofstream(program) << "#!/bin/sh\n{ pwd; echo \"$0\"; echo \"$#\"; } > '" << record.string()
                           << ".part'\n"
                           << "mv '" << record.string() << ".part' '" << record.string() << "'\n";
    fs::permissions(program, fs::perms::owner_all);
}

void writeProgramFolder(const fs::path& folder) {
    fs::create_directories(folder / "GamePks" / "Demo");
    std::ofstream(folder / "launcher") << "not copied\n";
    std::ofstream(folder / "ZentrScr.MMS") << "scripts\n";
    std::ofstream(folder / "GamePks" / "Demo" / "Pack.MMS") << "pack\n";
    writeRecorder(folder / "zentrivo", folder.parent_path() / "record");
}

std::string installedFolder() {
    char folder[installFolderSize];
    return IsProductInstalled(folder) ? folder : "";
}

std::vector<std::string> waitForRecord(const fs::path& record) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // On a timeout the file cannot be opened, the read loop ends at once and the result is empty.
    while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::vector<std::string> lines;
    std::ifstream in(record);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

int runProgram(const std::string& program, const std::vector<std::string>& environment,
               const fs::path& folder, std::vector<std::string> arguments, const fs::path& output,
               const fs::path& errors) {
    ProgramStart start;
    start.arguments = {program};
    start.arguments.insert(start.arguments.end(), arguments.begin(), arguments.end());
    start.environment = environment;
    start.folder = folder.string();
    auto sink = [](const fs::path& file) {
        return file.empty() ? ProgramSink{ProgramSink::Inherited, {}}
                            : ProgramSink{ProgramSink::File, file.string()};
    };
    ProgramStreams streams;
    streams.output = sink(output);
    streams.errors = sink(errors);
    ProgramResult end = TestProgram::run(start, streams, std::chrono::seconds(10));
    return end.outcome == ProgramResult::Outcome::Exited ? end.code : -1;
}

std::string readText(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void expectLooksLikeGolden(const QImage& shot, const std::string& name) {
    // The extra folder argument selects the three-argument overload, so this does not call itself.
    expectLooksLikeGolden(shot, ZV_GOLDEN_DIR, name);
}
