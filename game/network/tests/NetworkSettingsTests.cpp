/*
 * Feeds ini text to NetworkSettings::parse and compares the fields, then lets load() find its file
 * through an environment variable. A refused line shows up as the default of its field, so the bad
 * cases compare against defaults. ZENTRIVO_CONFIG must name a writable directory before the last
 * test runs, because that test builds a std::string from it.
 */
#include "game/network/NetworkSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

TEST(NetworkSettings, ReadsTheNamedLinesAfterTheFlags) {
    // The text mixes CRLF and LF line ends and puts blanks around one equals sign; all of these
    // must parse alike.
    const NetworkSettings s = NetworkSettings::parse(
        "Internet=1\r\nLAN=1\r\nMatchMaker=localhost:8080\r\nGamePort=9100\r\n"
        "DiscoveryPort=9110\nDiscoveryPeerPort = 9111\r\nBroadcastAddress=127.255.255.255\r\n");
    EXPECT_EQ(s.matchMakerHost, "localhost");
    EXPECT_EQ(s.matchMakerPort, 8080);
    EXPECT_EQ(s.gamePort, 9100);
    EXPECT_EQ(s.discoveryPort, 9110);
    EXPECT_EQ(s.discoveryPeerPort, 9111);
    EXPECT_EQ(s.broadcastAddress, 0x7FFFFFFFu);
}

TEST(NetworkSettings, BadValuesKeepTheDefaultsAndNoHostIsBuiltIn) {
    const NetworkSettings defaults = NetworkSettings::parse("Internet=1\r\nLAN=1\r\n");
    EXPECT_TRUE(defaults.matchMakerHost.empty());
    EXPECT_EQ(defaults.gamePort, 9000);
    EXPECT_EQ(defaults.discoveryPort, 9010);
    EXPECT_EQ(defaults.broadcastAddress, 0xFFFFFFFFu);
    for (const char* line : {"MatchMaker=a b", "MatchMaker=host:0", "MatchMaker=host:99999",
                             "MatchMaker=-x", "MatchMaker=host:80x", "MatchMaker="}) {
        EXPECT_TRUE(NetworkSettings::parse(line).matchMakerHost.empty()) << line;
    }
    for (const char* line : {"GamePort=0", "GamePort=65536", "GamePort=-1", "GamePort=9x"})
        EXPECT_EQ(NetworkSettings::parse(line).gamePort, 9000) << line;
    // In turn: too few numbers, one above 255, too many, and an empty one.
    for (const char* line : {"BroadcastAddress=1.2.3", "BroadcastAddress=1.2.3.256",
                             "BroadcastAddress=1.2.3.4.5", "BroadcastAddress=1..2.3"})
        EXPECT_EQ(NetworkSettings::parse(line).broadcastAddress, 0xFFFFFFFFu) << line;
}

TEST(NetworkSettings, TheEnvironmentNamesAnotherFile) {
    const std::string path = std::string(std::getenv("ZENTRIVO_CONFIG")) + "/other.ini";
    std::ofstream(path) << "Internet=1\nLAN=0\nMatchMaker=127.0.0.1\n";
    setenv("ZENTRIVO_NETWORK_INI", path.c_str(), 1);
    EXPECT_EQ(NetworkSettings::load().matchMakerHost, "127.0.0.1");
    // The file gives a host without a port, which means port 80.
    EXPECT_EQ(NetworkSettings::load().matchMakerPort, 80);
    setenv("ZENTRIVO_NETWORK_INI", (path + ".missing").c_str(), 1);
    EXPECT_TRUE(NetworkSettings::load().matchMakerHost.empty());
    unsetenv("ZENTRIVO_NETWORK_INI");
}
