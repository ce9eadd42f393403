#include "registration/posting/ReplyJudge.h"

#include <algorithm>
#include <cctype>

namespace {

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Where the LOCATION header's value starts, or npos.
std::size_t findLocation(const std::string& upperReply) {
    constexpr std::string_view key = "LOCATION:";
    for (std::size_t at = upperReply.find(key); at != std::string::npos;
         at = upperReply.find(key, at + 1)) {
        if (at == 0 || upperReply[at - 1] == '\n')
            return at + key.size();
    }
    return std::string::npos;
}

// Splits "host[:port]/path" (the address before the script path): the path
// becomes the prefix ("/" alone none); "host:" gives port 80.
ReplyVerdict redirectTo(std::string_view beforeScript) {
    ReplyVerdict verdict;
    verdict.kind = ReplyVerdict::Redirect;
    std::size_t slash = beforeScript.find('/');
    std::string_view host = beforeScript.substr(0, slash);
    verdict.prefix = slash == std::string::npos ? "" : std::string(beforeScript.substr(slash));
    if (verdict.prefix == "/")
        verdict.prefix.clear();
    SplitHostPort(host, verdict.host, verdict.port);
    if (verdict.port.empty() && host.find(':') != std::string_view::npos)
        verdict.port = "80";
    if (verdict.host.empty())
        verdict.kind = ReplyVerdict::BadRedirect;
    return verdict;
}

ReplyVerdict bad() {
    ReplyVerdict verdict;
    verdict.kind = ReplyVerdict::BadRedirect;
    return verdict;
}

// The part of an absolute address before the script path, without its
// scheme; empty when it has no scheme or no script path.
std::string beforeScriptPath(std::string_view address, const std::string& upperScript) {
    std::string up = upper(address);
    if (up.rfind("HTTP://", 0) != 0)
        return {};
    std::size_t script = up.find(upperScript);
    if (script == std::string::npos)
        return {};
    return std::string(address.substr(7, script - 7));
}

ReplyVerdict judgeLocation(std::string_view reply, std::size_t at, const std::string& upperScript) {
    std::size_t end = reply.find('\n', at);
    std::string_view value =
        reply.substr(at, end == std::string_view::npos ? reply.npos : end - at);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == ' '))
        value.remove_suffix(1);
    std::string before = beforeScriptPath(value, upperScript);
    if (before.empty())
        return bad();
    return redirectTo(before);
}

// The first quoted link after an HREF that leads to the script path.
bool findLink(std::string_view reply, const std::string& upperReply, const std::string& upperScript,
              std::string& before) {
    for (std::size_t at = upperReply.find("HREF"); at != std::string::npos;
         at = upperReply.find("HREF", at + 4)) {
        std::size_t open = reply.find('"', at + 4);
        if (open == std::string_view::npos)
            return false;
        std::size_t close = reply.find('"', open + 1);
        if (close == std::string_view::npos)
            return false;
        std::string_view link = reply.substr(open + 1, close - open - 1);
        before = beforeScriptPath(link, upperScript);
        if (!before.empty())
            return true;
    }
    return false;
}

} // namespace

ReplyVerdict JudgeReply(std::string_view reply, std::string_view scriptPath) {
    if (int status = ReplyStatus(reply); status >= 400 && status <= 599) {
        ReplyVerdict verdict;
        verdict.kind = ReplyVerdict::Failed;
        verdict.status = status;
        return verdict;
    }
    std::string upperReply = upper(reply);
    std::string upperScript = upper(scriptPath);
    std::size_t location = findLocation(upperReply);
    if (location != std::string::npos)
        return judgeLocation(reply, location, upperScript);
    std::string before;
    if (findLink(reply, upperReply, upperScript, before))
        return redirectTo(before);
    ReplyVerdict verdict;
    if (upperReply.find("RESULT1=SUCCESS") != std::string::npos)
        verdict.kind = ReplyVerdict::Success;
    return verdict;
}

int ReplyStatus(std::string_view reply) {
    // "HTTP/", the version, blanks, three digits, then a blank or the line's end.
    if (upper(reply.substr(0, 5)) != "HTTP/")
        return 0;
    std::size_t at = reply.find_first_not_of("0123456789.", 5);
    if (at == 5 || at == std::string_view::npos || reply[at] != ' ')
        return 0;
    at = reply.find_first_not_of(' ', at);
    if (at == std::string_view::npos || reply.size() < at + 3)
        return 0;
    std::string_view code = reply.substr(at, 3);
    std::string_view after = reply.substr(at + 3, 1);
    bool digits =
        std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || (!after.empty() && after.find_first_of(" \r\n") == std::string_view::npos))
        return 0;
    return std::stoi(std::string(code));
}

std::string StripHttpPrefix(std::string_view text) {
    std::string up = upper(text.substr(0, 7));
    if (up == "HTTP://" || up == "HTTP:\\\\")
        return std::string(text.substr(7));
    return std::string(text);
}

void SplitHostPort(std::string_view text, std::string& host, std::string& port) {
    std::size_t colon = text.find(':');
    host = std::string(text.substr(0, colon));
    port = colon == std::string_view::npos ? "" : std::string(text.substr(colon + 1));
}

int ParsePort(std::string_view text) {
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    int port = std::stoi(std::string(text));
    return port >= 1 && port <= 65535 ? port : 0;
}
