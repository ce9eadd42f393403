// The register-later reminder: an autostart entry of the desktop
// ($XDG_CONFIG_HOME/autostart/<value name>.desktop) that runs the starter
// "rgxStart" from the wizard's folder at login with the target time (" %H %M "
// month " %d %Y ": hour, minute, month, day, year), the wizard's own path and
// the arguments it was started with, each quoted by the Desktop Entry rules.
// There is at most one entry per wizard path: writing one replaces the
// earlier, and the wizard removes every entry that names its exact path when
// it starts. Entries of other programs or paths are never touched.
// User-interface thread only.
#pragma once

#include "platform/mfc/CString.h"

#include <ctime>
#include <string>
#include <vector>

// 1 when the entry was written; 0 when registerLater is no, the starter is
// missing, the text would exceed 2047 characters or the file cannot be written.
int ScheduleRegisterLater(int days, int hours, int minutes);
// 1 when an entry was removed.
int RemoveRegisterLater();
// The wizard's path without blanks, ":", "\", "/", double quotes and
// points, cut to 12 characters, with the smallest number whose entry is free.
CString GetRunValueName();

// What the entries are made of, for the starter and the tests.
namespace Reminder {
// $XDG_CONFIG_HOME/autostart/ (default ~/.config/autostart/).
std::string AutostartFolder();
// The Exec value: the arguments quoted, escaped and with "%" doubled.
std::string ExecLine(const std::vector<std::string>& arguments);
// The arguments of an Exec value; empty when it does not parse.
std::vector<std::string> ParseExecLine(const std::string& value);
// The time fields of a target time, in local time.
std::vector<std::string> TimeFields(std::time_t target);
// The wizard's own path and the arguments it was started with.
void SetProgram(const std::string& path, const std::vector<std::string>& arguments);
} // namespace Reminder
