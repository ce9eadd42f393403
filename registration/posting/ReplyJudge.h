// How the registration server's reply is read: a status line that says the
// server or a proxy failed (4xx, 5xx) ends the post, a LOCATION header line
// or a link to the registration script sends the query on to another
// address, "RESULT1=SUCCESS" means the registration was taken. All searches
// ignore case. Any thread.
#pragma once

#include <string>
#include <string_view>

struct ReplyVerdict {
    enum Kind { Success, Redirect, BadRedirect, NotSuccessful, Failed };
    Kind kind = NotSuccessful;
    // For Failed: the status of the reply's status line.
    int status = 0;
    // For a redirect: the new host, its port (empty: keep the old one) and
    // the path before the script path (empty for "/").
    std::string host, port, prefix;
};

// A LOCATION counts only at the start of a line; links that do not lead to
// the script path, and anything in a failure's page, are no redirect.
ReplyVerdict JudgeReply(std::string_view reply, std::string_view scriptPath);

// The status of a reply that opens with an HTTP status line, else 0.
int ReplyStatus(std::string_view reply);

// The text without a leading "http://" (or "http:" and two backslashes).
std::string StripHttpPrefix(std::string_view text);
// Splits "host[:port]"; the port is empty when none is given.
void SplitHostPort(std::string_view text, std::string& host, std::string& port);
// 1 to 65535, else 0.
int ParsePort(std::string_view text);
