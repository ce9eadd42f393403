// How the registration server's reply is read: a status line that says the
// server or a proxy failed (4xx, 5xx) ends the post, a LOCATION (anywhere in
// the reply, absolute or relative) or else an HREF sends the query on to the
// address it names,
// which must hold the registration script, "RESULT1=SUCCESS" means the
// registration was taken. All searches ignore case. Any thread.
#pragma once

#include <string>
#include <string_view>

struct ReplyVerdict {
    enum Kind { Success, Redirect, BadRedirect, NotSuccessful, Failed };
    Kind kind = NotSuccessful;
    // For Failed: the status of the reply's status line, and its code and
    // reason as the buyer may be shown them ("404 Not Found").
    int status = 0;
    std::string statusText;
    // For a redirect: the new host, its port (empty: keep the old one) and
    // the path before the script path (empty for "/").
    std::string host, port, prefix;
};

// A LOCATION or HREF whose address does not lead to the script path is a
// bad redirect; anything in a failure's page is no redirect. A LOCATION
// that is not an absolute http:// address is resolved against the request's
// address up to its query ("http://host[:port]/path").
ReplyVerdict JudgeReply(std::string_view reply, std::string_view scriptPath,
                        std::string_view requestAddress);

// The status of a reply that opens with an HTTP status line, else 0.
int ReplyStatus(std::string_view reply);
// The code and reason of that status line, printable ASCII only and at
// most 64 characters; empty without a status line.
std::string ReplyStatusText(std::string_view reply);

// Whether a reply is a proxy's own rather than the server's: one that
// marks itself as a proxy's error (squid's X-Squid-Error), or, through an
// HTTP proxy, one without a Via header, which every reply the proxy relays
// carries.
bool ProxysOwnReply(std::string_view reply, bool throughProxy);

// The text without a leading "http://" (or "http:" and two backslashes).
std::string StripHttpPrefix(std::string_view text);
// Splits "host[:port]"; the port is empty when none is given.
void SplitHostPort(std::string_view text, std::string& host, std::string& port);
// 1 to 65535, else 0.
int ParsePort(std::string_view text);
