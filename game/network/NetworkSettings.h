// The network settings: the "Name=value" lines of network.ini after its two availability
// flags (MatchMaker=host[:port], GamePort, DiscoveryPort, DiscoveryPeerPort,
// BroadcastAddress). Unknown names and values that do not parse keep the defaults; there is
// no built-in match-making host. ZENTRIVO_NETWORK_INI names another file than the program
// folder's network.ini. Ports and addresses in host byte order. A plain value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct NetworkSettings {
    std::string matchMakerHost; // empty: Internet play fails at once
    uint16_t matchMakerPort = 80;
    uint16_t gamePort = 9000;
    uint16_t discoveryPort = 9010;
    uint16_t discoveryPeerPort =
        9010; // where queries go: another port lets two copies share a machine
    uint32_t broadcastAddress = 0xFFFFFFFF;

    static NetworkSettings parse(std::string_view text);
    // The file's settings; the defaults when it cannot be read.
    static NetworkSettings load();
};

// The text of network.ini (the file ZENTRIVO_NETWORK_INI names, else the program folder's);
// empty when it cannot be read.
std::string NetworkReadIni();

// A dotted IPv4 address of exactly four numbers 0 to 255, in host byte order.
bool NetworkParseAddress(std::string_view text, uint32_t& address);
