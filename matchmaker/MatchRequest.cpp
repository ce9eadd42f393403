#include "matchmaker/MatchRequest.h"

#include "matchmaker/HeadJudge.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>

namespace {

constexpr char PATH[] = "/cgi-zvm/cookie_client.pl";
constexpr char UNKNOWN_COOKIE[] = "<html><body>unknown cookie</body></html>\n";

// A request line with two blanks before the version (the game's cookie request) leaves one at
// the end of the target, on its path or its last argument.
std::string_view withoutTrailingBlanks(std::string_view text) {
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// True when the head says in one way only how long its body is: one Content-Length value
// (repeated alike counts as one) or chunked as the one transfer coding, not both, and no
// field name with a blank in it, which servers and proxies read apart.
bool framed(const MatchRequest::Fields& headers) {
    const std::string* length = nullptr;
    int codings = 0;
    for (const auto& [name, value] : headers) {
        if (name.find_first_of(" \t") != std::string::npos)
            return false;
        if (SameFieldName(name, "Content-Length")) {
            if (length != nullptr && *length != value)
                return false;
            length = &value;
        } else if (SameFieldName(name, "Transfer-Encoding") &&
                   (++codings > 1 || !SameFieldName(value, "chunked"))) {
            return false;
        }
    }
    return length == nullptr || codings == 0;
}

// The declared body length, 0 when none is declared and SIZE_MAX when it is no number.
size_t declaredLength(const MatchRequest::Fields& headers) {
    for (const auto& [name, value] : headers)
        if (SameFieldName(name, "Content-Length")) {
            size_t length = 0;
            const char* end = value.data() + value.size();
            const auto [stop, error] = std::from_chars(value.data(), end, length);
            return error == std::errc() && stop == end ? length : SIZE_MAX;
        }
    return 0;
}

// The Name=value pairs of a form body that ends in CR VT.
std::map<std::string, std::string> formFields(std::string_view body) {
    while (!body.empty() && (body.back() == '\r' || body.back() == '\v' || body.back() == '\n'))
        body.remove_suffix(1);
    std::map<std::string, std::string> fields;
    while (!body.empty()) {
        const size_t end = body.find('&');
        const std::string_view pair = body.substr(0, end);
        body.remove_prefix(end == std::string_view::npos ? body.size() : end + 1);
        const size_t equals = pair.find('=');
        if (equals != std::string_view::npos)
            fields[std::string(pair.substr(0, equals))] = std::string(pair.substr(equals + 1));
    }
    return fields;
}

} // namespace

MatchRequest::MatchRequest(MatchBoard& board, std::string client)
    : board_(board), client_(std::move(client)) {}

std::string MatchRequest::argument(const std::string& name) const {
    for (const auto& [key, value] : head_.arguments)
        if (key == name)
            return std::string(withoutTrailingBlanks(value));
    return {};
}

std::optional<MatchRequest::Reply> MatchRequest::begin(Head head) {
    head_ = std::move(head);
    if (!framed(head_.headers))
        return Reply{400, {}};
    if (withoutTrailingBlanks(head_.path) != PATH ||
        (head_.method != "GET" && head_.method != "POST"))
        return Reply{404, {}};
    if (declaredLength(head_.headers) > BODY_LIMIT)
        return Reply{413, {}};
    if (head_.method == "GET")
        return cookie();
    return std::nullopt;
}

bool MatchRequest::take(std::string_view piece) {
    if (body_.size() + piece.size() > BODY_LIMIT)
        return false;
    body_.append(piece);
    return true;
}

MatchRequest::Reply MatchRequest::end() {
    auto fields = formFields(body_);
    if (argument("next") == "mm2.html")
        return postMode(fields["Magic_Cookie"], fields["mode"], fields["grade"]);
    return poll(fields["Magic_Cookie"]);
}

MatchRequest::Reply MatchRequest::cookie() {
    if (argument("start") != "mm.html")
        return Reply{400, {}};
    const std::string cookie = board_.newCookie(client_);
    if (cookie.empty())
        return Reply{503, {}};
    return Reply{200, "<html><body><form method=\"POST\">\n"
                      "<input type=\"hidden\" name=\"Magic_Cookie\" VALUE=\"" +
                          cookie + "\">\n</form></body></html>\n"};
}

MatchRequest::Reply MatchRequest::postMode(const std::string& cookie, const std::string& mode,
                                           const std::string& grade) {
    if ((mode != "challenge" && mode != "competition") || grade.size() != 1 || grade[0] < '1' ||
        grade[0] > '6')
        return Reply{400, {}};
    if (!board_.postMode(cookie, mode, grade[0] - '0', client_))
        return Reply{404, UNKNOWN_COOKIE};
    return Reply{200, "<html><body>waiting</body></html>\n"};
}

MatchRequest::Reply MatchRequest::poll(const std::string& cookie) {
    const std::optional<MatchBoard::Match> match = board_.poll(cookie);
    if (!match)
        return Reply{404, UNKNOWN_COOKIE};
    std::string text = "match=" + std::string(match->matched ? "1" : "0");
    if (match->matched)
        text += "&gameboss=" + std::string(match->host ? "1" : "0") +
                "&grade=" + std::to_string(match->grade) + "&server=" + match->server;
    return Reply{200, text + "\n"};
}
