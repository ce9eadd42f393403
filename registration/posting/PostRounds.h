// The rounds of one post: where each request goes and what its reply means
// for the post. Each reply is judged (ReplyJudge.h); a redirect is followed
// to the server's own host or one of the allowed hosts (compared without
// case), for a bounded number of requests. The caller's round sends the
// request and reads the reply, so the rule runs without sockets. Any thread.
#pragma once

#include "registration/posting/ReplyJudge.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Where a request goes: the host, its port as text ("80" unless given) and
// the path before the script path (empty for none).
struct PostTarget {
    std::string host, port, prefix;
};

// "host[:port][/prefix]": everything from the first "/" is the prefix.
PostTarget ServerTarget(std::string_view server);

// The address of a request for that path (the script path and the query)
// up to its query, "http://host[:port]/prefix/path": what a proxy script is
// asked about, and what a relative redirect is resolved against.
std::string AddressBeforeQuery(const PostTarget& target, std::string_view path);

// What a round read.
struct RoundReply {
    std::string text;
    // The post's time ended while it was being read.
    bool timeOver = false;
};

struct PostOutcome {
    // Failed: a status that says the server or a proxy failed. TimeOver: the
    // post's time ended a reply that was neither a success nor a failure.
    // NotSuccessful: a reply without the success marker. RedirectRefused: a
    // redirect that leads nowhere or to a host not allowed.
    enum Kind { Success, Failed, TimeOver, NotSuccessful, RedirectRefused, TooManyRedirects };
    Kind kind = NotSuccessful;
    // The last reply and its verdict.
    std::string reply;
    ReplyVerdict verdict;
    // The requests made.
    int rounds = 0;
};

// Sends a request for the script path and the query to the first target,
// and on to where each redirect leads, for at most maxRounds requests. The
// round may throw; its failure is the post's.
PostOutcome FollowRedirects(const PostTarget& first, std::string_view scriptPath,
                            std::string_view query, const std::vector<std::string>& allowedHosts,
                            int maxRounds,
                            const std::function<RoundReply(const PostTarget&)>& round);
