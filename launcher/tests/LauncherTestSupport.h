// What the launcher's tests share: a private settings and lock folder per
// test, the launcher's resources, scripted message boxes, answering the
// launcher's dialogs from their modal loop, stand-in programs that record
// how they were started, and waiting for them.
#pragma once

#include "platform/dialog/ResourceModule.h"
#include "platform/dialog/testsupport/ModalDialogs.h"
#include "platform/kernel/MessageBoxHook.h"

#include <QImage>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// A temporary folder with settings/ as ZENTRIVO_CONFIG and locks/ as
// XDG_RUNTIME_DIR, both put back afterwards.
class LauncherSandbox {
  public:
    LauncherSandbox();
    ~LauncherSandbox();
    const fs::path& path() const { return path_; }

    // Writes the install key as the installer would; a value of nullptr is
    // left out. size, when given, stores that many bytes of the text.
    void writeInstallKey(const char* folder, const char* version, long folderSize = -1) const;

  private:
    fs::path path_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

// The resources of the launcher program.
ResourceModule& launcherModule();

// Answers message boxes from a list and remembers what they said.
class ScriptedBoxes : public MessageBoxHook {
  public:
    struct Box {
        std::string text, caption;
        UINT type;
    };
    explicit ScriptedBoxes(std::vector<int> answers = {});
    ~ScriptedBoxes() override;
    int show(HWND owner, const char* text, const char* caption, UINT type) override;

    std::vector<Box> shown;

  private:
    std::vector<int> answers_;
    MessageBoxHook* previous_;
};

// Writes a stand-in program that records its current folder, its own path
// and its argument count, one a line, in record.
void writeRecorder(const fs::path& program, const fs::path& record);
// A program folder as the build makes it, but for the installer: the
// launcher, the game's program file (a recorder of its start, into
// folder/../record) and some of its content.
void writeProgramFolder(const fs::path& folder);
// The installation folder that the install key names; empty when the game
// does not count as installed.
std::string installedFolder();
// The record's lines once it is complete (within five seconds), else empty.
std::vector<std::string> waitForRecord(const fs::path& record);

// Runs a program in folder with the environment of the test, where these
// variables ("NAME=value") are added or take the place of the test's; its
// exit status, or -1 when it has not ended within ten seconds (it is then
// killed). Its standard output and error go to the files output and errors
// when they are given.
int runProgram(const std::string& program, const std::vector<std::string>& environment,
               const fs::path& folder, std::vector<std::string> arguments = {},
               const fs::path& output = {}, const fs::path& errors = {});

// A file's whole text; empty when there is none.
std::string readText(const fs::path& file);

// Compares a screenshot with tests/golden/<name>.png; with ZV_UPDATE_GOLDEN
// set, writes it there instead.
void expectLooksLikeGolden(const QImage& shot, const std::string& name);
