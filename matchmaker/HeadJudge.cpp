#include "matchmaker/HeadJudge.h"

#include <algorithm>
#include <cstdio>

namespace {

bool isToken(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u <= ' ' || u >= 0x7f)
        return false;
    return std::string_view("\"(),/:;<=>?@[\\]{}").find(c) == std::string_view::npos;
}

bool isControl(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return (u < ' ' && c != '\t') || u == 0x7f;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return (x | 0x20) == (y | 0x20); });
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
        if (HeadVerdict verdict = requestLine(line); verdict.kind == HeadVerdict::Refused)
            return verdict;
        for (;;) {
            if (!nextLine(line))
                return unfinished(431, true);
            if (line.empty())
                break;
            if (!header(line))
                return refused(status_, http11_);
        }
        HeadVerdict verdict;
        verdict.kind = HeadVerdict::Whole;
        verdict.length = at_;
        return verdict;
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
            return refused(400, http11_);
        if (bytes_.size() >= limit_)
            return refused(tooLong, http11_);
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
        return std::all_of(rest.begin(), rest.begin() + long(blank), isToken) &&
               std::none_of(rest.begin() + long(blank), rest.end(), isControl);
    }

    HeadVerdict requestLine(std::string_view line) {
        const size_t first = line.find(' '), last = line.rfind(' ');
        if (first == std::string_view::npos || first == 0 || last <= first + 1 ||
            std::any_of(line.begin(), line.end(), isControl) ||
            !std::all_of(line.begin(), line.begin() + long(first), isToken))
            return refused(400);
        const std::string_view version = line.substr(last + 1);
        if (version.size() != 8 || version.substr(0, 5) != "HTTP/" || !isDigit(version[5]) ||
            version[6] != '.' || !isDigit(version[7]))
            return refused(400);
        http10_ = version == "HTTP/1.0";
        http11_ = version[5] > '1' || (version[5] == '1' && version[7] >= '1');
        if (version[5] != '1')
            return refused(505, http11_);
        return HeadVerdict{};
    }

    bool header(std::string_view line) {
        const size_t colon = line.find(':');
        status_ = 400;
        if (colon == std::string_view::npos || colon == 0 ||
            !std::all_of(line.begin(), line.begin() + long(colon), isToken) ||
            std::any_of(line.begin(), line.end(), isControl))
            return false;
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = line.substr(colon + 1);
        if (sameName(name, "Transfer-Encoding"))
            return !http10_;
        if (!sameName(name, "Content-Length"))
            return true;
        // Leading blanks only: the server takes a trailing one as part of the number.
        std::string_view digits = value;
        while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t'))
            digits.remove_prefix(1);
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), isDigit))
            return false;
        status_ = 413;
        return digits.size() <= 18;
    }

    std::string_view bytes_;
    size_t limit_;
    size_t at_ = 0;
    bool http10_ = false;
    bool http11_ = false;
    int status_ = 400;
};

const char* reason(int status) {
    switch (status) {
    case 413:
        return "Content Too Large";
    case 414:
        return "URI Too Long";
    case 431:
        return "Request Header Fields Too Large";
    case 505:
        return "HTTP Version Not Supported";
    }
    return "Bad Request";
}

} // namespace

HeadVerdict JudgeHead(std::string_view bytes, size_t limit) {
    return Reading(bytes, limit).judge();
}

std::string RefusalReply(const HeadVerdict& verdict, std::string_view date) {
    return std::string(verdict.http11 ? "HTTP/1.1 " : "HTTP/1.0 ") +
           std::to_string(verdict.status) + ' ' + reason(verdict.status) +
           "\r\nDate: " + std::string(date) + "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
}

std::string HttpDate(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    static constexpr const char* DAYS[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const sys_days day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{floor<seconds>(time - day)};
    char text[32];
    std::snprintf(text, sizeof text, "%s, %02u %s %04d %02d:%02d:%02d GMT",
                  DAYS[weekday(day).c_encoding()], unsigned(date.day()),
                  MONTHS[unsigned(date.month()) - 1], int(date.year()), int(clock.hours().count()),
                  int(clock.minutes().count()), int(clock.seconds().count()));
    return text;
}
