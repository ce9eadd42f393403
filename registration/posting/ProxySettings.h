// Where the browser or the desktop says the Internet is: Firefox's proxy
// preferences (when Firefox is the default browser), else the proxy
// variables of the environment, then GNOME's proxy settings; nothing found
// means direct. The server host decides the bypass lists; the desktop's
// settings are asked of programs that the cancel (null for none) ends.
// Worker thread.
#pragma once

#include "platform/kernel/Cancellation.h"
#include "platform/mfc/CString.h"
#include "registration/posting/ConnectionSettings.h"

#include <optional>
#include <string>
#include <string_view>

// The path of the file in the default Firefox profile (the installation's
// default, else the profile marked Default=1), or empty; a folder of the
// file's name counts as the file; a file that another user than the user and
// root owns does not. The profile folder found is remembered for the next
// call.
CString FindNetscapeFile(const CString& name);

// The default profile named by a profiles.ini text: the installation's
// default, else the profile marked Default=1; nothing when none is.
struct FirefoxProfile {
    std::string path;
    bool relative = true;
};
std::optional<FirefoxProfile> ChooseFirefoxProfile(std::string_view profilesIni);

// The value a prefs.js line gives the key (user_pref("key", value); by the
// exact key), unquoted and without an "http://" prefix; empty otherwise.
std::string GetPrefValue(std::string_view line, std::string_view key);

// Fills the settings from Firefox's prefs.js; throws IDS_NETSCAPE_SETTINGS_MISSING when
// there is none, and IDS_CONNECTION_ERROR with the reason when it cannot be opened or read.
void ReadNetscapeSettings(ConnectionSettings& settings, const std::string& serverHost,
                          const Cancellation* cancel);
// Fills the settings from the environment and GNOME's settings.
void ReadSystemSettings(ConnectionSettings& settings, const std::string& serverHost,
                        const Cancellation* cancel);
// True when xdg-settings names Firefox as the default web browser.
bool DefaultBrowserIsFirefox(const Cancellation* cancel);

// "[scheme://][user[:password]@]host[:port][/]": false when there is no host.
// The credentials are "user:password" with %-escapes decoded, empty without "@".
bool ParseProxyValue(std::string_view value, std::string& scheme, std::string& host,
                     std::string& port, std::string& credentials);
// A comma (or blank) separated list of host suffixes, "*" for every host.
bool HostBypassed(std::string_view list, std::string_view host);
