// Sends a finished registration to the server: one HTTP/1.0 GET per round,
// directly, through an HTTP proxy or a SOCKS4 server (a proxy script's
// entries tried in order), following redirects (to the server's own host and
// the RedirectHosts setting only) for up to seven requests, on a worker
// thread while the user-interface thread shows the wait dialog. The time-out
// bounds each wait (connect, send, each piece of a reply); the replies of one
// post are read for a few time-outs at most. Failures name the machine they
// came from: the registration server or the proxy, with its address.
// Cancel reaches the worker through a cancel that each of its waits watches
// (sockets, host lookups, the programs it asks), so the worker ends at once
// and joining it holds nothing up; a host lookup still running is left to
// finish on its own thread. Console lines name keys and lengths, never the
// query's values. Run on the user-interface thread; the rest runs on the
// worker.
#pragma once

#include "platform/kernel/Cancellation.h"
#include "platform/mfc/CString.h"
#include "platform/net/WinSock.h"
#include "platform/winuser/WinUserTypes.h"
#include "registration/posting/ConnectionSettings.h"
#include "registration/posting/PostRounds.h"
#include "registration/posting/SocketFailures.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CRegException;

// The poster's settings: HKEY_LOCAL_MACHINE "Software\Korvath\Product
// Registration\Posting" values SmbiosTables, SmbiosIds, DesktopFolder; empty
// when not set.
CString PosterSetting(const char* name);
// Those that say where the registration goes: DirectHost, DirectAddress and
// RedirectHosts (a comma list), taken only from a settings file the user or
// root owns; empty when not set.
CString PosterServerSetting(const char* name);
// A setting that names a folder (DesktopFolder, SmbiosTables, SmbiosIds) as
// the file system's path: the setting's text, read in the program's code
// page, in UTF-8. Empty when not set.
std::string PosterFolderSetting(const char* name);

class CRegPoster {
  public:
    static constexpr const char* SCRIPT_PATH = "/scripts/mwisapi.dll/Service.Gateway.DoGet?";
    // What the query and the request line may hold.
    static constexpr int MAX_TEXT = 4095;
    static constexpr int MAX_ROUNDS = 7;
    // A reply is read up to this size, then judged.
    static constexpr std::size_t MAX_REPLY = 1 << 20;
    // The replies of one post are read for at most this many time-outs.
    static constexpr int POST_TIMEOUTS = 3;

    CRegPoster();
    virtual ~CRegPoster();
    CRegPoster(const CRegPoster&) = delete;
    CRegPoster& operator=(const CRegPoster&) = delete;

    void SetQuery(const CString& query);
    // The servers of connect=direct and connect=directip (by default the
    // settings; the demo's direct host is .invalid and it has no address).
    void SetDirectServers(const CString& host, const CString& address);

    // Returns on success, throws CRegException* otherwise (IDS_CANCELED on Cancel,
    // unless the reply was judged already). When the worker cannot be
    // started, the process ends with exit code 100 after a console line.
    void Run();

    int SendQuery(const CString& query);
    int PostWithRedirects(const CString& query, int timeout, const CString& server,
                          const CString& scriptPath);
    // 0 resolved, -2 worth a retry, -1 a dotted address that does not
    // convert; throws IDS_DNS_FAILED for the other failures.
    int ResolveHost(const CString& name);
    [[noreturn]] void RaiseSocketError(int error, int messageId);

    // Any thread: the worker's socket waits end with WSAEINTR.
    void Cancel();
    // User-interface thread: the wait dialog has shown; false when the
    // worker has ended already (the dialog then ends at once).
    bool WaitDialogShown(HWND window);

  protected:
    // Fills the connection settings from the browser's or the desktop's;
    // the server host decides the bypass lists.
    virtual void FindConnection(ConnectionSettings& settings, const std::string& serverHost);
    // Runs the wait dialog modally: IDC_WAIT_CANCEL or IDC_WAIT_DONE.
    virtual INT_PTR RunWaitDialog();
    // Worker: ends the wait dialog with IDC_WAIT_DONE.
    virtual void EndWaitDialog();
    // Worker: the outcome is kept; the pause before the dialog ends begins.
    virtual void Pausing() {}

  private:
    void WorkerBody();
    // The address is the one posted to, up to its query, for a proxy script.
    void Prepare(ConnectionSettings& settings, const std::string& serverHost,
                 const std::string& address, int timeout);
    CString ServerText() const;
    std::uint32_t ResolveOrFail(const std::string& host);
    // A socket connected to the first machine of a route (the server, or the
    // proxy or SOCKS server), trying the routes from the one reached last on
    // while the post has time; the route reached is kept.
    SOCKET ReachServer(const std::string& host, const std::string& port);
    SOCKET ConnectRoute(const ProxyRoute& route, const std::string& host, const std::string& port);
    // One request of the post to the target (the path is the script path and
    // the query): over the first route that can be reached, from the one
    // reached last on.
    RoundReply PostRound(const PostTarget& target, const std::string& path, int timeout);
    // Asks the SOCKS server at the other end of the socket to connect to the
    // server.
    void Socks4Open(SOCKET s, const std::string& host, std::uint16_t port, int timeout);
    // Reads the reply until the server closes or stays silent for the
    // time-out, up to MAX_REPLY; true when the post's time ended it.
    bool ReadReply(SOCKET s, int timeout, std::string& reply);

    // The machine the worker's socket reaches, named in its failures.
    std::optional<SocketPeer> peer_;

    std::uint32_t address_ = 0;
    // Worker: the ways to the server of this post, and the one reached.
    std::vector<ProxyRoute> routes_;
    std::size_t route_ = 0;
    // Worker: when reading the post's replies ends.
    std::chrono::steady_clock::time_point postEnd_;
    CString query_;
    CString directHost_ = "registration.zentrivo.invalid";
    CString directAddress_;
    std::vector<std::string> redirectHosts_;
    Cancellation cancel_;

    std::mutex mutex_; // guards what follows
    CRegException* stored_ = nullptr;
    bool judged_ = false;
    HWND waitWindow_ = nullptr;
    bool workerDone_ = false;
};
