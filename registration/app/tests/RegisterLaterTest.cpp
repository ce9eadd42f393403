/*
 * Schedules and removes registration reminders in a sandbox folder, reads back the desktop entries
 * left in config/autostart, and runs the real rgxStart to see when it launches its target. The
 * scheduling tests follow one order: create the sandbox, name the running program through
 * installWizard, schedule or remove, then inspect the files. The program set by
 * Reminder::SetProgram is not tied to a sandbox, so these tests end by setting an empty one.
 */
#include "registration/testsupport/RegTestSupport.h"

#include "platform/kernel/testsupport/TestProgram.h"
#include "registration/app/RegOptions.h"
#include "registration/app/RegisterLater.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Gives the text after the five characters of "Exec=" on the first such line, or an empty string
// when the file cannot be read or has no such line.
std::string execOf(const fs::path& entry) {
    std::istringstream text(readFile(entry));
    for (std::string line; std::getline(text, line);) {
        if (line.starts_with("Exec="))
            return line.substr(5);
    }
    return {};
}

// With the error_code overload a folder that does not exist gives an empty list instead of an
// exception. The list is sorted because directory order is unspecified.
std::vector<fs::path> entries(const RegSandbox& sandbox) {
    std::vector<fs::path> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(sandbox.path() / "config" / "autostart", error))
        found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

// A wizard path with a starter beside it, set as the running program.
fs::path installWizard(const RegSandbox& sandbox, const std::string& folder,
                       std::vector<std::string> arguments = {}) {
    fs::path bin = sandbox.path() / folder;
    fs::create_directories(bin);
    // Only the starter is created; the registration program is just a path beside it. Scheduling
    // needs the starter to exist, as the "nostarter" case below shows.
    std::ofstream(bin / "rgxStart") << "#!/bin/sh\n";
    Reminder::SetProgram((bin / "registration").string(), arguments);
    return bin;
}

} // namespace

TEST(RegisterLater, TimeFieldsAtAFixedClock) {
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from 0, so this is 31 July 1999, 14:05. With tm_isdst at
    // -1, mktime works out daylight saving itself and the hour stays 14 in local time. The minute
    // is padded to "05" while the month stays "7".
    local.tm_year = 1999 - 1900;
    local.tm_mon = 6;
    local.tm_mday = 31;
    local.tm_hour = 14;
    local.tm_min = 5;
    local.tm_isdst = -1;
    EXPECT_EQ(Reminder::TimeFields(std::mktime(&local)),
              (std::vector<std::string>{"14", "05", "7", "31", "1999"}));
}

TEST(RegisterLater, ArgumentsAreQuotedByTheDesktopEntryRules) {
    std::vector<std::string> arguments{
        "/opt/my games/rgxStart",     "14",          "05",   "7",          "31",   "1999",
        "/opt/my games/registration", "/connect=no", "100%", "say \"hi\"", "a\\b", "$HOME`x`"};
    std::string exec = Reminder::ExecLine(arguments);
    // The quoted starter path takes 24 characters; the space and the next quote make 26, which
    // shows that the plain argument 14 is quoted too.
    EXPECT_EQ(exec.substr(0, 26), "\"/opt/my games/rgxStart\" \"");
    EXPECT_NE(exec.find("\"100%%\""), std::string::npos);
    // One backslash becomes four in the file: quoting the argument doubles it, and escaping the
    // entry's string value doubles it again.
    EXPECT_NE(exec.find("\"a\\\\\\\\b\""), std::string::npos);
    EXPECT_EQ(Reminder::ParseExecLine(exec), arguments);
    EXPECT_TRUE(Reminder::ParseExecLine("\"unclosed").empty());
}

TEST(RegisterLater, OneEntryPerPathAndForeignEntriesKept) {
    RegSandbox sandbox;
    fs::path bin = installWizard(sandbox, "my games", {"/lang=french", "ABC"});
    fs::path autostart = sandbox.path() / "config" / "autostart";
    fs::create_directories(autostart);
    // This entry runs the same starter but names another registration program, so ownership has to
    // be decided by the program path and not by the starter.
    std::ofstream(autostart / "other.desktop")
        << "[Desktop Entry]\nExec=\"" << (bin / "rgxStart").string()
        << "\" 1 2 3 4 5 \"/elsewhere/registration\"\n";

    ASSERT_EQ(ScheduleRegisterLater(14, 0, 0), 1);
    ASSERT_EQ(ScheduleRegisterLater(14, 0, 0), 1); // replaces the first
    std::vector<fs::path> written = entries(sandbox);
    ASSERT_EQ(written.size(), 2u);
    fs::path ours = written[0].filename() == "other.desktop" ? written[1] : written[0];
    EXPECT_EQ(ours.filename().string().substr(ours.filename().string().size() - 9), "0.desktop");
    std::vector<std::string> exec = Reminder::ParseExecLine(execOf(ours));
    // The starter, five time fields, the program path and its two arguments make nine.
    ASSERT_EQ(exec.size(), 9u);
    EXPECT_EQ(exec[0], (bin / "rgxStart").string());
    EXPECT_EQ(exec[6], (bin / "registration").string());
    EXPECT_EQ(exec[7], "/lang=french");
    EXPECT_EQ(exec[8], "ABC");
    // The first argument of the schedule counts days. Hour and minute, exec[1] and exec[2], are
    // not compared because the clock may move on between scheduling and this line.
    std::time_t due = std::time(nullptr) + 14 * 86400;
    std::vector<std::string> fields = Reminder::TimeFields(due);
    EXPECT_EQ(exec[3], fields[2]);
    EXPECT_EQ(exec[4], fields[3]);
    EXPECT_EQ(exec[5], fields[4]);

    EXPECT_EQ(RemoveRegisterLater(), 1);
    EXPECT_EQ(RemoveRegisterLater(), 0);
    EXPECT_EQ(entries(sandbox), (std::vector<fs::path>{autostart / "other.desktop"}));
    Reminder::SetProgram("", {});
}

TEST(RegisterLater, AnotherPathKeepsItsOwnEntry) {
    RegSandbox sandbox;
    installWizard(sandbox, "first");
    ASSERT_EQ(ScheduleRegisterLater(14, 0, 0), 1);
    installWizard(sandbox, "second");
    // The current program is now the one in "second", so the entry made for "first" does not match
    // and stays.
    EXPECT_EQ(RemoveRegisterLater(), 0);
    EXPECT_EQ(entries(sandbox).size(), 1u);
    Reminder::SetProgram("", {});
}

TEST(RegisterLater, NothingWrittenWhenRefusedOrImpossible) {
    RegSandbox sandbox;
    installWizard(sandbox, "bin");
    // The options are shared by the whole process, so they are put back before the next case;
    // otherwise "NO" would also explain the later refusals.
    RegOptions saved = GetRegOptions();
    GetRegOptions().registerLater = "NO";
    EXPECT_EQ(ScheduleRegisterLater(14, 0, 0), 0);
    GetRegOptions() = saved;
    Reminder::SetProgram((sandbox.path() / "nostarter" / "registration").string(), {});
    EXPECT_EQ(ScheduleRegisterLater(14, 0, 0), 0);
    installWizard(sandbox, "bin", {std::string(2100, 'x')});
    EXPECT_EQ(ScheduleRegisterLater(14, 0, 0), 0); // longer than 2047 characters
    EXPECT_TRUE(entries(sandbox).empty());
    Reminder::SetProgram("", {});
}

TEST(RgxStart, StartsTheProgramOnlyOnceDue) {
    RegSandbox sandbox;
    fs::path record = sandbox.path() / "started";
    fs::path program = sandbox.path() / "wizard";
    std::ofstream(program) << "#!/bin/sh\necho \"$@\" > '" << record.string() << "'\n";
    fs::permissions(program, fs::perms::owner_all);
    auto run = [&](std::time_t when, const fs::path& started) {
        ProgramStart start;
        start.arguments = {std::string(ZV_PROGRAM_DIR) + "/rgxStart"};
        for (const std::string& field : Reminder::TimeFields(when))
            start.arguments.push_back(field);
        // Same order as in an Exec line: starter, five time fields, program, then the program's
        // own arguments.
        start.arguments.insert(start.arguments.end(), {started.string(), "/lang=french", "A B"});
        ProgramResult end = TestProgram::run(start, {}, std::chrono::seconds(10));
        // A timeout or a death by signal becomes -1, which matches neither expected exit code.
        return end.outcome == ProgramResult::Outcome::Exited ? end.code : -1;
    };
    // Before its time it does not even try: a program it could not start is no failure.
    EXPECT_EQ(run(std::time(nullptr) + 3600, sandbox.path() / "missing"), 0);
    // The time fields carry no seconds, so a time two minutes back is clearly past whatever the
    // current second is.
    EXPECT_EQ(run(std::time(nullptr) - 120, sandbox.path() / "missing"), 1);
    // The program runs on after the starter has ended.
    EXPECT_EQ(run(std::time(nullptr) - 120, program), 0);
    // Waits up to 50 times 100 ms, five seconds in all. It tests for content because the shell
    // creates the record file empty before echo writes to it.
    for (int wait = 0; wait < 50 && readFile(record).empty(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(readFile(record), "/lang=french A B\n");
}
