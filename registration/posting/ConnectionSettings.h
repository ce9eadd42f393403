// How this computer reaches the Internet, as the browser or the desktop
// says; kept process-wide between posts of one run, read and written by the
// posting worker only while a post runs.
#pragma once

#include <string>
#include <vector>

// One way to the server: Direct, or through the HTTP proxy or SOCKS server
// at host:port.
struct ProxyRoute {
    int type;
    std::string host, port;
};

struct ConnectionSettings {
    enum Type { Direct = 1, Script = 2, Socks = 3, Proxy = 4, Unknown = 5 };
    int type = Unknown;
    std::string scriptUrl;
    std::string socksHost;
    std::string socksPort = "1080";
    std::string proxyHost;
    std::string proxyPort = "80";
    // "user:password" for the HTTP proxy (from a proxy variable), or empty;
    // sent only to that proxy and never written anywhere.
    std::string proxyCredentials;
    std::string netscapeProxyType;
    // The entries of a proxy script's answer after the one above, in order:
    // each is tried when those before it cannot be reached.
    std::vector<ProxyRoute> fallbacks;
};

ConnectionSettings& GetConnectionSettings();
