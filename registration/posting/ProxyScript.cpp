/*
 * Obtains a proxy auto-configuration script, has a separate program evaluate it, and turns the
 * answer into connection settings. The script comes from a local file or over a plain HTTP
 * request; it is piped to the runner, whose output is split into routes, the first going into the
 * settings and the rest into the fallbacks. Network failures while fetching are thrown as
 * CRegException pointers, while an unreadable script or useless answer is logged and leaves the
 * type Unknown.
 */
#include "registration/posting/ProxyScript.h"

#include "platform/net/WinSock.h"
#include "registration/app/CRegException.h"
#include "registration/app/RegLog.h"
#include "registration/app/RegStrings.h"
#include "registration/posting/ProgramOutput.h"
#include "registration/posting/ReplyJudge.h"
#include "registration/posting/SocketFailures.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The runner is given at most this long.
constexpr int runnerSeconds = 5;

// Guards program, which may be set on one thread while another starts the runner.
std::mutex programMutex;
std::string program;

// A path that was set wins; otherwise the runner is expected beside this executable. If that
// folder cannot be found, the bare name is used.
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
    // One byte more than the limit is asked for, so a file of exactly MAX_PROXY_SCRIPT bytes
    // passes and a longer one is told apart without reading it all.
    std::string text(MAX_PROXY_SCRIPT + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > MAX_PROXY_SCRIPT)
        return std::nullopt;
    return text;
}

// Where a proxy script is fetched from: its server and the request path, and
// the script's address as the buyer is shown it (up to a "?", as what
// follows may be a key).
struct ScriptSource {
    // port keeps the text as written, empty when none was given; portNumber is the converted
    // value, 80 in that case.
    std::string host, port, path;
    std::uint16_t portNumber;
    SocketPeer server;
    std::string shown;
};

std::optional<ScriptSource> sourceOf(const std::string& url) {
    std::string rest = StripHttpPrefix(url);
    std::size_t slash = rest.find('/');
    ScriptSource source;
    source.path = slash == std::string::npos ? "/" : rest.substr(slash);
    SplitHostPort(rest.substr(0, slash), source.host, source.port);
    int port = ParsePort(source.port.empty() ? "80" : source.port);
    if (source.host.empty() || port == 0)
        return std::nullopt;
    source.portNumber = static_cast<std::uint16_t>(port);
    source.server = {SocketPeer::ScriptServer, source.host + ":" + std::to_string(port)};
    source.shown = "http://" + source.host + (source.port.empty() ? "" : ":" + source.port) +
                   source.path.substr(0, source.path.find('?'));
    return source;
}

// The script named, then why it could not be fetched.
[[noreturn]] void notFetched(const ScriptSource& source, const CString& cause) {
    CString text = LoadRegString(IDS_SCRIPT_NOT_FETCHED, source.shown.c_str()) + " " + cause;
    RegLogLine(text);
    throw new CRegException(IDS_CONNECTION_ERROR, CRegException::Detail::Before, text);
}

[[noreturn]] void socketFailed(const ScriptSource& source, int error, int messageId) {
    notFetched(source, SocketFailureText(error, messageId, &source.server));
}

class Session {
  public:
    // If the start fails the constructor throws and the destructor does not run, so WSACleanup is
    // paired only with a successful WSAStartup.
    explicit Session(const ScriptSource& source) {
        WSADATA data;
        if (int error = WSAStartup(MAKEWORD(1, 1), &data); error != 0)
            socketFailed(source, error, IDS_WSASTARTUP_FAILED);
    }
    ~Session() { WSACleanup(); }
};

// Must be created after the Session and destroyed before it, since closing the socket needs
// Winsock still started.
class Socket {
  public:
    explicit Socket(const ScriptSource& source) : s_(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)) {
        if (s_ == INVALID_SOCKET)
            socketFailed(source, WSAGetLastError(), IDS_SOCKET_FAILED);
    }
    ~Socket() { closesocket(s_); }
    SOCKET get() const { return s_; }

  private:
    SOCKET s_;
};

void connectTo(SOCKET s, const ScriptSource& source) {
    SOCKADDR_IN address{};
    HostLookup found = LookUpHost(source.host.c_str(), address.sin_addr.s_addr);
    // A lookup that reports a temporary failure is tried once more; a second one counts as not
    // found.
    if (found == HostLookup::Retry)
        found = LookUpHost(source.host.c_str(), address.sin_addr.s_addr);
    if (found != HostLookup::Found)
        notFetched(source, LoadRegString(IDS_DNS_FAILED));
    address.sin_family = AF_INET;
    address.sin_port = htons(source.portNumber);
    // Logged only up to the "?", as the query may hold a key.
    RegLogLine(CString(source.server.address.c_str()) +
               source.path.substr(0, source.path.find('?')).c_str());
    int connected = connect(s, reinterpret_cast<const SOCKADDR*>(&address), sizeof address);
    RegLogLine(CString("Connecting returned ") + std::to_string(connected).c_str());
    if (connected == SOCKET_ERROR)
        socketFailed(source, WSAGetLastError(), IDS_CONNECT_FAILED);
}

void sendRequest(SOCKET s, const ScriptSource& source) {
    // Port 80 is left out of the Host line. Any other number can only come from a port written in
    // the address, so source.port is not empty here.
    std::string authority = source.host + (source.portNumber != 80 ? ":" + source.port : "");
    std::string request = "GET " + source.path + " HTTP/1.0\r\nHost: " + authority + "\r\n\r\n";
    RegLogLine(CString("Length: ") + std::to_string(request.size()).c_str());
    int sent = send(s, request.data(), static_cast<int>(request.size()), 0);
    RegLogLine(CString("Sending the data request returned ") + std::to_string(sent).c_str());
    if (sent == SOCKET_ERROR)
        socketFailed(source, WSAGetLastError(), IDS_CONNECT_FAILED);
}

// The reply, read until the server closes, within the time-out.
std::string readReply(SOCKET s, const ScriptSource& source, int timeout) {
    std::string reply;
    // One deadline covers the whole reply: each wait gets only what is left, so a server that
    // trickles bytes cannot extend it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout);
    char piece[4096];
    // The extra 4096 bytes leave room for the headers; the exact limit on the script is applied
    // once the body is cut out.
    while (reply.size() <= MAX_PROXY_SCRIPT + 4096) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        WSA_FD_SET readSet{1, {s}};
        // With 2500 ms left this is 2 s and 500000 microseconds. Once the deadline has passed it
        // is zero, which still takes data that has already arrived.
        TIMEVAL time{left > 0 ? static_cast<long>(left / 1000) : 0,
                     left > 0 ? static_cast<long>(left % 1000) * 1000 : 0};
        int ready = select(0, &readSet, nullptr, nullptr, &time);
        if (ready == 0)
            notFetched(source, LoadRegString(IDS_TIMED_OUT));
        if (ready == SOCKET_ERROR)
            socketFailed(source, WSAGetLastError(), IDS_RECEIVE_FAILED);
        int n = recv(s, piece, sizeof piece, 0);
        if (n == SOCKET_ERROR)
            socketFailed(source, WSAGetLastError(), IDS_RECEIVE_FAILED);
        // Zero bytes mean the server has closed, which is how the end of the reply is known.
        if (n == 0)
            break;
        RegLogLine(CString("Receiving data returned ") + std::to_string(n).c_str());
        reply.append(piece, static_cast<std::size_t>(n));
    }
    return reply;
}

// The body of a 200 answer, or nothing; another status is the failure.
std::optional<std::string> fetchOverHttp(const std::string& url, int timeout) {
    std::optional<ScriptSource> source = sourceOf(url);
    if (!source)
        return std::nullopt;
    // Declared in this order so that the socket is closed before WSACleanup, also when a later
    // step throws.
    Session session(*source);
    Socket s(*source);
    connectTo(s.get(), *source);
    sendRequest(s.get(), *source);
    std::string reply = readReply(s.get(), *source, timeout);
    int status = ReplyStatus(reply);
    if (status != 200 && status != 0)
        notFetched(*source,
                   LoadRegString(IDS_SCRIPT_SERVER_ANSWERED, ReplyStatusText(reply).c_str()));
    std::size_t body = reply.find("\r\n\r\n");
    // The body starts after the four characters of the blank line, hence the 4. A reply without a
    // status or header end, or with too long a body, gives nothing.
    if (status == 0 || body == std::string::npos || reply.size() - body - 4 > MAX_PROXY_SCRIPT)
        return std::nullopt;
    return reply.substr(body + 4);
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
        // Blanks inside the target are dropped too, so "PROXY host : 3128" reads as "host:3128".
        for (char c : entry.substr(blank))
            if (c != ' ' && c != '\t')
                target += c;
    }
    std::string host, port;
    SplitHostPort(StripHttpPrefix(target), host, port);
    if (kind == "DIRECT")
        return ProxyRoute{ConnectionSettings::Direct, "", ""};
    // A missing port becomes 80 here and 1080 for SOCKS. Kinds not listed, such as HTTPS or
    // SOCKS5, fall through to nothing and the entry is skipped.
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

// "PROXY a:3128; SOCKS b; DIRECT" sets the type to Proxy with host a and port 3128, and leaves
// b:1080 and Direct as fallbacks in that order.
bool TakeScriptAnswer(std::string_view answer, ConnectionSettings& settings) {
    std::vector<ProxyRoute> routes;
    for (std::size_t at = 0; at <= answer.size();) {
        std::size_t end = answer.find(';', at);
        std::string_view entry =
            answer.substr(at, end == std::string_view::npos ? answer.npos : end - at);
        // After the last entry the position is put past the size to end the loop; size itself is
        // still a valid start, for the empty piece after a final ";".
        at = end == std::string_view::npos ? answer.size() + 1 : end + 1;
        if (std::optional<ProxyRoute> route = routeOf(entry))
            routes.push_back(*route);
    }
    // Cleared before the check, so an answer without a usable entry does not leave fallbacks of an
    // earlier script behind.
    settings.fallbacks.clear();
    if (routes.empty())
        return false;
    const ProxyRoute& first = routes.front();
    settings.type = first.type;
    // Only the fields of the chosen type are written; those of the other types keep their values.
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
    // Reset first, so that every way out short of a usable answer, a thrown fetch failure
    // included, leaves Unknown and no fallbacks.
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
    // The address and server host are passed as arguments and the script as standard input. The
    // answer may hold at most 4096 bytes, and the cancel given here ends a runner still at work.
    auto answer =
        ProgramOutput({runnerProgram(), address, serverHost}, *script, 4096, runnerSeconds, cancel);
    if (!answer || !TakeScriptAnswer(*answer, settings))
        RegLogLine("The proxy script gave no usable answer");
}
