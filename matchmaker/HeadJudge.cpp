#include "matchmaker/HeadJudge.h"

#include <algorithm>
#include <array>

namespace {

// The classes of the bytes, a bit each.
constexpr unsigned char TOKEN = 1, CONTROL = 2, DIGIT = 4, HEX = 8;

constexpr std::array<unsigned char, 256> CLASSES = [] {
    std::array<unsigned char, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const bool separator =
            std::string_view("\"(),/:;<=>?@[\\]{}").find(char(c)) != std::string_view::npos;
        if (c > ' ' && c < 0x7f && !separator)
            classes[size_t(c)] |= TOKEN;
        if ((c < ' ' && c != '\t') || c == 0x7f)
            classes[size_t(c)] |= CONTROL;
        if (c >= '0' && c <= '9')
            classes[size_t(c)] |= DIGIT | HEX;
        if ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))
            classes[size_t(c)] |= HEX;
    }
    return classes;
}();

bool is(char c, unsigned char kind) {
    return (CLASSES[static_cast<unsigned char>(c)] & kind) != 0;
}

bool all(std::string_view text, unsigned char kind) {
    return std::all_of(text.begin(), text.end(), [kind](char c) { return is(c, kind); });
}

bool anyControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return is(c, CONTROL); });
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

int hexValue(char c) {
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// %XX as the byte it stands for (and in an argument + as a blank), as the HTTP server reads a
// target.
std::string unescaped(std::string_view text, bool argument) {
    if (text.find_first_of(argument ? "%+" : "%") == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && is(text[i + 1], HEX) && is(text[i + 2], HEX)) {
            out += char(hexValue(text[i + 1]) << 4 | hexValue(text[i + 2]));
            i += 2;
        } else {
            out += argument && text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

// The arguments of a query: name=value pairs apart by &, a name alone having an empty value.
MatchRequest::Fields arguments(std::string_view query) {
    MatchRequest::Fields fields;
    while (!query.empty()) {
        const size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        query.remove_prefix(end == std::string_view::npos ? query.size() : end + 1);
        const size_t equals = pair.find('=');
        fields.emplace_back(unescaped(pair.substr(0, equals), true),
                            equals == std::string_view::npos
                                ? std::string()
                                : unescaped(pair.substr(equals + 1), true));
    }
    return fields;
}

HeadVerdict refused(int status, bool http11 = false) {
    HeadVerdict verdict;
    verdict.kind = HeadVerdict::Refused;
    verdict.status = status;
    verdict.http11 = http11;
    return verdict;
}

// The head read line by line; each check refuses or goes on.
class Reading {
  public:
    Reading(std::string_view bytes, size_t limit) : bytes_(bytes), limit_(limit) {}

    HeadVerdict judge() {
        std::string_view line;
        do { // empty lines before the request line are passed over
            if (!nextLine(line))
                return unfinished(414, methodSoFar());
        } while (line.empty());
        if (!requestLine(line))
            return refused(status_, verdict_.http11);
        for (;;) {
            if (!nextLine(line))
                return unfinished(431, true);
            if (line.empty())
                break;
            if (!header(line))
                return refused(status_, verdict_.http11);
        }
        verdict_.kind = HeadVerdict::Whole;
        verdict_.length = at_;
        return std::move(verdict_);
    }

  private:
    // The next line without its end, or false when it has not all come. A CR may stand only
    // before the LF.
    bool nextLine(std::string_view& line) {
        const size_t end = bytes_.find('\n', at_);
        if (end == std::string_view::npos || end >= limit_)
            return false;
        line = bytes_.substr(at_, end - at_);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        at_ = end + 1;
        return true;
    }

    // Past the limit, the status given; short of it, a refusal if what came cannot begin a
    // head, else more must come.
    HeadVerdict unfinished(int tooLong, bool sound) const {
        if (!sound)
            return refused(400, verdict_.http11);
        if (bytes_.size() >= limit_)
            return refused(tooLong, verdict_.http11);
        return HeadVerdict{};
    }

    // Whether what has come of an unfinished request line, within the limit, can still begin
    // one: a token, or a token and a blank and more.
    bool methodSoFar() const {
        std::string_view rest = bytes_.substr(at_, std::min(bytes_.size(), limit_) - at_);
        while (!rest.empty() && rest.front() == '\r')
            rest.remove_prefix(1);
        if (!rest.empty() && rest.back() == '\r')
            rest.remove_suffix(1); // the line's end may be on its way
        const size_t blank = std::min(rest.find(' '), rest.size());
        return all(rest.substr(0, blank), TOKEN) && !anyControl(rest.substr(blank));
    }

    bool requestLine(std::string_view line) {
        status_ = 400;
        const size_t first = line.find(' '), last = line.rfind(' ');
        if (first == std::string_view::npos || first == 0 || last <= first + 1 ||
            anyControl(line) || !all(line.substr(0, first), TOKEN))
            return false;
        const std::string_view version = line.substr(last + 1);
        if (version.size() != 8 || version.substr(0, 5) != "HTTP/" || !is(version[5], DIGIT) ||
            version[6] != '.' || !is(version[7], DIGIT))
            return false;
        http10_ = version == "HTTP/1.0";
        verdict_.http11 = version[5] > '1' || (version[5] == '1' && version[7] >= '1');
        status_ = 505;
        if (version[5] != '1')
            return false;
        const std::string_view target = line.substr(first + 1, last - first - 1);
        const size_t query = target.find('?');
        MatchRequest::Head& head = verdict_.head;
        head.method = std::string(line.substr(0, first));
        head.path = unescaped(target.substr(0, query), false);
        if (query != std::string_view::npos)
            head.arguments = arguments(target.substr(query + 1));
        head.version = std::string(version);
        return true;
    }

    bool header(std::string_view line) {
        const size_t colon = line.find(':');
        status_ = 400;
        if (colon == std::string_view::npos || colon == 0 || !all(line.substr(0, colon), TOKEN) ||
            anyControl(line))
            return false;
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = line.substr(colon + 1);
        verdict_.head.headers.emplace_back(name, trimmed(value));
        if (SameFieldName(name, "Transfer-Encoding")) {
            verdict_.coded = true;
            return !http10_;
        }
        if (!SameFieldName(name, "Content-Length"))
            return true;
        // Leading blanks only: the server takes a trailing one as part of the number.
        std::string_view digits = value;
        while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t'))
            digits.remove_prefix(1);
        if (digits.empty() || !all(digits, DIGIT))
            return false;
        status_ = 413;
        if (digits.size() > 18)
            return false;
        size_t length = 0;
        for (char digit : digits)
            length = length * 10 + size_t(digit - '0');
        verdict_.bodyLength = std::max(verdict_.bodyLength, length);
        return true;
    }

    std::string_view bytes_;
    size_t limit_;
    size_t at_ = 0;
    bool http10_ = false;
    int status_ = 400;
    HeadVerdict verdict_;
};

} // namespace

HeadVerdict JudgeHead(std::string_view bytes, size_t limit) {
    return Reading(bytes, limit).judge();
}

bool SameFieldName(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c | 0x20) : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char x, char y) { return lower(x) == lower(y); });
}
