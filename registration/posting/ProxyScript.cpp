#include "registration/posting/ProxyScript.h"

#include "platform/net/WinSock.h"
#include "registration/app/CRegException.h"
#include "registration/app/RegLog.h"
#include "registration/app/RegStrings.h"
#include "registration/posting/ProgramOutput.h"
#include "registration/posting/ReplyJudge.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The runner is given at most this long.
constexpr int runnerSeconds = 5;

std::mutex programMutex;
std::string program;

[[noreturn]] void fail(int stringId) {
    throw new CRegException(IDS_CONNECTION_ERROR, CRegException::Detail::Before,
                            LoadRegString(stringId));
}

std::string runnerProgram() {
    std::lock_guard held(programMutex);
    if (!program.empty())
        return program;
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? "rgxProxyScript" : (self.parent_path() / "rgxProxyScript").string();
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::optional<std::string> readScriptFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text(MAX_PROXY_SCRIPT + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > MAX_PROXY_SCRIPT)
        return std::nullopt;
    return text;
}

class Session {
  public:
    Session() {
        WSADATA data;
        if (WSAStartup(MAKEWORD(1, 1), &data) != 0)
            fail(IDS_WSASTARTUP_FAILED);
    }
    ~Session() { WSACleanup(); }
};

class Socket {
  public:
    Socket() : s_(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)) {
        if (s_ == INVALID_SOCKET)
            fail(IDS_SOCKET_FAILED);
    }
    ~Socket() { closesocket(s_); }
    SOCKET get() const { return s_; }

  private:
    SOCKET s_;
};

std::uint32_t resolve(const std::string& host) {
    std::uint32_t address = inet_addr(host.c_str());
    if (address != INADDR_NONE)
        return address;
    HOSTENT* entry = gethostbyname(host.c_str());
    if (!entry)
        fail(IDS_DNS_FAILED);
    std::memcpy(&address, entry->h_addr_list[0], 4);
    return address;
}

// The body of a 200 answer, or nothing.
std::optional<std::string> fetchOverHttp(const std::string& url, int timeout) {
    std::string rest = StripHttpPrefix(url);
    std::size_t slash = rest.find('/');
    std::string path = slash == std::string::npos ? "/" : rest.substr(slash);
    std::string host, port;
    SplitHostPort(rest.substr(0, slash), host, port);
    int portNumber = ParsePort(port.empty() ? "80" : port);
    if (host.empty() || portNumber == 0)
        return std::nullopt;
    Session session;
    Socket s;
    SOCKADDR_IN address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(portNumber));
    address.sin_addr.s_addr = resolve(host);
    if (connect(s.get(), reinterpret_cast<const SOCKADDR*>(&address), sizeof address) != 0)
        fail(IDS_CONNECT_FAILED);
    std::string authority = host + (portNumber != 80 ? ":" + port : "");
    std::string request = "GET " + path + " HTTP/1.0\r\nHost: " + authority + "\r\n\r\n";
    if (send(s.get(), request.data(), static_cast<int>(request.size()), 0) == SOCKET_ERROR)
        fail(IDS_CONNECT_FAILED);
    std::string reply;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout);
    char piece[4096];
    while (reply.size() <= MAX_PROXY_SCRIPT + 4096) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        WSA_FD_SET readSet{1, {s.get()}};
        TIMEVAL time{left > 0 ? static_cast<long>(left / 1000) : 0,
                     left > 0 ? static_cast<long>(left % 1000) * 1000 : 0};
        int ready = select(0, &readSet, nullptr, nullptr, &time);
        if (ready == 0)
            fail(IDS_TIMED_OUT);
        if (ready == SOCKET_ERROR)
            fail(IDS_RECEIVE_FAILED);
        int n = recv(s.get(), piece, sizeof piece, 0);
        if (n == SOCKET_ERROR)
            fail(IDS_RECEIVE_FAILED);
        if (n == 0)
            break;
        reply.append(piece, static_cast<std::size_t>(n));
    }
    std::size_t body = reply.find("\r\n\r\n");
    std::string status = reply.substr(0, reply.find('\r'));
    bool ok = status.size() >= 12 && status.rfind("HTTP/1.", 0) == 0 &&
              status.compare(8, 4, " 200") == 0 && (status.size() == 12 || status[12] == ' ');
    if (body == std::string::npos || !ok)
        return std::nullopt;
    std::string script = reply.substr(body + 4);
    if (script.size() > MAX_PROXY_SCRIPT)
        return std::nullopt;
    return script;
}

// One entry of a FindProxyForURL answer ("DIRECT", "PROXY host[:port]",
// "SOCKS host[:port]"), or nothing when it is not one the poster can use.
std::optional<ProxyRoute> routeOf(std::string_view entry) {
    std::size_t first = entry.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::nullopt;
    entry = entry.substr(first);
    std::size_t blank = entry.find_first_of(" \t");
    std::string kind = upper(entry.substr(0, blank));
    std::string target;
    if (blank != std::string_view::npos) {
        for (char c : entry.substr(blank))
            if (c != ' ' && c != '\t')
                target += c;
    }
    std::string host, port;
    SplitHostPort(StripHttpPrefix(target), host, port);
    if (kind == "DIRECT")
        return ProxyRoute{ConnectionSettings::Direct, "", ""};
    if ((kind == "PROXY" || kind == "HTTP") && !host.empty())
        return ProxyRoute{ConnectionSettings::Proxy, host, port.empty() ? "80" : port};
    if ((kind == "SOCKS" || kind == "SOCKS4") && !host.empty())
        return ProxyRoute{ConnectionSettings::Socks, host, port.empty() ? "1080" : port};
    return std::nullopt;
}

} // namespace

void SetProxyScriptProgram(const std::string& path) {
    std::lock_guard held(programMutex);
    program = path;
}

bool TakeScriptAnswer(std::string_view answer, ConnectionSettings& settings) {
    std::vector<ProxyRoute> routes;
    for (std::size_t at = 0; at <= answer.size();) {
        std::size_t end = answer.find(';', at);
        std::string_view entry =
            answer.substr(at, end == std::string_view::npos ? answer.npos : end - at);
        at = end == std::string_view::npos ? answer.size() + 1 : end + 1;
        if (std::optional<ProxyRoute> route = routeOf(entry))
            routes.push_back(*route);
    }
    settings.fallbacks.clear();
    if (routes.empty())
        return false;
    const ProxyRoute& first = routes.front();
    settings.type = first.type;
    if (first.type == ConnectionSettings::Proxy) {
        settings.proxyHost = first.host;
        settings.proxyPort = first.port;
    } else if (first.type == ConnectionSettings::Socks) {
        settings.socksHost = first.host;
        settings.socksPort = first.port;
    }
    settings.fallbacks.assign(routes.begin() + 1, routes.end());
    return true;
}

void FetchAutoConfigScript(ConnectionSettings& settings, const std::string& address,
                           const std::string& serverHost, int timeout, const Cancellation* cancel) {
    settings.type = ConnectionSettings::Unknown;
    settings.fallbacks.clear();
    std::optional<std::string> script;
    std::string url = StripHttpPrefix(settings.scriptUrl);
    std::size_t scheme = url.find("://");
    if (upper(url.substr(0, 7)) == "FILE://")
        script = readScriptFile(url.substr(7));
    else if (scheme == std::string::npos || scheme > url.find('/'))
        script = fetchOverHttp(url, timeout);
    if (!script) {
        RegLogLine("The proxy script could not be read");
        return;
    }
    auto answer =
        ProgramOutput({runnerProgram(), address, serverHost}, *script, 4096, runnerSeconds, cancel);
    if (!answer || !TakeScriptAnswer(*answer, settings))
        RegLogLine("The proxy script gave no usable answer");
}
