/*
 * Works out how the server host is reached: directly, through an HTTP or SOCKS proxy, or by a
 * proxy script. ReadNetscapeSettings finds prefs.js through FindNetscapeFile, gathers the
 * preferences it knows in a map and chooses by network.proxy.type; a type other than 0, 1 or 2
 * passes on to ReadSystemSettings. That one tries the environment's variables first and asks GNOME
 * when they do not decide. The three sources have their own bypass lists, which HostBypassed
 * matches. The profile folder found is kept between calls under profileMutex.
 */
#include "registration/posting/ProxySettings.h"

#include "platform/kernel/Files.h"
#include "platform/kernel/FolderRules.h"
#include "registration/app/CRegException.h"
#include "registration/app/RegLog.h"
#include "registration/app/RegStrings.h"
#include "registration/posting/ProgramOutput.h"
#include "registration/posting/ReplyJudge.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>

namespace fs = std::filesystem;

namespace {

// These two bound the memory and the work that a damaged or huge prefs.js can cost.
constexpr std::size_t maxPrefsLine = 64 * 1024;
constexpr int maxPrefsLines = 100000;

// Throws by pointer, in the MFC manner, so a handler has to catch CRegException*.
[[noreturn]] void fail(int stringId) {
    throw new CRegException(IDS_CONNECTION_ERROR, CRegException::Detail::Before,
                            LoadRegString(stringId));
}

std::string lower(std::string_view text) {
    std::string out(text);
    // The cast matters: std::tolower is undefined for a negative char, which a byte above 127 can
    // be.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string trim(std::string_view text) {
    std::size_t first = text.find_first_not_of(" \t\r\n");
    // Text of blanks alone must end here, since substr throws when it is given npos as its start.
    if (first == std::string_view::npos)
        return {};
    std::size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// "%" and two hex digits as the byte they name; anything else as it is.
std::string percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // An escape cut short at the end stays as text: "%4" fails the size test, while "%41" just
        // passes it (0 + 2 < 3). With both digits checked here, std::stoi cannot throw below.
        if (text[at] == '%' && at + 2 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[at + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[at + 2]))) {
            out += static_cast<char>(std::stoi(std::string(text.substr(at + 1, 2)), nullptr, 16));
            // Skips the two digits, and the loop's own step skips the "%". The output is not
            // decoded again, so "%2540" gives "%40".
            at += 2;
        } else {
            out += text[at];
        }
    }
    return out;
}

// Looks for the name as given, then in capitals (http_proxy, then HTTP_PROXY). A variable set to
// nothing counts as not set, so the capitals still get their turn.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) {
        std::string upper = name;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        value = std::getenv(upper.c_str());
    }
    return value ? value : "";
}

// profiles.ini as sections of keys.
using IniSections = std::map<std::string, std::map<std::string, std::string>>;

// A key that occurs twice in a section keeps its last value, and keys before the first header go
// under the empty name. Lines that are neither a header nor hold "=" are dropped. The trim also
// takes off the carriage return of CRLF files.
IniSections parseIni(std::string_view text) {
    IniSections sections;
    std::string section;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        std::string line =
            trim(text.substr(at, end == std::string_view::npos ? text.npos : end - at));
        at = end == std::string_view::npos ? text.size() : end + 1;
        if (line.size() > 2 && line.front() == '[' && line.back() == ']')
            section = line.substr(1, line.size() - 2);
        else if (std::size_t equals = line.find('='); equals != std::string::npos)
            sections[section][trim(line.substr(0, equals))] = trim(line.substr(equals + 1));
    }
    return sections;
}

// The default profile's folder under one Firefox home, or empty.
fs::path defaultProfile(const fs::path& base) {
    constexpr std::size_t maxIni = 1 << 20;
    std::ifstream in(base / "profiles.ini", std::ios::binary);
    std::string text(maxIni, '\0');
    in.read(text.data(), static_cast<std::streamsize>(maxIni));
    // Cuts the text to what was read. A missing profiles.ini leaves no text at all, in which no
    // profile is found, so this Firefox home is passed over without an error.
    text.resize(static_cast<std::size_t>(in.gcount()));
    auto profile = ChooseFirefoxProfile(text);
    if (!profile)
        return {};
    return profile->relative ? base / profile->path : fs::path(profile->path);
}

// The preference file failed (stage 1 opening, 2 reading, 3 closing): the
// console lines, then IDS_CONNECTION_ERROR with what failed and the system's reason.
[[noreturn]] void prefsFileFailed(int stage, int stringId) {
    // The system's last error is taken before the strings are loaded and logged, as those calls
    // could change it. When the system has no text for it, reason stays empty and the message goes
    // out without one.
    char reason[1024] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   GetLastError(), 0, reason, sizeof reason, nullptr);
    CString message = LoadRegString(stringId);
    if (*reason)
        message += CString(" ") + reason;
    RegLogLine(CString("ProductRegistration CException (") + std::to_string(stage).c_str() +
               ") for doPost:");
    RegLogLine(message);
    throw new CRegException(IDS_CONNECTION_ERROR, CRegException::Detail::Before, message);
}

// Gives each line of the preference file (without its line feed) to take,
// at most maxPrefsLines of them; longer lines than maxPrefsLine are skipped.
void readPrefsLines(const CString& path, const std::function<void(const std::string&)>& take) {
    RegLogLine("Opening file: prefs.js");
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        prefsFileFailed(1, IDS_PREFS_NOT_OPENED);
    RegLogLine("Parsing prefs.js");
    std::string buffer(64 * 1024, '\0'), line;
    bool tooLong = false;
    int lines = 0;
    DWORD got = 0;
    do {
        if (!ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
            // CloseHandle may change the last error, which prefsFileFailed reads for its message,
            // so it is saved before the close and put back after it.
            DWORD error = GetLastError();
            CloseHandle(file);
            SetLastError(error);
            prefsFileFailed(2, IDS_PREFS_NOT_READ);
        }
        for (DWORD n = 0; n < got && lines < maxPrefsLines; ++n) {
            if (buffer[n] != '\n') {
                // Once set, this holds until the next line feed, so an overlong line is dropped
                // whole and not passed on in part. A line of 65536 characters is still taken; one
                // more character drops it.
                tooLong = tooLong || line.size() == maxPrefsLine;
                if (!tooLong)
                    line += buffer[n];
                continue;
            }
            if (!tooLong)
                take(line);
            line.clear();
            tooLong = false;
            // Skipped lines count too, so the limit bounds the lines read and not just those given
            // to take.
            ++lines;
        }
    } while (got == buffer.size() && lines < maxPrefsLines);
    // The last line may lack its line feed, in which case the loop above has not handed it over.
    if (!line.empty() && !tooLong && lines < maxPrefsLines)
        take(line);
    // A close that fails is reported only after take has had the lines, so the caller's data may
    // be filled in when this throws.
    if (!CloseHandle(file))
        prefsFileFailed(3, IDS_PREFS_NOT_READ);
}

// Found in a profile: a file, or a folder in its place (which then cannot
// be opened); never what would hold up an open, such as a named pipe. The
// proxy it names gets the buyer's details, so it is the user's or root's.
bool inProfile(const fs::path& path) {
    return OwnedFileOrFolder(path.string());
}

// Guards the two variables below, which belong together: the folder is good only for the home it
// was found in.
std::mutex profileMutex;
// The profile folder found, and the home it was found in.
fs::path rememberedProfile;
std::string rememberedHome;

void useSystem(ConnectionSettings& settings, const std::string& serverHost,
               const Cancellation* cancel) {
    ReadSystemSettings(settings, serverHost, cancel);
}

// An empty port becomes 80 here, so both callers in fromEnvironment may pass on what
// ParseProxyValue gave them.
void useHttpProxy(ConnectionSettings& settings, const std::string& host, const std::string& port,
                  const std::string& credentials) {
    settings.type = ConnectionSettings::Proxy;
    settings.proxyHost = host;
    settings.proxyPort = port.empty() ? "80" : port;
    settings.proxyCredentials = credentials;
}

// From the environment: true when a variable decided.
bool fromEnvironment(ConnectionSettings& settings, const std::string& serverHost) {
    std::string scheme, host, port, credentials;
    std::string http = environment("http_proxy");
    std::string all = environment("all_proxy");
    if (http.empty() && all.empty())
        return false;
    // A bypassed host is a decision as well: returning true keeps GNOME's settings from being
    // asked, which might name a proxy after all.
    if (HostBypassed(environment("no_proxy"), serverHost)) {
        settings.type = ConnectionSettings::Direct;
        return true;
    }
    if (ParseProxyValue(http, scheme, host, port, credentials) &&
        (scheme.empty() || scheme == "http")) {
        useHttpProxy(settings, host, port, credentials);
        return true;
    }
    if (ParseProxyValue(all, scheme, host, port, credentials)) {
        // Other schemes, socks5 among them, match neither branch; the function then returns false
        // with the settings untouched, and GNOME decides.
        if (scheme == "socks4" || scheme == "socks") {
            settings.type = ConnectionSettings::Socks;
            settings.socksHost = host;
            settings.socksPort = port.empty() ? "1080" : port;
            return true;
        }
        if (scheme.empty() || scheme == "http") {
            useHttpProxy(settings, host, port, credentials);
            return true;
        }
    }
    return false;
}

// One GNOME setting as text, quotes removed; empty when it cannot be read.
std::string gnomeSetting(const std::string& schema, const std::string& key,
                         const Cancellation* cancel) {
    auto out = ProgramOutput({"gsettings", "get", schema, key}, "", 64 * 1024, 5, cancel);
    if (!out)
        return {};
    std::string value = trim(*out);
    // gsettings prints an unsigned number with its type, so "uint32 8080" becomes "8080".
    if (value.rfind("uint32 ", 0) == 0)
        value = value.substr(7);
    // Text comes in single quotes: 'manual' becomes manual. The length test keeps a lone quote
    // from being taken for both the opening and the closing one.
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
        value = value.substr(1, value.size() - 2);
    return value;
}

void fromGnome(ConnectionSettings& settings, const std::string& serverHost,
               const Cancellation* cancel) {
    const std::string schema = "org.gnome.system.proxy";
    auto setting = [&](const std::string& group, const char* key) {
        return gnomeSetting(group, key, cancel);
    };
    std::string mode = setting(schema, "mode");
    // Direct is set first and stands whenever nothing below replaces it: for a mode that is
    // neither auto nor manual, a mode that could not be read, a bypassed host, or an empty address
    // or host.
    settings.type = ConnectionSettings::Direct;
    // The list is printed as an array, such as ['localhost', '.local']. Without brackets and
    // quotes it reads "localhost, .local", the form HostBypassed splits.
    std::string ignore = setting(schema, "ignore-hosts");
    ignore.erase(std::remove_if(ignore.begin(), ignore.end(),
                                [](char c) { return c == '[' || c == ']' || c == '\''; }),
                 ignore.end());
    if (HostBypassed(ignore, serverHost))
        return;
    if (mode == "auto") {
        settings.scriptUrl = setting(schema, "autoconfig-url");
        if (!settings.scriptUrl.empty())
            settings.type = ConnectionSettings::Script;
    } else if (mode == "manual") {
        std::string http = setting(schema + ".http", "host");
        std::string socks = setting(schema + ".socks", "host");
        // The HTTP proxy goes before the SOCKS one when both are set, the same order as for
        // Firefox's manual settings.
        if (!http.empty()) {
            settings.type = ConnectionSettings::Proxy;
            settings.proxyHost = http;
            settings.proxyPort = setting(schema + ".http", "port");
        } else if (!socks.empty()) {
            settings.type = ConnectionSettings::Socks;
            settings.socksHost = socks;
            settings.socksPort = setting(schema + ".socks", "port");
        }
    }
}

} // namespace

std::optional<FirefoxProfile> ChooseFirefoxProfile(std::string_view profilesIni) {
    IniSections ini = parseIni(profilesIni);
    // In an Install section "Default" holds the profile's path, while in a Profile section it is a
    // mark with the value 1; hence the two passes. The map is sorted, so among several matching
    // sections the first by name wins, not the first in the text: Profile10 comes before Profile2.
    for (auto& [name, keys] : ini) {
        if (name.rfind("Install", 0) == 0 && !keys["Default"].empty())
            return FirefoxProfile{keys["Default"], true};
    }
    for (auto& [name, keys] : ini) {
        // A missing IsRelative reads as empty and so counts as relative; only "0" makes the path
        // absolute.
        if (name.rfind("Profile", 0) == 0 && keys["Default"] == "1" && !keys["Path"].empty())
            return FirefoxProfile{keys["Path"], keys["IsRelative"] != "0"};
    }
    return std::nullopt;
}

CString FindNetscapeFile(const CString& name) {
    std::lock_guard held(profileMutex);
    std::string file(name);
    std::string home = environment("HOME");
    // The remembered folder serves only while HOME is the same and the wanted file is still there
    // and accepted by inProfile. Otherwise the search starts afresh.
    if (!rememberedProfile.empty() && home == rememberedHome && inProfile(rememberedProfile / file))
        return (rememberedProfile / file).string().c_str();
    // Forgotten before the search, so that a search without result leaves no stale folder behind.
    rememberedProfile.clear();
    if (home.empty())
        return "";
    // The homes of an ordinary, a Snap and a Flatpak Firefox, in that order. The first whose
    // default profile has the file wins, so a home without it does not end the search.
    for (const char* base : {".mozilla/firefox", "snap/firefox/common/.mozilla/firefox",
                             ".var/app/org.mozilla.firefox/.mozilla/firefox"}) {
        fs::path profile = defaultProfile(fs::path(home) / base);
        if (!profile.empty() && inProfile(profile / file)) {
            rememberedProfile = profile;
            rememberedHome = home;
            return (profile / file).string().c_str();
        }
    }
    return "";
}

std::string GetPrefValue(std::string_view line, std::string_view key) {
    std::string text = trim(line);
    // The closing quote is part of what must match; without it the key network.proxy.http would
    // also take the line of network.proxy.http_port.
    std::string head = "user_pref(\"" + std::string(key) + "\"";
    if (text.rfind(head, 0) != 0)
        return {};
    std::string_view rest = std::string_view(text).substr(head.size());
    // The first comma and the last bracket enclose the value, so commas and brackets inside it
    // survive, as a list of hosts needs. For user_pref("network.proxy.type", 1); the rest is ",
    // 1);" with the comma at 0 and the bracket at 3, and the two characters between them trim to
    // "1".
    std::size_t comma = rest.find(',');
    std::size_t close = rest.rfind(')');
    if (comma == std::string_view::npos || close == std::string_view::npos || close < comma)
        return {};
    std::string value = trim(rest.substr(comma + 1, close - comma - 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return StripHttpPrefix(value);
}

void ReadNetscapeSettings(ConnectionSettings& settings, const std::string& serverHost,
                          const Cancellation* cancel) {
    RegLogLine("Default browser: Netscape");
    CString path = FindNetscapeFile("prefs.js");
    RegLogLine(CString("Returned prefs.js path length: ") +
               std::to_string(path.GetLength()).c_str());
    if (path.IsEmpty())
        fail(IDS_NETSCAPE_SETTINGS_MISSING);
    static const char* const keys[] = {"network.proxy.type",
                                       "network.proxy.http",
                                       "network.proxy.http_port",
                                       "network.proxy.socks",
                                       "network.proxy.socks_port",
                                       "network.proxy.autoconfig_url",
                                       "network.proxy.no_proxies_on",
                                       "network.hosts.socks_server",
                                       "network.hosts.socks_serverport"};
    std::map<std::string, std::string> prefs;
    readPrefsLines(path, [&](const std::string& line) {
        for (const char* key : keys)
            if (std::string value = GetPrefValue(line, key); !value.empty())
                prefs[key] = value;
    });
    RegLogLine("Determining connection type");
    // A preference not in the file reads as empty, so a missing type matches no branch below and
    // ends at the system's settings.
    settings.netscapeProxyType = prefs["network.proxy.type"];
    const std::string& type = settings.netscapeProxyType;
    // The network.hosts names are a fallback for host and port separately, used where the
    // network.proxy one is empty.
    std::string socksHost = prefs["network.proxy.socks"].empty()
                                ? prefs["network.hosts.socks_server"]
                                : prefs["network.proxy.socks"];
    std::string socksPort = prefs["network.proxy.socks_port"].empty()
                                ? prefs["network.hosts.socks_serverport"]
                                : prefs["network.proxy.socks_port"];
    if (type == "0" ||
        (type == "1" && HostBypassed(prefs["network.proxy.no_proxies_on"], serverHost))) {
        settings.type = ConnectionSettings::Direct;
    } else if (type == "1") {
        // Manual settings with neither an HTTP nor a SOCKS host leave this as the result.
        settings.type = ConnectionSettings::Direct;
        if (!prefs["network.proxy.http"].empty()) {
            settings.type = ConnectionSettings::Proxy;
            settings.proxyHost = prefs["network.proxy.http"];
            std::string port = prefs["network.proxy.http_port"];
            settings.proxyPort = port.empty() ? "80" : port;
        } else if (!socksHost.empty()) {
            settings.type = ConnectionSettings::Socks;
            settings.socksHost = socksHost;
            settings.socksPort = socksPort.empty() ? "1080" : socksPort;
        }
    } else if (type == "2") {
        settings.type = ConnectionSettings::Script;
        settings.scriptUrl = prefs["network.proxy.autoconfig_url"];
    } else {
        // 4 (detect), 5 and Firefox's default: the system's settings.
        useSystem(settings, serverHost, cancel);
    }
}

void ReadSystemSettings(ConnectionSettings& settings, const std::string& serverHost,
                        const Cancellation* cancel) {
    RegLogLine("Default browser: the system's settings");
    if (!fromEnvironment(settings, serverHost))
        fromGnome(settings, serverHost, cancel);
}

bool DefaultBrowserIsFirefox(const Cancellation* cancel) {
    auto out = ProgramOutput({"xdg-settings", "get", "default-web-browser"}, "", 4096, 5, cancel);
    // Searches within the name, since it can be longer than the program's, as in
    // "firefox_firefox.desktop". No output from the program means not Firefox.
    return out && lower(*out).find("firefox") != std::string::npos;
}

bool ParseProxyValue(std::string_view value, std::string& scheme, std::string& host,
                     std::string& port, std::string& credentials) {
    std::string text = trim(value);
    scheme.clear();
    credentials.clear();
    if (std::size_t colon = text.find("://"); colon != std::string::npos) {
        scheme = lower(text.substr(0, colon));
        text = text.substr(colon + 3);
    }
    text = text.substr(0, text.find('/'));
    // The last "@" ends the credentials, so a password may hold an unescaped one. A slash in it
    // must be written %2F, because the text is already cut at the first slash.
    if (std::size_t at = text.rfind('@'); at != std::string::npos) {
        std::string user = text.substr(0, at);
        std::size_t colon = user.find(':');
        // Decoding follows the split, so an escaped colon or "@" is not taken for a separator. A
        // user without a password still gets the colon: "joe" becomes "joe:".
        credentials = percentDecoded(user.substr(0, colon)) + ":" +
                      (colon == std::string::npos ? "" : percentDecoded(user.substr(colon + 1)));
        text = text.substr(at + 1);
    }
    SplitHostPort(text, host, port);
    return !host.empty();
}

bool HostBypassed(std::string_view list, std::string_view host) {
    std::string name = lower(host);
    std::string entries(list);
    std::replace(entries.begin(), entries.end(), ',', ' ');
    std::size_t at = 0;
    while (at < entries.size()) {
        std::size_t end = entries.find(' ', at);
        // Without a further blank, end is npos and the length wraps to a huge count, which substr
        // cuts to the rest of the list.
        std::string entry = lower(entries.substr(at, end - at));
        at = end == std::string::npos ? entries.size() : end + 1;
        if (entry.empty())
            continue;
        if (entry == "*")
            return true;
        // "*.example.com" becomes ".example.com". The lone "*" was dealt with above, so something
        // is left for front() to read.
        if (entry.front() == '*')
            entry.erase(0, 1);
        if (entry == name ||
            (entry.front() == '.' && name.size() > entry.size() &&
             name.compare(name.size() - entry.size(), entry.size(), entry) == 0) ||
            (name.size() > entry.size() &&
             name.compare(name.size() - entry.size(), entry.size(), entry) == 0 &&
             name[name.size() - entry.size() - 1] == '.'))
            return true;
    }
    return false;
}
