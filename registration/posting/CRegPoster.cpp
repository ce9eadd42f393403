/*
 * Sends one registration query as an HTTP GET on a worker thread while a modal wait dialog runs on
 * the caller's. Run starts the worker, shows the dialog, joins the worker and rethrows the failure
 * it stored. The worker finds the connection settings, turns them into a list of routes and posts
 * round by round as redirects ask, each round connecting, sending and reading on a socket of its
 * own. Failures travel as CRegException pointers, owned by whoever catches them. The mutex guards
 * what both threads touch: the stored failure, the judged and done flags and the dialog's window.
 */
#include "registration/posting/CRegPoster.h"

#include "platform/dialog/Mbcs.h"
#include "platform/dialog/WinUser.h"
#include "platform/mfc/CDialog.h"
#include "registration/app/CRegException.h"
#include "registration/app/RegLog.h"
#include "registration/app/RegOptions.h"
#include "registration/app/RegResources.h"
#include "registration/app/RegStrings.h"
#include "registration/posting/PostRounds.h"
#include "registration/posting/ProxyScript.h"
#include "registration/posting/ProxySettings.h"
#include "registration/posting/RegistryUtils.h"
#include "registration/posting/ReplyJudge.h"
#include "registration/posting/SocketFailures.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sodium.h>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// Tells the wait dialog to close. The worker posts it from its own thread, since EndDialog has to
// be called on the dialog's thread.
constexpr UINT WM_POST_DONE = WM_APP + 31;
// SOCKS4: a request of the version, the command, the server's port and
// address (in network order), then the user id with its zero; a reply of
// the same size whose second byte says whether the request was granted.
constexpr char SOCKS4_VERSION = 4;
constexpr char SOCKS4_CONNECT = 1;
constexpr char SOCKS4_GRANTED = 90;
constexpr int SOCKS4_MESSAGE = 8;
constexpr const char SOCKS_USER_ID[] = "KVTReg";
// A reply is received this many bytes at a time.
constexpr int RECEIVE_PIECE = 4096;

[[noreturn]] void fail(const CString& text) {
    throw new CRegException(IDS_CONNECTION_ERROR, CRegException::Detail::Before, text);
}

[[noreturn]] void fail(int stringId) {
    fail(LoadRegString(stringId));
}

// WinSock 1.1 for one post; stopped on every way out.
class WinSockSession {
  public:
    // When the start fails the constructor throws, so the destructor does not run and WSACleanup
    // is not called for a start that never took place.
    explicit WinSockSession(CRegPoster& poster) {
        WSADATA data;
        if (int error = WSAStartup(MAKEWORD(1, 1), &data); error != 0)
            poster.RaiseSocketError(error, IDS_WSASTARTUP_FAILED);
    }
    ~WinSockSession() { WSACleanup(); }
};

// Owns one socket and closes it when an exception leaves the scope. release() gives the socket up
// and leaves INVALID_SOCKET behind, so the destructor then closes nothing.
class SocketHolder {
  public:
    explicit SocketHolder(SOCKET s) : s_(s) {}
    ~SocketHolder() {
        if (s_ != INVALID_SOCKET)
            closesocket(s_);
    }
    SOCKET get() const { return s_; }
    SOCKET release() { return std::exchange(s_, INVALID_SOCKET); }

  private:
    SOCKET s_;
};

class CWaitDialog : public CDialog {
  public:
    explicit CWaitDialog(CRegPoster& poster) : CDialog(IDD_WAIT), poster_(poster) {
        MapCommand(IDC_WAIT_CANCEL, &CWaitDialog::OnWaitCancel);
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        SetWindowText(LoadRegString(IDS_TITLE));
        // False means the worker ended before there was a window to post to. The dialog must then
        // send itself the message, or it would stay up until the user cancelled.
        if (!poster_.WaitDialogShown(m_hWnd))
            PostMessage(WM_POST_DONE);
        return TRUE;
    }
    BOOL OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != WM_POST_DONE)
            return CDialog::OnMessage(message, wParam, lParam);
        EndDialog(IDC_WAIT_DONE);
        return TRUE;
    }
    void OnCancel() override { OnWaitCancel(); }

  private:
    void OnWaitCancel() {
        // Cancelling comes first so that the worker is already on its way out when Run goes on to
        // join it.
        poster_.Cancel();
        EndDialog(IDC_WAIT_CANCEL);
    }
    CRegPoster& poster_;
};

// The port as a number, else the bad-port failure.
std::uint16_t portOrFail(const std::string& text) {
    int port = ParsePort(text);
    if (port == 0)
        fail(IDS_BAD_PORT);
    return static_cast<std::uint16_t>(port);
}

int timeoutSeconds() {
    // ParsePort serves here as a plain number reader. An option it gives no positive number for,
    // such as 0, means 45 seconds.
    int seconds = ParsePort(std::string(GetTimeoutOption()));
    return seconds > 0 ? seconds : 45;
}

void sendAll(CRegPoster& poster, SOCKET s, const char* data, int length, const char* line) {
    int sent = send(s, data, length, 0);
    RegLogLine(CString(line) + std::to_string(sent).c_str());
    if (sent == SOCKET_ERROR)
        poster.RaiseSocketError(WSAGetLastError(), IDS_CONNECT_FAILED);
}

enum class Wait { Data, TimedOut, PostOver };

// Waits up to the time-out for data, and not past the end of the post.
Wait waitForData(CRegPoster& poster, SOCKET s, int timeout,
                 std::chrono::steady_clock::time_point postEnd, int messageId) {
    auto timedOut = std::chrono::steady_clock::now() + std::chrono::seconds(timeout);
    // The earlier of the two ends counts. With a time-out of 45 seconds and 10 left of the post,
    // select waits 10 and the result is PostOver; with 100 left it waits 45 and the result is
    // TimedOut.
    auto deadline = std::min(timedOut, postEnd);
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Once the end has passed the wait is 0, which makes select a mere poll: data that has already
    // arrived is still reported as Data.
    long ms = left.count() > 0 ? static_cast<long>(left.count()) : 0;
    WSA_FD_SET readSet{1, {s}};
    // The milliseconds are split into seconds and microseconds: 2500 gives 2 and 500000.
    TIMEVAL time{ms / 1000, (ms % 1000) * 1000};
    int ready = select(0, &readSet, nullptr, nullptr, &time);
    if (ready == SOCKET_ERROR)
        poster.RaiseSocketError(WSAGetLastError(), messageId);
    if (ready > 0)
        return Wait::Data;
    return deadline < timedOut ? Wait::PostOver : Wait::TimedOut;
}

std::string base64(const std::string& bytes) {
    // The macro's length counts the terminating zero, which the resize below takes off again. The
    // 3 bytes "a:b" need 5, and "YTpi" remains.
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(),
                      reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    text.resize(std::strlen(text.c_str()));
    return text;
}

// The request of one round: an HTTP/1.0 GET with the Host, which every
// server answers with a status line; an HTTP proxy is sent the whole
// address and the credentials the proxy variable gave. A blank (the
// regression test's version text has them) would end the target, so it goes
// as %20, which servers read as the blank. The request line must fit the
// poster's buffer.
std::string requestFor(bool proxy, const std::string& credentials, const std::string& authority,
                       const std::string& path) {
    std::string line = "GET " + (proxy ? "http://" + authority : std::string());
    for (char c : path)
        line += c == ' ' ? std::string("%20") : std::string(1, c);
    line += " HTTP/1.0\r\n";
    // The length is taken after the blanks have grown to three characters each and includes the
    // line end, so a query that passed SendQuery's check can still be refused here.
    if (line.size() > CRegPoster::MAX_TEXT) {
        RegLogLine(CString("Request too long: ") + std::to_string(line.size()).c_str());
        fail(IDS_POST_TOO_LONG);
    }
    std::string request = line + "Host: " + authority + "\r\n";
    if (proxy && !credentials.empty())
        request += "Proxy-Authorization: Basic " + base64(credentials) + "\r\n";
    return request + "\r\n";
}

// What a reply with an error status says, and who said it: a proxy asking
// for a password, a proxy that could not reach the server (503), what a
// proxy reported of the server's answer (502: a bad one, 504: none in
// time), or the status of the proxy's or the server's own reply.
CString failureOf(const ReplyVerdict& verdict, std::string_view reply, bool throughProxy) {
    RegLogLine(CString("Reply status: ") + std::to_string(verdict.status).c_str());
    bool proxys = ProxysOwnReply(reply, throughProxy);
    RegLogLine(proxys ? "The reply is the proxy's own" : "The reply is the server's");
    // 407 is judged without asking whose reply it is. The 503, 502 and 504 cases do ask: a 503
    // from the server itself ends in the general server text below.
    if (verdict.status == 407)
        return LoadRegString(IDS_PROXY_AUTHENTICATION);
    if (proxys && verdict.status == 503)
        return LoadRegString(IDS_PROXY_UNREACHABLE);
    if (proxys && (verdict.status == 502 || verdict.status == 504))
        return LoadRegString(IDS_PROXY_REPORTED, verdict.statusText.c_str());
    return LoadRegString(proxys ? IDS_PROXY_ANSWERED_ERROR : IDS_SERVER_ANSWERED_ERROR,
                         verdict.statusText.c_str());
}

[[noreturn]] void timedOut() {
    RegLogLine(LoadRegString(IDS_TIMED_OUT));
    fail(IDS_TIMED_OUT);
}

// The post's time has ended while the reply was still being read.
[[noreturn]] void postTimeOver(int timeout) {
    RegLogLine(CString("Reading the reply stopped at the post's limit of ") +
               std::to_string(CRegPoster::POST_TIMEOUTS * timeout).c_str() + " seconds (" +
               std::to_string(CRegPoster::POST_TIMEOUTS).c_str() + " times the time-out)");
    timedOut();
}

std::string describe(const ProxyRoute& route) {
    if (route.type == ConnectionSettings::Direct)
        return "DIRECT";
    return (route.type == ConnectionSettings::Socks ? "SOCKS " : "PROXY ") + route.host + ":" +
           route.port;
}

// The way the settings give first, then a proxy script's other entries.
std::vector<ProxyRoute> routesOf(const ConnectionSettings& settings) {
    // The list has at least one entry, so index 0 can be used at once. A direct route keeps host
    // and port empty, because ConnectRoute then takes those of the server.
    std::vector<ProxyRoute> routes{{settings.type, "", ""}};
    if (settings.type == ConnectionSettings::Proxy)
        routes[0] = {settings.type, settings.proxyHost, settings.proxyPort};
    else if (settings.type == ConnectionSettings::Socks)
        routes[0] = {settings.type, settings.socksHost, settings.socksPort};
    routes.insert(routes.end(), settings.fallbacks.begin(), settings.fallbacks.end());
    return routes;
}

} // namespace

ConnectionSettings& GetConnectionSettings() {
    // One object for the whole process: Prepare fills it and PostRound later reads the proxy
    // credentials from it, so it must not be changed while a post is running.
    static ConnectionSettings settings;
    return settings;
}

CString PosterSetting(const char* name) {
    return RegReadString(HKEY_LOCAL_MACHINE, CString(WIZARD_KEY) + "Posting", name);
}

CString PosterServerSetting(const char* name) {
    return RegReadOwnedString(HKEY_LOCAL_MACHINE, CString(WIZARD_KEY) + "Posting", name);
}

std::string PosterFolderSetting(const char* name) {
    return Mbcs::toUtf8(PosterSetting(name).str());
}

CRegPoster::CRegPoster() {
    // An empty setting leaves the host the member started with, whereas the address below is
    // overwritten even by an empty one.
    if (CString host = PosterServerSetting("DirectHost"); !host.IsEmpty())
        directHost_ = host;
    directAddress_ = PosterServerSetting("DirectAddress");
    std::string hosts(PosterServerSetting("RedirectHosts"));
    for (std::size_t at = 0; at < hosts.size();) {
        // Splits at commas and trims blanks: "a.com, b.com," gives "a.com" and "b.com". Without a
        // further comma the end is the text's size, so the next start lies past it and the loop
        // stops. Empty pieces are dropped.
        std::size_t end = std::min(hosts.find(',', at), hosts.size());
        std::string host = hosts.substr(at, end - at);
        host.erase(0, host.find_first_not_of(' '));
        host.erase(host.find_last_not_of(' ') + 1);
        if (!host.empty())
            redirectHosts_.push_back(host);
        at = end + 1;
    }
}

CRegPoster::~CRegPoster() {
    delete stored_;
}

void CRegPoster::SetQuery(const CString& query) {
    query_ = query;
}

void CRegPoster::SetDirectServers(const CString& host, const CString& address) {
    directHost_ = host;
    directAddress_ = address;
}

void CRegPoster::Cancel() {
    if (!cancel_.cancel())
        RegLogLine("Cancelling the post failed");
}

void CRegPoster::Run() {
    // Run itself cancels after every dialog, so without this a second run would begin cancelled.
    cancel_.clear(); // the last run's
    {
        // The state must be reset before the thread starts. A workerDone_ left true from the last
        // run would close the new dialog as soon as it appeared.
        std::lock_guard held(mutex_);
        delete stored_;
        stored_ = nullptr;
        judged_ = false;
        workerDone_ = false;
    }
    std::thread worker;
    try {
        worker = std::thread(&CRegPoster::WorkerBody, this);
    } catch (const std::system_error&) {
        // The wizard cannot go on without it; what was entered is saved already.
        RegLogLine("Creating second thread for connecting failed! ");
        std::_Exit(100);
    }
    INT_PTR result = RunWaitDialog();
    // Cancel has to precede the join, or a worker still waiting on the network would hold up the
    // wizard. After a finished post it changes nothing, as the result is already judged. Once
    // joined, the worker no longer uses this object.
    Cancel();
    worker.join();
    CRegException* stored;
    {
        std::lock_guard held(mutex_);
        // The cancel replaces the outcome only if none was reached before it. A user who presses
        // Cancel during the closing pause still gets the real result, be it success or the failure
        // stored earlier.
        if (result == IDC_WAIT_CANCEL && !judged_) {
            delete stored_;
            stored_ = new CRegException(IDS_CONNECTION_ERROR, CRegException::Detail::Before,
                                        LoadRegString(IDS_CANCELED));
        }
        stored = stored_;
        stored_ = nullptr;
    }
    // Thrown outside the lock and with stored_ already cleared, so the catcher alone owns the
    // exception and the destructor will not delete it a second time.
    if (stored)
        throw stored;
}

INT_PTR CRegPoster::RunWaitDialog() {
    CWaitDialog dialog(*this);
    INT_PTR result = dialog.DoModal();
    std::lock_guard held(mutex_);
    // The window is gone after DoModal. A worker that ends later finds null here and posts nothing
    // to a dead handle.
    waitWindow_ = nullptr;
    return result;
}

// Pairs with EndWaitDialog under the same mutex, so the end cannot be missed. If the window is
// noted first, the worker sees it and posts the message; if the worker ends first, this returns
// false and the dialog closes itself.
bool CRegPoster::WaitDialogShown(HWND window) {
    std::lock_guard held(mutex_);
    waitWindow_ = window;
    return !workerDone_;
}

void CRegPoster::EndWaitDialog() {
    std::lock_guard held(mutex_);
    workerDone_ = true;
    if (waitWindow_)
        PostMessageA(waitWindow_, WM_POST_DONE, 0, 0);
}

// The thread's whole life. A failure is caught here, as an exception leaving a std::thread would
// terminate the program, and is kept for Run to throw on the caller's thread. Success and failure
// both go on to the pause and the closing of the dialog.
void CRegPoster::WorkerBody() {
    try {
        SendQuery(query_);
        std::lock_guard held(mutex_);
        judged_ = true;
    } catch (CRegException* e) {
        std::lock_guard held(mutex_);
        stored_ = e;
        // A failure that Cancel caused is reported as the cancel.
        judged_ = !cancel_.cancelled();
    }
    Pausing();
    // The dialog stays up about a second; Cancel ends the pause.
    cancel_.waitFor(std::chrono::seconds(1));
    EndWaitDialog();
}

// The connect option, compared without regard to case, picks the configured host or address; any
// other value gives the address from the string resources without its http prefix.
CString CRegPoster::ServerText() const {
    CString connect = GetConnectOption();
    if (connect.CompareNoCase("Direct") == 0)
        return directHost_;
    if (connect.CompareNoCase("DirectIP") == 0)
        return directAddress_;
    return CString(StripHttpPrefix(std::string(LoadRegString(IDS_REGISTRATION_URL))));
}

// Returns 1 on success and leaves by an exception otherwise. The length check comes before any
// setting is read or connection opened.
int CRegPoster::SendQuery(const CString& query) {
    if (query.GetLength() > MAX_TEXT) {
        RegLogLine(CString("Query too long: ") + std::to_string(query.GetLength()).c_str());
        fail(IDS_POST_TOO_LONG);
    }
    int timeout = timeoutSeconds();
    WSASetBlockingLimits(&cancel_, timeout);
    return PostWithRedirects(query, timeout, ServerText(), SCRIPT_PATH);
}

void CRegPoster::FindConnection(ConnectionSettings& settings, const std::string& serverHost) {
    if (DefaultBrowserIsFirefox(&cancel_))
        ReadNetscapeSettings(settings, serverHost, &cancel_);
    else
        ReadSystemSettings(settings, serverHost, &cancel_);
}

void CRegPoster::Prepare(ConnectionSettings& settings, const std::string& serverHost,
                         const std::string& address, int timeout) {
    if (GetRegressionTestOption().CompareNoCase("yes") == 0) {
        RegLogLine("OS: Windows Regression OS");
        RegLogLine("Version: Windows Regression Version");
    } else {
        RegLogLine("OS: " + GetOsName());
        RegLogLine("Version: " + GetOsVersion());
    }
    // Credentials go only to the proxy whose variable named them; only a
    // proxy script gives other ways to try.
    settings.proxyCredentials.clear();
    settings.fallbacks.clear();
    FindConnection(settings, serverHost);
    // Script is only a passing state: fetching the script has to replace the type with one of the
    // three below. A type that is still Script afterwards has no case in the switch and ends as an
    // unknown connection method.
    if (settings.type == ConnectionSettings::Script) {
        RegLogLine("Connection type: Autoconfig URL");
        RegLogLine(CString("Autoconfig URL length: ") +
                   std::to_string(settings.scriptUrl.size()).c_str());
        FetchAutoConfigScript(settings, address, serverHost, timeout, &cancel_);
    }
    switch (settings.type) {
    case ConnectionSettings::Direct:
        RegLogLine("Connection type: Direct");
        return;
    case ConnectionSettings::Socks:
        RegLogLine("Connection type: Socks");
        RegLogLine(CString("Socks server: ") + settings.socksHost.c_str() + ":" +
                   settings.socksPort.c_str());
        return;
    case ConnectionSettings::Proxy:
        RegLogLine("Connection type: Proxy");
        RegLogLine(CString("Proxy server: ") + settings.proxyHost.c_str() + ":" +
                   settings.proxyPort.c_str());
        return;
    default:
        RegLogLine("Connection type could not be determined.");
        fail(IDS_CONNECTION_METHOD_UNKNOWN);
    }
}

std::uint32_t CRegPoster::ResolveOrFail(const std::string& host) {
    int result = ResolveHost(host.c_str());
    // Only a lookup that asks to be retried gets a second try, and just one; a second -2 fails
    // like any other error. The address stays in network order, as it goes straight into sin_addr
    // and the SOCKS request.
    if (result == -2)
        result = ResolveHost(host.c_str());
    if (result != 0)
        fail(IDS_DNS_FAILED);
    return address_;
}

int CRegPoster::ResolveHost(const CString& name) {
    switch (LookUpHost(name, address_)) {
    case HostLookup::Found:
        return 0;
    case HostLookup::Retry:
        return -2;
    case HostLookup::NotAnAddress:
        return -1;
    default:
        fail(IDS_DNS_FAILED);
    }
}

void CRegPoster::RaiseSocketError(int error, int messageId) {
    // peer_ lets the text name the server or proxy concerned. It must therefore be empty whenever
    // no connection is being made or used, or the failure would be blamed on an earlier peer.
    fail(SocketFailureText(error, messageId, peer_ ? &*peer_ : nullptr));
}

int CRegPoster::PostWithRedirects(const CString& query, int timeout, const CString& server,
                                  const CString& scriptPath) {
    peer_.reset();
    const PostTarget first = ServerTarget(std::string(server));
    const std::string script(scriptPath);
    const std::string path = script + std::string(query);
    ConnectionSettings& settings = GetConnectionSettings();
    Prepare(settings, first.host, AddressBeforeQuery(first, path), timeout);
    // Lives until the function returns or throws, so it outlasts the sockets of all rounds. It
    // comes after Prepare, which does not run under this session.
    WinSockSession session(*this);
    RegLogLine(CString("Request target length: ") + std::to_string(path.size()).c_str());
    routes_ = routesOf(settings);
    // Set once per post and not per round: after a redirect the next round begins with the route
    // that worked, and entries that failed are not tried again.
    route_ = 0;
    // One limit for all rounds together, counted from here, so the time spent on finding the
    // settings or fetching a proxy script is not taken from it.
    postEnd_ = std::chrono::steady_clock::now() + std::chrono::seconds(POST_TIMEOUTS * timeout);
    PostOutcome outcome =
        FollowRedirects(first, script, std::string(query), redirectHosts_, MAX_ROUNDS,
                        [&](const PostTarget& target) { return PostRound(target, path, timeout); });
    switch (outcome.kind) {
    case PostOutcome::Success:
        return 1;
    case PostOutcome::Failed:
        fail(failureOf(outcome.verdict, outcome.reply,
                       routes_[route_].type == ConnectionSettings::Proxy));
    case PostOutcome::TimeOver:
        postTimeOver(timeout);
    case PostOutcome::NotSuccessful:
        fail(IDS_POST_FAILED);
    case PostOutcome::RedirectRefused:
        RegLogLine("Redirect refused");
        fail(IDS_BAD_REDIRECTION);
    default:
        fail(IDS_TOO_MANY_REDIRECTIONS);
    }
}

RoundReply CRegPoster::PostRound(const PostTarget& target, const std::string& path, int timeout) {
    std::uint16_t serverPort = portOrFail(target.port);
    // The port is named only when it is not the HTTP default: "example.com" for port 80,
    // "example.com:8080" for 8080.
    std::string authority = target.host + (serverPort != 80 ? ":" + target.port : "");
    auto requestOf = [&](const ProxyRoute& way) {
        return requestFor(way.type == ConnectionSettings::Proxy,
                          GetConnectionSettings().proxyCredentials, authority,
                          target.prefix + path);
    };
    // A request that does not fit is refused before anything is sent.
    const std::size_t tried = route_;
    std::string request = requestOf(routes_[route_]);
    RegLogLine(CString(target.host.c_str()) + ":" + target.port.c_str() + target.prefix.c_str());
    SocketHolder s(ReachServer(target.host, target.port));
    // ReachServer may have moved on to another entry. An HTTP proxy needs the whole address and a
    // direct or SOCKS route does not, so the request is built anew for the route that was reached.
    if (route_ != tried)
        request = requestOf(routes_[route_]);
    // The SOCKS server must have granted the connection before the request is sent, since the same
    // socket carries the request to the server afterwards.
    if (routes_[route_].type == ConnectionSettings::Socks)
        Socks4Open(s.get(), target.host, serverPort, timeout);
    RegLogLine(CString("Length: ") + std::to_string(request.size()).c_str());
    sendAll(*this, s.get(), request.data(), static_cast<int>(request.size()),
            "Sending the data request returned ");
    RoundReply reply;
    reply.timeOver = ReadReply(s.get(), timeout, reply.text);
    peer_.reset();
    return reply;
}

// Returns a connected socket that the caller must close, and leaves route_ at the entry that was
// reached. With three entries of which the first two fail, route_ goes from 0 to 2; if the third
// fails as well, its exception is the one that goes out.
SOCKET CRegPoster::ReachServer(const std::string& host, const std::string& port) {
    for (;; ++route_) {
        if (routes_.size() > 1)
            RegLogLine(CString("Trying proxy script entry ") + std::to_string(route_ + 1).c_str() +
                       " of " + std::to_string(routes_.size()).c_str() + ": " +
                       describe(routes_[route_]).c_str());
        try {
            return ConnectRoute(routes_[route_], host, port);
        } catch (CRegException* e) {
            // No further entry is tried after the last one, after a cancel or past the post's end.
            // A bad port or a failed name lookup moves on to the next entry just as a refused
            // connection does.
            if (route_ + 1 == routes_.size() || cancel_.cancelled() ||
                std::chrono::steady_clock::now() >= postEnd_)
                throw;
            RegLogLine(CString("Proxy script entry ") + std::to_string(route_ + 1).c_str() +
                       " could not be reached");
            delete e;
        }
    }
}

SOCKET CRegPoster::ConnectRoute(const ProxyRoute& route, const std::string& host,
                                const std::string& port) {
    // Cleared until the address is known, so a failure to create the socket names no peer. It is
    // set just before connect, and stays set while PostRound sends and reads.
    peer_.reset();
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        RaiseSocketError(WSAGetLastError(), IDS_SOCKET_FAILED);
    SocketHolder holder(s);
    bool direct = route.type == ConnectionSettings::Direct;
    // Only a direct route connects to the server itself. For a proxy or SOCKS route the first hop
    // is the route's own host, and the server's name is used later, in the request or by
    // Socks4Open.
    const std::string& firstHost = direct ? host : route.host;
    const std::string& firstPort = direct ? port : route.port;
    SOCKADDR_IN address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(portOrFail(firstPort));
    address.sin_addr.s_addr = ResolveOrFail(firstHost);
    peer_ =
        SocketPeer{direct ? SocketPeer::Server : SocketPeer::Proxy, firstHost + ":" + firstPort};
    RegLogLine(CString(firstHost.c_str()) + ":" + firstPort.c_str());
    int connected = connect(s, reinterpret_cast<const SOCKADDR*>(&address), sizeof address);
    RegLogLine(CString("Connecting returned ") + std::to_string(connected).c_str());
    if (connected == SOCKET_ERROR)
        RaiseSocketError(WSAGetLastError(), IDS_CONNECT_FAILED);
    return holder.release();
}

void CRegPoster::Socks4Open(SOCKET s, const std::string& host, std::uint16_t port, int timeout) {
    // The SOCKS server is given the server's address.
    std::uint32_t serverAddress = ResolveOrFail(host);
    // Bytes 0 and 1 are set here, 2 and 3 take the port and 4 to 7 the address. Port 80 becomes
    // the bytes 0 and 80.
    char request[SOCKS4_MESSAGE] = {SOCKS4_VERSION, SOCKS4_CONNECT};
    std::uint16_t networkPort = htons(port);
    std::memcpy(request + 2, &networkPort, 2);
    std::memcpy(request + 4, &serverAddress, 4);
    sendAll(*this, s, request, SOCKS4_MESSAGE, "Sending request to socks server returned ");
    // The loop runs over the whole array, including its terminating zero, which SOCKS4 needs as
    // the end of the user id: 6 letters and the zero make 7 sends.
    for (const char& c : SOCKS_USER_ID)
        sendAll(*this, s, &c, 1, "Sending char of userid returned ");
    char reply[SOCKS4_MESSAGE];
    int got = 0;
    while (got < SOCKS4_MESSAGE) {
        if (Wait wait = waitForData(*this, s, timeout, postEnd_, IDS_SOCKS_FAILED);
            wait != Wait::Data)
            wait == Wait::PostOver ? postTimeOver(timeout) : timedOut();
        // The reply may come in pieces, say 3 bytes and then 5. Asking for no more than is missing
        // keeps any bytes after the eighth in the socket for ReadReply.
        int n = recv(s, reply + got, SOCKS4_MESSAGE - got, 0);
        if (n == SOCKET_ERROR)
            RaiseSocketError(WSAGetLastError(), IDS_SOCKS_FAILED);
        if (n == 0)
            break;
        got += n;
    }
    RegLogLine(CString("Receiving reply from socks returned ") + std::to_string(got).c_str());
    if (got < SOCKS4_MESSAGE || reply[1] != SOCKS4_GRANTED) {
        RegLogLine("The Socks server refused the request.");
        fail(IDS_SOCKS_FAILED);
    }
}

// Appends to reply until the peer closes, falls silent or the size limit is reached. Returns true
// only if the post's end cut off a reply that had begun; if the wait runs out before the first
// byte, it throws instead.
bool CRegPoster::ReadReply(SOCKET s, int timeout, std::string& reply) {
    char piece[RECEIVE_PIECE];
    int received = 0;
    bool over = false;
    // Checked before each piece, so a reply can end up as much as 4095 bytes longer than
    // MAX_REPLY.
    while (reply.size() < MAX_REPLY) {
        Wait wait = waitForData(*this, s, timeout, postEnd_, IDS_RECEIVE_FAILED);
        if (wait == Wait::TimedOut && reply.empty())
            timedOut();
        if (wait == Wait::PostOver && reply.empty())
            postTimeOver(timeout);
        // A server that keeps the connection open has said all it says.
        if (wait != Wait::Data) {
            over = wait == Wait::PostOver;
            break;
        }
        received = recv(s, piece, RECEIVE_PIECE, 0);
        if (received == SOCKET_ERROR)
            RaiseSocketError(WSAGetLastError(), IDS_RECEIVE_FAILED);
        if (received == 0)
            break;
        RegLogLine(CString("Receiving data returned ") + std::to_string(received).c_str());
        reply.append(piece, static_cast<std::size_t>(received));
    }
    // This is 0 if the peer closed the connection, otherwise the size of the last piece, or 0 if
    // none came.
    RegLogLine(CString("Last value returned by recv: ") + std::to_string(received).c_str());
    return over;
}
