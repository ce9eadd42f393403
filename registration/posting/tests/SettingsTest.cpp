/*
 * Checks how the connection for a post is chosen: from Firefox's preferences, the proxy variables,
 * GNOME's settings or a proxy script. The fixture gives a test a private HOME and the keyfile
 * backend; the test writes the files or variables it needs, calls a reader and checks what it
 * finds or leaves in ConnectionSettings. Tables feed many rows through the same steps, and plain
 * tests cover the parsers that need no files. Readers report failure by throwing a CRegException
 * pointer, which the catching test must delete.
 */
#include "registration/testsupport/RegTestSupport.h"

#include "cmake/CaseNames.h"

#include "registration/app/CRegException.h"
#include "registration/app/RegStrings.h"
#include "registration/posting/ProgramOutput.h"
#include "registration/posting/ProxyScript.h"
#include "registration/posting/ProxySettings.h"
#include "registration/testsupport/LoopbackPeer.h"
#include "registration/testsupport/ProxyVariables.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <unistd.h>

namespace {

// The temporary stream is closed at the end of its statement, so the text is in the file when this
// returns.
void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A private HOME without proxy variables, GNOME's settings in a key file.
class Settings : public ::testing::Test {
  protected:
    // An earlier value is saved only if there was one, so an absent variable is left unset again
    // by TearDown.
    void SetUp() override {
        if (const char* backend = std::getenv("GSETTINGS_BACKEND"))
            saved_["GSETTINGS_BACKEND"] = backend;
        setenv("GSETTINGS_BACKEND", "keyfile", 1);
        SetProxyScriptProgram(ZV_PROGRAM_DIR "/rgxProxyScript");
    }
    void TearDown() override {
        unsetenv("GSETTINGS_BACKEND");
        for (auto& [name, value] : saved_)
            setenv(name.c_str(), value.c_str(), 1);
    }
    fs::path firefox() const { return sandbox_.path() / ".mozilla/firefox"; }
    void profile(const std::string& prefs) {
        write(firefox() / "profiles.ini",
              "[Profile0]\nName=default\nIsRelative=1\nPath=p.default\nDefault=1\n");
        write(firefox() / "p.default/prefs.js", prefs);
    }
    // The value goes to gsettings as GVariant text, so strings carry their own quotes, as in
    // 'manual'. False means that ProgramOutput gave no result, which the GNOME test takes as a
    // reason to skip.
    static bool gnome(const std::string& schema, const std::string& key, const std::string& value) {
        return ProgramOutput({"gsettings", "set", schema, key, value}, "", 1024, 10, nullptr)
            .has_value();
    }
    RegSandbox sandbox_;
    ProxyVariables proxyVariables_;
    std::map<std::string, std::string> saved_;
};

// Each step leaves one answer possible. With no profiles.ini the result is empty; then b wins by
// Default=1 although Profile1 comes first and a/prefs.js exists too.
TEST_F(Settings, FirefoxProfileFromTheInstallDefaultThenDefaultOne) {
    EXPECT_EQ(FindNetscapeFile("prefs.js"), "");
    write(firefox() / "profiles.ini", "[Profile1]\nPath=/abs/none\nIsRelative=0\n"
                                      "[Profile0]\nPath=b\nIsRelative=1\nDefault=1\n");
    write(firefox() / "b/prefs.js", "");
    write(firefox() / "a/prefs.js", "");
    EXPECT_EQ(FindNetscapeFile("prefs.js"), (firefox() / "b/prefs.js").string());
    // The install section's Default holds a profile's path, not a flag. b/prefs.js is removed
    // while Profile0 still has Default=1, so a can only come from the install section.
    write(firefox() / "profiles.ini", "[Install4F96D1932A9F858E]\nDefault=a\n"
                                      "[Profile0]\nPath=b\nIsRelative=1\nDefault=1\n");
    fs::remove(firefox() / "b/prefs.js");
    EXPECT_EQ(FindNetscapeFile("prefs.js"), (firefox() / "a/prefs.js").string());
    // With the usual folder gone the snap's own is searched. IsRelative=0 means that Path is taken
    // as it stands, not below the folder of profiles.ini.
    fs::path snap = sandbox_.path() / "snap/firefox/common/.mozilla/firefox";
    fs::remove_all(firefox());
    write(snap / "profiles.ini",
          "[Profile0]\nPath=" + (snap / "s").string() + "\nIsRelative=0\nDefault=1\n");
    write(snap / "s/prefs.js", "");
    EXPECT_EQ(FindNetscapeFile("prefs.js"), (snap / "s/prefs.js").string());
}

TEST(PrefValue, ExactKeysOnly) {
    EXPECT_EQ(
        GetPrefValue("user_pref(\"network.proxy.http_port\", 8080);", "network.proxy.http_port"),
        "8080");
    EXPECT_EQ(GetPrefValue("user_pref(\"network.proxy.http\", \"http://p.example\");",
                           "network.proxy.http"),
              "p.example");
    EXPECT_EQ(GetPrefValue("user_pref(\"network.proxy.http_port\", 8080);", "network.proxy.http"),
              "");
    EXPECT_EQ(GetPrefValue("// user_pref(\"network.proxy.type\", 1);", "network.proxy.type"), "");
    EXPECT_EQ(GetPrefValue("user_pref(\"network.proxy.type\"", "network.proxy.type"), "");
}

// One row: preferences and variables going in, connection type coming out. host and port are
// compared with the fields that belong to the type, and not at all for Direct and Script.
struct PrefsCase {
    const char* name;
    std::string prefs;
    std::map<std::string, std::string> environment;
    int type;
    std::string host, port;
};

// The value is inserted as it stands, so strings bring their own quotes while numbers have none.
std::string pref(const std::string& key, const std::string& value) {
    return "user_pref(\"network.proxy." + key + "\", " + value + ");\n";
}

// In the bypassed row .invalid matches the end of the host that the test asks for, so the proxy p
// gives way to Direct. Types 1, 2 and 5 lead to the manual values, the script and the system's
// settings; with no type at all the system's are read too, so all_proxy decides.
const PrefsCase prefsCases[] = {
    {"direct", pref("type", "0"), {}, ConnectionSettings::Direct, "", ""},
    {"manual http",
     pref("type", "1") + pref("http", "\"p\"") + pref("http_port", "8080"),
     {},
     ConnectionSettings::Proxy,
     "p",
     "8080"},
    {"manual socks",
     pref("type", "1") + pref("socks", "\"s\"") + pref("socks_port", "1081"),
     {},
     ConnectionSettings::Socks,
     "s",
     "1081"},
    {"manual bypassed",
     pref("type", "1") + pref("http", "\"p\"") + pref("no_proxies_on", "\"localhost, .invalid\""),
     {},
     ConnectionSettings::Direct,
     "",
     ""},
    {"manual nothing set", pref("type", "1"), {}, ConnectionSettings::Direct, "", ""},
    {"script",
     pref("type", "2") + pref("autoconfig_url", "\"file:///x.pac\""),
     {},
     ConnectionSettings::Script,
     "",
     ""},
    {"system",
     pref("type", "5"),
     {{"http_proxy", "http://e:3128"}},
     ConnectionSettings::Proxy,
     "e",
     "3128"},
    {"firefox default is the system's",
     "",
     {{"all_proxy", "socks4://k:9"}},
     ConnectionSettings::Socks,
     "k",
     "9"},
};

class Prefs : public Settings, public ::testing::WithParamInterface<PrefsCase> {};

TEST_P(Prefs, GiveTheConnection) {
    const PrefsCase& c = GetParam();
    profile(c.prefs);
    for (auto& [name, value] : c.environment)
        proxyVariables_.set(name, value);
    ConnectionSettings settings;
    ReadNetscapeSettings(settings, "registration.zentrivo.invalid", nullptr);
    EXPECT_EQ(settings.type, c.type);
    if (c.type == ConnectionSettings::Proxy) {
        EXPECT_EQ(settings.proxyHost, c.host);
        EXPECT_EQ(settings.proxyPort, c.port);
    } else if (c.type == ConnectionSettings::Socks) {
        EXPECT_EQ(settings.socksHost, c.host);
        EXPECT_EQ(settings.socksPort, c.port);
    } else if (c.type == ConnectionSettings::Script) {
        EXPECT_EQ(settings.scriptUrl, "file:///x.pac");
    }
}

// googletest allows only letters, digits and underscores in a case's name, so the rest is dropped:
// "manual http" becomes manualhttp. Rows must still differ after that, since duplicate names are
// refused. The cast is needed because isalnum is undefined for negative values.
std::string caseName(const char* text) {
    std::string name;
    for (; *text; ++text)
        if (std::isalnum(static_cast<unsigned char>(*text)))
            name += *text;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Table, Prefs, ::testing::ValuesIn(prefsCases),
                         [](const auto& info) { return caseName(info.param.name); });

// Puts something that is there but unusable in the place of prefs.js, and checks both what the
// exception says and what is logged. The stage, 1 for opening and 2 for reading, appears in the
// log line.
TEST_F(Settings, PrefsThatCannotBeOpenedOrReadAreSaidSo) {
    struct Case {
        const char* what;
        int stage;
        std::string text;
    } cases[] = {
        // The folder is found in the file's place, and cannot be opened as a file.
        {"a folder", 1, std::string(LoadRegString(IDS_PREFS_NOT_OPENED)) + " Permission denied."},
        // A file that opens, but whose bytes cannot be read: the process's own
        // memory, from address 0 on.
        {"unreadable", 2, std::string(LoadRegString(IDS_PREFS_NOT_READ)) + " Input/output error."},
    };
    for (const Case& c : cases) {
        profile("");
        fs::remove(firefox() / "p.default/prefs.js");
        if (c.stage == 1)
            fs::create_directories(firefox() / "p.default/prefs.js");
        else
            fs::create_symlink("/proc/self/mem", firefox() / "p.default/prefs.js");
        ConnectionSettings settings;
        ::testing::internal::CaptureStdout();
        try {
            ReadNetscapeSettings(settings, "h", nullptr);
            // ADD_FAILURE and not FAIL: FAIL would return from here with stdout still captured.
            ADD_FAILURE() << c.what;
        } catch (CRegException* e) {
            EXPECT_EQ(e->GetMessageId(), IDS_CONNECTION_ERROR);
            EXPECT_EQ(std::string(e->GetText()), c.text + " ") << c.what;
            delete e;
        }
        std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("ProductRegistration CException (" + std::to_string(c.stage) +
                           ") for doPost:\n" + c.text + "\n"),
                  std::string::npos)
            << log;
        fs::remove_all(firefox() / "p.default/prefs.js");
    }
}

// No profile is written, so the HOME holds no prefs.js and the reader throws text 567 instead of
// falling back to another source.
TEST_F(Settings, NoPrefsIs567) {
    ConnectionSettings settings;
    try {
        ReadNetscapeSettings(settings, "h", nullptr);
        FAIL();
    } catch (CRegException* e) {
        EXPECT_EQ(std::string(e->GetText()), std::string(LoadRegString(567)) + " ");
        delete e;
    }
}

// A proxy named in another user's preference file would get the buyer's details: the file
// counts as missing; once root owns it, its proxy is taken.
TEST_F(Settings, APrefsFileOfAnotherUsersIsNotTaken) {
    if (geteuid() != 0)
        GTEST_SKIP() << "another user's file can only be made by root";
    profile("user_pref(\"network.proxy.type\", 1);\n"
            "user_pref(\"network.proxy.http\", \"planted.example\");\n");
    const fs::path prefs = firefox() / "p.default/prefs.js";
    // Only the file changes hands; its folders stay the test's, so the owner of prefs.js itself is
    // what decides.
    ASSERT_EQ(chown(prefs.c_str(), 65534, 65534), 0);
    EXPECT_EQ(FindNetscapeFile("prefs.js"), "");
    ConnectionSettings settings;
    try {
        ReadNetscapeSettings(settings, "h", nullptr);
        ADD_FAILURE() << "read another user's proxy";
    } catch (CRegException* e) {
        EXPECT_EQ(std::string(e->GetText()), std::string(LoadRegString(567)) + " ");
        delete e;
    }
    EXPECT_EQ(settings.proxyHost, "");
    ASSERT_EQ(chown(prefs.c_str(), 0, 0), 0);
    ReadNetscapeSettings(settings, "h", nullptr);
    EXPECT_EQ(settings.proxyHost, "planted.example");
}

// A missing port becomes 80 for a proxy and 1080 for SOCKS, %20 in the credentials is decoded, and
// a bare p2 needs no scheme. In no_proxy an asterisk matches the host and zentrivo.invalid covers
// registration.zentrivo.invalid, while other.invalid does not and leaves the proxy in use.
TEST_F(Settings, EnvironmentValuesAndNoCredentialsLogged) {
    struct Case {
        std::map<std::string, std::string> environment;
        int type;
        std::string host, port, credentials = "";
    } cases[] = {
        {{{"http_proxy", "http://user:pw@p:3128/"}},
         ConnectionSettings::Proxy,
         "p",
         "3128",
         "user:pw"},
        {{{"all_proxy", "http://u%20v:@p"}}, ConnectionSettings::Proxy, "p", "80", "u v:"},
        {{{"HTTP_PROXY", "p2"}}, ConnectionSettings::Proxy, "p2", "80"},
        {{{"all_proxy", "socks://s"}}, ConnectionSettings::Socks, "s", "1080"},
        {{{"http_proxy", "http://p:1"}, {"no_proxy", "*"}}, ConnectionSettings::Direct, "", ""},
        {{{"http_proxy", "http://p:1"}, {"NO_PROXY", "zentrivo.invalid"}},
         ConnectionSettings::Direct,
         "",
         ""},
        {{{"http_proxy", "http://p:1"}, {"no_proxy", "other.invalid"}},
         ConnectionSettings::Proxy,
         "p",
         "1"},
    };
    for (const Case& c : cases) {
        // Without this the variables of the row before would still apply, such as the first row's
        // http_proxy in the all_proxy row.
        proxyVariables_.clear();
        for (auto& [name, value] : c.environment)
            proxyVariables_.set(name, value);
        ConnectionSettings settings;
        ::testing::internal::CaptureStdout();
        ReadSystemSettings(settings, "registration.zentrivo.invalid", nullptr);
        std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(log.find("pw"), std::string::npos);
        EXPECT_EQ(settings.type, c.type) << c.environment.begin()->second;
        std::string host =
            c.type == ConnectionSettings::Socks ? settings.socksHost : settings.proxyHost;
        std::string port =
            c.type == ConnectionSettings::Socks ? settings.socksPort : settings.proxyPort;
        if (c.type != ConnectionSettings::Direct) {
            EXPECT_EQ(host, c.host);
            EXPECT_EQ(port, c.port);
        }
        EXPECT_EQ(settings.proxyCredentials, c.credentials);
    }
}

// One settings object goes through all the readings, so each must replace the result of the one
// before: Direct, then Proxy, Direct again through ignore-hosts, and at last Script.
TEST_F(Settings, GnomeSettingsWhenTheEnvironmentSaysNothing) {
    ConnectionSettings settings;
    ReadSystemSettings(settings, "registration.zentrivo.invalid", nullptr);
    EXPECT_EQ(settings.type, ConnectionSettings::Direct);
    if (!gnome("org.gnome.system.proxy", "mode", "'manual'"))
        GTEST_SKIP() << "no GNOME proxy settings here";
    ASSERT_TRUE(gnome("org.gnome.system.proxy.http", "host", "'g'"));
    ASSERT_TRUE(gnome("org.gnome.system.proxy.http", "port", "8118"));
    ReadSystemSettings(settings, "registration.zentrivo.invalid", nullptr);
    EXPECT_EQ(settings.type, ConnectionSettings::Proxy);
    EXPECT_EQ(settings.proxyHost, "g");
    EXPECT_EQ(settings.proxyPort, "8118");
    ASSERT_TRUE(gnome("org.gnome.system.proxy", "ignore-hosts", "['localhost', '*.invalid']"));
    ReadSystemSettings(settings, "registration.zentrivo.invalid", nullptr);
    EXPECT_EQ(settings.type, ConnectionSettings::Direct);
    ASSERT_TRUE(gnome("org.gnome.system.proxy", "mode", "'auto'"));
    // The list is emptied so that *.invalid from the step before cannot decide the result. @as
    // gives the type, an array of strings, which an empty list does not show.
    ASSERT_TRUE(gnome("org.gnome.system.proxy", "ignore-hosts", "@as []"));
    ASSERT_TRUE(gnome("org.gnome.system.proxy", "autoconfig-url", "'http://w/p.pac'"));
    ReadSystemSettings(settings, "registration.zentrivo.invalid", nullptr);
    EXPECT_EQ(settings.type, ConnectionSettings::Script);
    EXPECT_EQ(settings.scriptUrl, "http://w/p.pac");
}

// The output strings are reused from call to call, so a value without credentials must clear those
// of the call before, as h:1 shows. A value with no host is refused.
TEST(ProxyValues, Parsed) {
    std::string scheme, host, port, credentials;
    EXPECT_TRUE(ParseProxyValue("socks4://u:p@h:5/", scheme, host, port, credentials));
    EXPECT_EQ(scheme + "|" + host + "|" + port + "|" + credentials, "socks4|h|5|u:p");
    // Credentials end at the last @, so the host is h and the password keeps its own @; decoding
    // %40 and %3A then gives a@b:p:w@d.
    EXPECT_TRUE(ParseProxyValue("http://a%40b:p%3Aw@d@h", scheme, host, port, credentials));
    EXPECT_EQ(host + "|" + credentials, "h|a@b:p:w@d");
    EXPECT_TRUE(ParseProxyValue("h:1", scheme, host, port, credentials));
    EXPECT_EQ(credentials, "");
    EXPECT_FALSE(ParseProxyValue("http://", scheme, host, port, credentials));
    // An entry matches the host's end at a dot only: b.example covers x.b.example but not
    // xb.example, though that ends in the same letters. An empty list bypasses nothing.
    EXPECT_TRUE(HostBypassed("a, .b.example", "x.b.example"));
    EXPECT_TRUE(HostBypassed("b.example", "x.b.example"));
    EXPECT_FALSE(HostBypassed("b.example", "xb.example"));
    EXPECT_FALSE(HostBypassed("", "x"));
}

// The first usable entry sets the type, host and port, and the later usable ones become fallbacks
// in their order. HTTPS, a PROXY without a host and unknown words are skipped, so "HTTPS x:1;
// PROXY ; SOCKS4 t:2" gives SOCKS at t:2 with no fallback.
TEST(ScriptAnswers, FirstUsableEntryThenTheOthersInOrder) {
    struct Case {
        const char* answer;
        int type;
        const char* host;
        const char* port;
        const char* fallbacks = "";
    } cases[] = {
        {"PROXY a:1; DIRECT", ConnectionSettings::Proxy, "a", "1", "1 :"},
        {"DIRECT; PROXY b:2", ConnectionSettings::Direct, "", "", "4 b:2"},
        {"  SOCKS s", ConnectionSettings::Socks, "s", "1080"},
        {"PROXY b", ConnectionSettings::Proxy, "b", "80"},
        {"HTTPS x:1; PROXY ; SOCKS4 t:2", ConnectionSettings::Socks, "t", "2"},
        {"PROXY a; nonsense; SOCKS s:3;PROXY c:4", ConnectionSettings::Proxy, "a", "80",
         "3 s:3, 4 c:4"},
        {"", ConnectionSettings::Unknown, "", ""},
        {"nonsense", ConnectionSettings::Unknown, "", ""},
    };
    for (const Case& c : cases) {
        ConnectionSettings settings;
        // Filled beforehand to show that old fallbacks are dropped, even when the answer has no
        // usable entry.
        settings.fallbacks = {{ConnectionSettings::Direct, "", ""}}; // a script's before
        bool used = TakeScriptAnswer(c.answer, settings);
        // Written as type number, host and port, where 1 is Direct, 3 Socks and 4 Proxy: "DIRECT;
        // PROXY b:2" leaves "4 b:2", and a Direct fallback reads "1 :".
        std::string fallbacks;
        for (const ProxyRoute& route : settings.fallbacks)
            fallbacks += (fallbacks.empty() ? "" : ", ") + std::to_string(route.type) + " " +
                         route.host + ":" + route.port;
        EXPECT_EQ(fallbacks, c.fallbacks) << c.answer;
        EXPECT_EQ(used, c.type != ConnectionSettings::Unknown) << c.answer;
        EXPECT_EQ(settings.type, c.type) << c.answer;
        if (c.type == ConnectionSettings::Proxy) {
            EXPECT_EQ(settings.proxyHost + ":" + settings.proxyPort,
                      std::string(c.host) + ":" + c.port);
        }
        if (c.type == ConnectionSettings::Socks) {
            EXPECT_EQ(settings.socksHost + ":" + settings.socksPort,
                      std::string(c.host) + ":" + c.port);
        }
    }
}

// A proxy script and the connection type the runner makes of it.
struct ScriptCase {
    const char* what;
    const char* script;
    int type;
};

// googletest finds this overload through the namespace of ScriptCase and prints the row's name in
// place of its raw bytes.
void PrintTo(const ScriptCase& c, std::ostream* out) {
    *out << c.what;
}

const ScriptCase scriptCases[] = {
    {"host rules pick a proxy",
     "function FindProxyForURL(url, host) {\n"
     "  if (isPlainHostName(host)) return \"DIRECT\";\n"
     "  if (dnsDomainIs(host, \".invalid\") && shExpMatch(url, \"http://*\"))\n"
     "    return \"PROXY a:1; DIRECT\";\n"
     "  return \"SOCKS s\";\n}",
     ConnectionSettings::Proxy},
    {"direct", "function FindProxyForURL(u, h) { return 'DIRECT'; }", ConnectionSettings::Direct},
    {"endless loop", "function FindProxyForURL(u, h) { for (;;) {} }", ConnectionSettings::Unknown},
    {"throws", "function FindProxyForURL(u, h) { throw new Error('x'); }",
     ConnectionSettings::Unknown},
    {"memory without end", "var s = 'x'; for (;;) s += s;", ConnectionSettings::Unknown},
    {"not a script", "not a script (", ConnectionSettings::Unknown},
};

class ProxyScripts : public Settings, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ProxyScripts, AreRunInTheRunner) {
    write(sandbox_.path() / "p.pac", GetParam().script);
    ConnectionSettings settings;
    settings.scriptUrl = "file://" + (sandbox_.path() / "p.pac").string();
    FetchAutoConfigScript(settings, "http://registration.zentrivo.invalid/r",
                          "registration.zentrivo.invalid", 5, nullptr);
    EXPECT_EQ(settings.type, GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ProxyScripts, ::testing::ValuesIn(scriptCases),
                         testenv::CaseNamed());

// Run to its end this script would give Direct; Unknown shows that a cancel made before the start
// is heeded too.
TEST_F(Settings, TheCancelEndsTheRunner) {
    write(sandbox_.path() / "p.pac", "function FindProxyForURL(u, h) { return 'DIRECT'; }");
    ConnectionSettings settings;
    settings.scriptUrl = "file://" + (sandbox_.path() / "p.pac").string();
    Cancellation cancel;
    ASSERT_TRUE(cancel.cancel());
    FetchAutoConfigScript(settings, "http://h/", "h", 5, &cancel);
    EXPECT_EQ(settings.type, ConnectionSettings::Unknown);
}

// Four URLs are fetched in turn. The 404 answer carries the same working script as its body, so a
// Proxy result there would mean that the status was ignored.
TEST_F(Settings, ScriptsOverHttp) {
    const std::string script = "function FindProxyForURL(u, h) { return 'PROXY q:7'; }";
    LoopbackPeer server([&](PeerConnection& c, int) {
        std::string line = c.readLine();
        // The headers are read up to the blank line; the bound of 20 ends the loop if that line
        // never comes.
        for (int n = 0; n < 20 && c.readLine() != "\r\n";) {
            ++n;
        }
        c.write(line.rfind("GET /w.pac ", 0) == 0
                    ? "HTTP/1.0 200 OK\r\nContent-Type: x\r\n\r\n" + script
                    : "HTTP/1.0 404 Not Found\r\n\r\n" + script);
    });
    const std::string at = "127.0.0.1:" + std::to_string(server.port());
    struct Case {
        std::string url;
        int type;
        std::string failure = "";
    } cases[] = {
        {"http://" + at + "/w.pac", ConnectionSettings::Proxy},
        // A browser setting's reader has stripped the scheme.
        {at + "/w.pac", ConnectionSettings::Proxy},
        {"http://" + at + "/missing.pac", ConnectionSettings::Unknown,
         "The proxy script (http://" + at +
             "/missing.pac) could not be fetched. Its server answered 404 Not Found. "},
        {"https://" + at + "/w.pac", ConnectionSettings::Unknown},
    };
    for (const Case& c : cases) {
        ConnectionSettings settings;
        settings.scriptUrl = c.url;
        std::string failure;
        try {
            FetchAutoConfigScript(settings, "http://h/", "h", 5, nullptr);
        } catch (CRegException* e) {
            failure = e->GetText().str();
            delete e;
        }
        EXPECT_EQ(failure, c.failure) << c.url;
        EXPECT_EQ(settings.type, c.type) << c.url;
        if (c.type == ConnectionSettings::Proxy) {
            EXPECT_EQ(settings.proxyHost, "q");
        }
    }
    // https leaves Unknown without an exception and without reaching the server, so four cases
    // make three requests.
    ASSERT_EQ(server.requests().size(), 3u) << "no request for https";
    EXPECT_EQ(server.requests()[0], "GET /w.pac HTTP/1.0\r\nHost: " + at + "\r\n\r\n");
    EXPECT_EQ(server.requests()[1], server.requests()[0]);
}

} // namespace

// An uncancelled Cancellation leaves the first program alone; the same object, once cancelled,
// makes the second give no value, which differs from the empty output of a program that printed
// nothing.
TEST(ProgramOutput, CancelKillsTheProgram) {
    Cancellation cancel;
    EXPECT_EQ(ProgramOutput({"echo", "asked"}, "", 64, 30, &cancel), "asked\n");
    ASSERT_TRUE(cancel.cancel());
    // Run to its end it would give "" after 30 s.
    EXPECT_EQ(ProgramOutput({"sleep", "30"}, "", 64, 30, &cancel), std::nullopt);
}
