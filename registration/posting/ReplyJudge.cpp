/*
 * Turns the raw text of a server's reply into a verdict: failed, redirected, badly redirected,
 * successful or none of these. JudgeReply tests in a fixed order, first the status line, then a
 * LOCATION, then an HREF, and last the success text, and the first that applies decides. Both
 * kinds of redirect cut the address down to what stands before the script path and hand that to
 * redirectTo, which splits it into host, port and prefix. Searches run on an upper-case copy of
 * the same length, so an offset found there also fits the original, from which the results are
 * taken in their own case. No state is kept between calls.
 */
#include "registration/posting/ReplyJudge.h"

#include <algorithm>
#include <cctype>
#include <uriparser/Uri.h>

namespace {

// Changes byte for byte and never the length, which lets callers use offsets from the result in
// the original text. The cast to unsigned char is needed because toupper is undefined for negative
// values other than EOF.
std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Splits "host[:port]/path" (the address before the script path): the path
// becomes the prefix ("/" alone none); "host:" gives port 80.
ReplyVerdict redirectTo(std::string_view beforeScript) {
    // "host:8080/a" gives host "host", port "8080" and prefix "/a"; "host/" gives the host alone.
    ReplyVerdict verdict;
    verdict.kind = ReplyVerdict::Redirect;
    std::size_t slash = beforeScript.find('/');
    std::string_view host = beforeScript.substr(0, slash);
    verdict.prefix = slash == std::string::npos ? "" : std::string(beforeScript.substr(slash));
    if (verdict.prefix == "/")
        verdict.prefix.clear();
    SplitHostPort(host, verdict.host, verdict.port);
    // SplitHostPort leaves the port empty for both "host" and "host:", so the colon is looked for
    // again: without one, an empty port tells the caller to keep the old one.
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

// A parsed address, freed when it goes.
class Uri {
  public:
    Uri() = default;
    // Not copyable, since two copies would free the same members.
    Uri(const Uri&) = delete;
    Uri& operator=(const Uri&) = delete;
    ~Uri() {
        if (held_)
            uriFreeUriMembersA(&uri_);
    }
    // The parsed members point into the given text instead of copying it, so the text must outlive
    // this object. Use one parse or resolve per object: a second would overwrite members that were
    // not yet freed.
    bool parse(std::string_view text) {
        const char* error;
        held_ = uriParseSingleUriExA(&uri_, text.data(), text.data() + text.size(), &error) ==
                URI_SUCCESS;
        return held_;
    }
    bool resolve(const Uri& reference, const Uri& base) {
        held_ = uriAddBaseUriA(&uri_, &reference.uri_, &base.uri_) == URI_SUCCESS;
        return held_;
    }
    std::string text() const {
        int chars = 0;
        if (uriToStringCharsRequiredA(&uri_, &chars) != URI_SUCCESS)
            return {};
        // The required count leaves out the terminator while uriToStringA's limit includes it,
        // hence one more for the buffer and the limit; the resize then drops it.
        std::string out(static_cast<std::size_t>(chars) + 1, '\0');
        if (uriToStringA(out.data(), &uri_, chars + 1, nullptr) != URI_SUCCESS)
            return {};
        out.resize(static_cast<std::size_t>(chars));
        return out;
    }

  private:
    UriUriA uri_{};
    bool held_ = false;
};

// The reference made absolute against the base (RFC 3986); empty when
// either does not parse.
std::string resolved(std::string_view reference, std::string_view base) {
    Uri relative, from, absolute;
    if (!relative.parse(reference) || !from.parse(base) || !absolute.resolve(relative, from))
        return {};
    return absolute.text();
}

ReplyVerdict judgeLocation(std::string_view reply, std::size_t at, const std::string& upperScript,
                           std::string_view requestAddress) {
    // The value runs to the end of its line, or of the reply when no newline follows. The trimming
    // takes off the '\r' of a CRLF line end, which would otherwise become part of the address.
    std::size_t end = reply.find('\n', at);
    std::string_view value =
        reply.substr(at, end == std::string_view::npos ? reply.npos : end - at);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == ' '))
        value.remove_suffix(1);
    std::string address = upper(value.substr(0, 7)) == "HTTP://" ? std::string(value)
                                                                 : resolved(value, requestAddress);
    std::string before = beforeScriptPath(address, upperScript);
    if (before.empty())
        return bad();
    return redirectTo(before);
}

// The first quoted link after an HREF that leads to the script path.
bool findLink(std::string_view reply, const std::string& upperReply, const std::string& upperScript,
              std::string& before) {
    for (std::size_t at = upperReply.find("HREF"); at != std::string::npos;
         at = upperReply.find("HREF", at + 4)) {
        // The next double quote is taken wherever it stands after the HREF. When a quote is
        // missing, no later HREF can have a full pair either, so the search ends.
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

// Where the three digits of the status line that opens the reply start
// ("HTTP/", the version, blanks, the digits, then a blank or the line's
// end), else npos.
std::size_t statusCodeAt(std::string_view reply) {
    if (upper(reply.substr(0, 5)) != "HTTP/")
        return std::string_view::npos;
    // In "HTTP/1.1 404 Not Found" the version ends at offset 8 and the digits start at 9. Stopping
    // at offset 5 means that there is no version.
    std::size_t at = reply.find_first_not_of("0123456789.", 5);
    if (at == 5 || at == std::string_view::npos || reply[at] != ' ')
        return std::string_view::npos;
    at = reply.find_first_not_of(' ', at);
    if (at == std::string_view::npos || reply.size() < at + 3)
        return std::string_view::npos;
    std::string_view code = reply.substr(at, 3);
    // Empty when the reply ends right after the digits, which is accepted; a fourth digit, as in
    // "4040", is not.
    std::string_view after = reply.substr(at + 3, 1);
    bool digits =
        std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || (!after.empty() && after.find_first_of(" \r\n") == std::string_view::npos))
        return std::string_view::npos;
    return at;
}

// Whether a header line of that (upper-case) name comes before the first
// blank line.
bool hasHeader(std::string_view reply, std::string_view name) {
    // Starting at the first newline skips the status line. Each pass looks at the line after a
    // newline, and the blank line that closes the headers ends the search, so text in the body
    // cannot count as a header.
    for (std::size_t at = reply.find('\n'); at != std::string_view::npos;
         at = reply.find('\n', at)) {
        std::string_view line = reply.substr(at + 1, reply.find('\n', at + 1) - at - 1);
        if (line.empty() || line == "\r")
            return false;
        std::size_t colon = line.find(':');
        if (colon != std::string_view::npos && upper(line.substr(0, colon)) == name)
            return true;
        at += 1;
    }
    return false;
}

} // namespace

ReplyVerdict JudgeReply(std::string_view reply, std::string_view scriptPath,
                        std::string_view requestAddress) {
    // This must come first: an error page often holds links, and one of them could otherwise pass
    // for a redirect. A reply without a status line has status 0 and goes on to the text searches.
    if (int status = ReplyStatus(reply); status >= 400 && status <= 599) {
        ReplyVerdict verdict;
        verdict.kind = ReplyVerdict::Failed;
        verdict.status = status;
        verdict.statusText = ReplyStatusText(reply);
        return verdict;
    }
    std::string upperReply = upper(reply);
    std::string upperScript = upper(scriptPath);
    constexpr std::string_view location = "LOCATION:";
    if (std::size_t at = upperReply.find(location); at != std::string::npos)
        return judgeLocation(reply, at + location.size(), upperScript, requestAddress);
    if (upperReply.find("HREF") != std::string::npos) {
        std::string before;
        // Once the reply holds an HREF, the success text is no longer looked for: a link to the
        // script redirects, and without one the redirect is bad.
        return findLink(reply, upperReply, upperScript, before) ? redirectTo(before) : bad();
    }
    ReplyVerdict verdict;
    if (upperReply.find("RESULT1=SUCCESS") != std::string::npos)
        verdict.kind = ReplyVerdict::Success;
    return verdict;
}

int ReplyStatus(std::string_view reply) {
    std::size_t at = statusCodeAt(reply);
    return at == std::string_view::npos ? 0 : std::stoi(std::string(reply.substr(at, 3)));
}

std::string ReplyStatusText(std::string_view reply) {
    std::size_t at = statusCodeAt(reply);
    if (at == std::string_view::npos)
        return {};
    std::string text;
    // Characters that are not printable are dropped and do not count towards the 64. "HTTP/1.0 404
    // Not Found" gives "404 Not Found".
    for (char c : reply.substr(at, reply.find_first_of("\r\n", at) - at))
        if (c >= ' ' && c <= '~' && text.size() < 64)
            text += c;
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

bool ProxysOwnReply(std::string_view reply, bool throughProxy) {
    if (hasHeader(reply, "X-SQUID-ERROR"))
        return true;
    return throughProxy && !hasHeader(reply, "VIA");
}

std::string StripHttpPrefix(std::string_view text) {
    std::string up = upper(text.substr(0, 7));
    if (up == "HTTP://" || up == "HTTP:\\\\")
        return std::string(text.substr(7));
    return std::string(text);
}

// Splits at the first colon. The text must not be a view of host's own string, because host is
// assigned before the port is read.
void SplitHostPort(std::string_view text, std::string& host, std::string& port) {
    std::size_t colon = text.find(':');
    host = std::string(text.substr(0, colon));
    port = colon == std::string_view::npos ? "" : std::string(text.substr(colon + 1));
}

int ParsePort(std::string_view text) {
    // Five digits at most keep stoi from overflowing; "00080" gives 80 and "70000" passes here but
    // fails the range below.
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    int port = std::stoi(std::string(text));
    return port >= 1 && port <= 65535 ? port : 0;
}
