/*
 * Keeps one login reminder per wizard path by writing, finding and deleting .desktop files in the
 * autostart folder. SetProgram has to run first: it stores the path and arguments that scheduling,
 * removal and naming read, and while the path is empty scheduling and removal return 0 without
 * touching a file. Scheduling joins starter, time fields, path and arguments into one Exec text,
 * deletes the earlier entries and writes a new file. Removal goes the other way and parses the
 * Exec text back into arguments, so ExecLine and ParseExecLine must stay inverses.
 */
#include "registration/app/RegisterLater.h"

#include "platform/dialog/Mbcs.h"
#include "platform/kernel/UserFolders.h"
#include "registration/app/CRegException.h"
#include "registration/app/DesktopEntry.h"
#include "registration/app/RegOptions.h"
#include "registration/app/RegStrings.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Compared with the finished Exec text, so quotes and escapes count too: one backslash in an
// argument takes four characters.
constexpr std::size_t longestText = 2047;
const char* const starterName = "rgxStart";

struct Program {
    std::string path;
    std::vector<std::string> arguments;
};

Program& program() {
    static Program own;
    return own;
}

// Only an Exec key in the [Desktop Entry] group counts; one under another group header is passed
// over. A file that cannot be opened gives an empty text, which parses to no arguments and so
// matches no program.
std::string execOf(const fs::path& entry) {
    std::ifstream file(entry);
    std::string line;
    bool inEntry = false;
    while (std::getline(file, line)) {
        if (!line.empty() && line[0] == '[')
            inEntry = line == "[Desktop Entry]";
        else if (inEntry && line.starts_with("Exec="))
            return line.substr(5);
    }
    return {};
}

// Whether the entry starts our starter for this wizard path.
bool namesProgram(const fs::path& entry, const std::string& path) {
    std::vector<std::string> arguments = Reminder::ParseExecLine(execOf(entry));
    // Index 0 is the starter, 1 to 5 are the time fields and 6 is the wizard's path, as
    // ScheduleRegisterLater lays them out; a change there must be made here too. The size test
    // comes first because it guards both index accesses.
    return arguments.size() >= 7 && fs::path(arguments[0]).filename() == starterName &&
           arguments[6] == path;
}

// "/opt/wizard/registration" becomes "optwizardreg". Different paths can give the same text, which
// is why GetRunValueName adds a number.
std::string cleanedName(const std::string& path) {
    std::string name;
    for (char c : path) {
        if (c != ' ' && c != ':' && c != '\\' && c != '/' && c != '"' && c != '.')
            name += c;
    }
    return name.substr(0, 12);
}

bool writeEntry(const fs::path& entry, const std::string& exec) {
    std::error_code error;
    fs::create_directories(entry.parent_path(), error);
    return WriteDesktopEntry(
        entry.string(), {{"Type", "Application"},
                         {"Name", DesktopEntryValue(Mbcs::toUtf8(LoadRegString(IDS_TITLE).str()))},
                         {"Exec", exec},
                         {"NoDisplay", "true"},
                         {"X-GNOME-Autostart-enabled", "true"}});
}

} // namespace

namespace Reminder {

std::string AutostartFolder() {
    return UserBaseFolder(UserBase::Config) + "/autostart/";
}

// The escaping has two layers, matching the two passes of ParseExecLine. A quote, backquote or
// dollar sign gets two backslashes in front, and a backslash becomes four: the first pass halves
// them, the second strips what is left. An empty argument is still written as a pair of quotes, so
// the positions of later arguments hold.
std::string ExecLine(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty())
            line += ' ';
        line += '"';
        for (char c : argument) {
            switch (c) {
            case '"':
            case '`':
            case '$':
                line += "\\\\";
                line += c;
                break;
            case '\\':
                line += "\\\\\\\\";
                break;
            case '%':
                line += "%%";
                break;
            case '\n':
                line += "\\n";
                break;
            case '\t':
                line += "\\t";
                break;
            case '\r':
                line += "\\r";
                break;
            default:
                line += c;
            }
        }
        line += '"';
    }
    return line;
}

std::vector<std::string> ParseExecLine(const std::string& value) {
    // The string escapes first, then the quoting of the arguments.
    std::string text;
    for (std::size_t at = 0; at < value.size(); ++at) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[at] != '\\' || at + 1 == value.size()) {
            text += value[at];
            continue;
        }
        char next = value[++at];
        text += next == 's'   ? ' '
                : next == 'n' ? '\n'
                : next == 't' ? '\t'
                : next == 'r' ? '\r'
                              : next;
    }
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false, quoted = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        char c = text[at];
        if (quoted) {
            if (c == '\\' && at + 1 < text.size()) {
                current += text[++at];
            } else if (c == '"') {
                quoted = false;
            } else if (c == '%' && at + 1 < text.size() && text[at + 1] == '%') {
                current += '%';
                ++at;
            } else {
                current += c;
            }
        } else if (c == ' ') {
            if (inArgument)
                arguments.push_back(current);
            current.clear();
            inArgument = false;
        } else if (c == '"') {
            // Opening a quote already starts an argument, so an empty pair of quotes yields an
            // empty argument instead of vanishing.
            quoted = inArgument = true;
        } else if (c == '%' && at + 1 < text.size() && text[at + 1] == '%') {
            current += '%';
            inArgument = true;
            ++at;
        } else {
            current += c;
            inArgument = true;
        }
    }
    // An unclosed quote discards the arguments already collected as well; namesProgram then sees
    // too few and leaves the entry alone.
    if (quoted)
        return {};
    if (inArgument)
        arguments.push_back(current);
    return arguments;
}

std::vector<std::string> TimeFields(std::time_t target) {
    // localtime returns a pointer to shared storage that a later call may overwrite, hence the
    // copy.
    std::tm local = *std::localtime(&target);
    char hour[3], minute[3], day[3], year[8];
    std::strftime(hour, sizeof(hour), "%H", &local);
    std::strftime(minute, sizeof(minute), "%M", &local);
    std::strftime(day, sizeof(day), "%d", &local);
    std::strftime(year, sizeof(year), "%Y", &local);
    // The month is the field without a leading zero: 07:05 on 5 March 2030 gives 07, 05, 3, 05,
    // 2030.
    return {hour, minute, std::to_string(local.tm_mon + 1), day, year};
}

void SetProgram(const std::string& path, const std::vector<std::string>& arguments) {
    program() = Program{path, arguments};
}

} // namespace Reminder

CString GetRunValueName() {
    std::string base = cleanedName(program().path);
    fs::path folder = Reminder::AutostartFolder();
    // With optwizardreg0.desktop present the result is optwizardreg1. A failed lookup counts as
    // free too, which ends the loop.
    for (int number = 0;; ++number) {
        std::string name = base + std::to_string(number);
        std::error_code error;
        if (!fs::exists(folder / (name + ".desktop"), error))
            return CString(name);
    }
}

int ScheduleRegisterLater(int days, int hours, int minutes) {
    if (GetRegisterLaterOption().CompareNoCase("no") == 0 || program().path.empty())
        return 0;
    fs::path starter = fs::path(program().path).parent_path() / starterName;
    std::error_code error;
    if (!fs::is_regular_file(starter, error))
        return 0;
    std::time_t target = std::time(nullptr) + 86400L * days + 3600L * hours + 60L * minutes;
    std::vector<std::string> arguments{starter.string()};
    for (const std::string& field : Reminder::TimeFields(target))
        arguments.push_back(field);
    arguments.push_back(program().path);
    arguments.insert(arguments.end(), program().arguments.begin(), program().arguments.end());
    std::string exec = Reminder::ExecLine(arguments);
    // Tested before the removal below, so a text that is too long leaves the earlier reminder in
    // place.
    if (exec.size() > longestText)
        return 0;
    // Removing first also frees the old entry's number, so the new entry can take the same name
    // again.
    RemoveRegisterLater();
    return writeEntry(
               fs::path(Reminder::AutostartFolder()) / (GetRunValueName().str() + ".desktop"), exec)
               ? 1
               : 0;
}

int RemoveRegisterLater() {
    if (program().path.empty())
        return 0;
    std::error_code error;
    // Paths are gathered first and deleted afterwards, because the standard leaves open whether a
    // running directory_iterator notices deletions. A folder that cannot be opened gives an end
    // iterator, so nothing is removed.
    std::vector<fs::path> ours;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(Reminder::AutostartFolder(), error)) {
        if (entry.path().extension() == ".desktop" && namesProgram(entry.path(), program().path))
            ours.push_back(entry.path());
    }
    int removed = 0;
    for (const fs::path& entry : ours)
        removed += fs::remove(entry, error) ? 1 : 0;
    return removed > 0 ? 1 : 0;
}
