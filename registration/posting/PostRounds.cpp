/*
 * Drives one post as a loop of requests: the caller's function sends each one, the reply is
 * judged, and the verdict either ends the post or names the next target. Only host, port and
 * prefix change between rounds; the script path and query are sent again unchanged. No state
 * outlives a call.
 */
#include "registration/posting/PostRounds.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace {

bool sameHost(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// The match is on the host name alone; the port plays no part.
bool allowed(std::string_view host, std::string_view serverHost,
             const std::vector<std::string>& allowedHosts) {
    return sameHost(host, serverHost) ||
           std::any_of(allowedHosts.begin(), allowedHosts.end(),
                       [host](const std::string& other) { return sameHost(host, other); });
}

// How the post ends with this reply, or nothing for a redirect to follow.
std::optional<PostOutcome::Kind> endOf(const ReplyVerdict& verdict, const RoundReply& reply,
                                       std::string_view serverHost,
                                       const std::vector<std::string>& allowedHosts) {
    // The order decides: a success or failure recognised in the text stands even if the time ran
    // out while reading, whereas the other verdicts give way to TimeOver.
    switch (verdict.kind) {
    case ReplyVerdict::Success:
        return PostOutcome::Success;
    case ReplyVerdict::Failed:
        return PostOutcome::Failed;
    default:
        break;
    }
    // What came before the time ended is no answer.
    if (reply.timeOver)
        return PostOutcome::TimeOver;
    if (verdict.kind == ReplyVerdict::NotSuccessful)
        return PostOutcome::NotSuccessful;
    // Only redirects get this far.
    if (verdict.kind == ReplyVerdict::BadRedirect ||
        !allowed(verdict.host, serverHost, allowedHosts))
        return PostOutcome::RedirectRefused;
    return std::nullopt;
}

} // namespace

PostTarget ServerTarget(std::string_view server) {
    PostTarget target;
    std::size_t slash = server.find('/');
    if (slash != std::string_view::npos)
        target.prefix = std::string(server.substr(slash));
    // Without a slash the position is npos and the whole text is taken. "host:8080/app" gives host
    // "host", port "8080" and prefix "/app"; "host" alone gives port "80" and no prefix.
    SplitHostPort(server.substr(0, slash), target.host, target.port);
    if (target.port.empty())
        target.port = "80";
    return target;
}

std::string AddressBeforeQuery(const PostTarget& target, std::string_view path) {
    std::string whole = target.prefix + std::string(path);
    return "http://" + target.host + (ParsePort(target.port) != 80 ? ":" + target.port : "") +
           whole.substr(0, whole.find('?'));
}

PostOutcome FollowRedirects(const PostTarget& first, std::string_view scriptPath,
                            std::string_view query, const std::vector<std::string>& allowedHosts,
                            int maxRounds,
                            const std::function<RoundReply(const PostTarget&)>& round) {
    const std::string path = std::string(scriptPath) + std::string(query);
    PostOutcome outcome;
    for (PostTarget target = first; outcome.rounds < maxRounds;) {
        RoundReply reply = round(target);
        ++outcome.rounds;
        outcome.verdict = JudgeReply(reply.text, scriptPath, AddressBeforeQuery(target, path));
        // Compared with the first target's host, not the current one, so a hop to an allowed host
        // does not widen what the next redirect may name.
        std::optional<PostOutcome::Kind> end =
            endOf(outcome.verdict, reply, first.host, allowedHosts);
        outcome.reply = std::move(reply.text);
        if (end) {
            outcome.kind = *end;
            return outcome;
        }
        target.host = outcome.verdict.host;
        // A redirect that carries no port keeps the one of the request before.
        if (!outcome.verdict.port.empty())
            target.port = outcome.verdict.port;
        target.prefix = outcome.verdict.prefix;
    }
    // Reached when the last permitted reply is still a redirect to follow: with a limit of 7, the
    // seventh request is made but an eighth is not.
    outcome.kind = PostOutcome::TooManyRedirects;
    return outcome;
}
