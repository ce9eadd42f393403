/*
 * Turns the network settings text into a NetworkSettings value, one line at a time, and writes a
 * field only once its value has passed its checks, so a bad line leaves the default or an earlier
 * good value in place. load fetches the whole text with NetworkReadIni and hands it to parse,
 * which cuts it into lines and passes each recognised value to the parser for its kind. These
 * parsers work on views into the text, so the text must outlive the call; an accepted host is
 * copied out. A name that occurs twice is applied twice, and the last valid line wins.
 */
#include "game/network/NetworkSettings.h"

#include "framework/uu/UUFileSystem.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

constexpr size_t HOST_LIMIT = 253;

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // The file is read in binary mode, so a line with a CRLF ending still carries its carriage
    // return here.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

bool parseNumber(std::string_view text, uint32_t limit, uint32_t& value) {
    // The whole text must be digits: from_chars skips no blanks and takes no sign for an unsigned
    // type, and the end check refuses "80x". Overflow is reported as an error. value is written
    // only on success.
    uint32_t parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || parsed > limit)
        return false;
    value = parsed;
    return true;
}

void parsePort(std::string_view text, uint16_t& port) {
    uint32_t value = 0;
    if (parseNumber(text, 65535, value) && value != 0)
        port = static_cast<uint16_t>(value);
}

bool isHostName(std::string_view host) {
    if (host.empty() || host.size() > HOST_LIMIT || host.front() == '-' || host.front() == '.')
        return false;
    for (char c : host)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.'))
            return false;
    return true;
}

void parseMatchMaker(std::string_view text, NetworkSettings& settings) {
    const size_t colon = text.find(':');
    const std::string_view host = text.substr(0, colon);
    // Without a colon port 80 stands. With one, 0 marks a port not yet accepted, so "host:" and
    // "host:70000" drop the whole value, the host included.
    uint16_t port = 80;
    if (colon != std::string_view::npos) {
        port = 0;
        parsePort(text.substr(colon + 1), port);
    }
    if (isHostName(host) && port != 0) {
        settings.matchMakerHost = std::string(host);
        settings.matchMakerPort = port;
    }
}

} // namespace

bool NetworkParseAddress(std::string_view text, uint32_t& address) {
    uint32_t result = 0;
    for (int part = 0; part < 4; ++part) {
        const size_t dot = part < 3 ? text.find('.') : text.size();
        uint32_t value = 0;
        // A part has one to three digits. For the last part dot is the length of what remains, so
        // "1.2.3.4.5" fails on "4.5".
        if (dot == std::string_view::npos || dot > 3 ||
            !parseNumber(text.substr(0, dot), 255, value))
            return false;
        result = result << 8 | value;
        text.remove_prefix(part < 3 ? dot + 1 : dot);
    }
    address = result;
    return true;
}

NetworkSettings NetworkSettings::parse(std::string_view text) {
    NetworkSettings settings;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // The last line may lack a newline; taking all the remaining text then ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view name = trim(line.substr(0, equals));
        const std::string_view value = trim(line.substr(equals + 1));
        if (name == "MatchMaker")
            parseMatchMaker(value, settings);
        else if (name == "GamePort")
            parsePort(value, settings.gamePort);
        else if (name == "DiscoveryPort")
            parsePort(value, settings.discoveryPort);
        else if (name == "DiscoveryPeerPort")
            parsePort(value, settings.discoveryPeerPort);
        else if (name == "BroadcastAddress")
            NetworkParseAddress(value, settings.broadcastAddress);
    }
    return settings;
}

NetworkSettings NetworkSettings::load() {
    return parse(NetworkReadIni());
}

std::string NetworkReadIni() {
    std::string path;
    if (const char* named = std::getenv("ZENTRIVO_NETWORK_INI"); named != nullptr && *named)
        path = named;
    else if (UUPath folder; UUGetProgramFolder(folder))
        path = std::string(folder.text()) + "network.ini";
    std::ifstream file(path, std::ios::binary);
    if (path.empty() || !file)
        return {};
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}
