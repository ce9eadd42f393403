/*
 * Builds a whole reply, head and body, as one string. The date comes in as text, so ReplyDate can
 * keep it and call HttpDate again only when the second has changed.
 */
#include "matchmaker/ReplyText.h"

#include <cstdio>

namespace {

// As the HTTP server names them.
const char* reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    case 413:
        return "Content Too Large";
    case 414:
        return "URI Too Long";
    case 431:
        return "Request Header Fields Too Large";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    }
    // 400 has no case of its own and ends here, as does any status not listed: a new one needs its
    // case above.
    return "Bad Request";
}

} // namespace

std::string ReplyText(int status, bool http11, std::string_view date, std::string_view body) {
    std::string text;
    // The longest head, for 431 with a 29-character date, takes 147 bytes and the digits of the
    // length, so 160 spares a reallocation.
    text.reserve(160 + body.size());
    text.append(http11 ? "HTTP/1.1 " : "HTTP/1.0 ").append(std::to_string(status)).append(" ");
    text.append(reason(status)).append("\r\nDate: ").append(date);
    text.append("\r\nConnection: close\r\n");
    if (!body.empty())
        text.append("Content-Type: text/html\r\n");
    text.append("Content-Length: ").append(std::to_string(body.size())).append("\r\n\r\n");
    return text.append(body);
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
    // weekday counts from Sunday as 0, month from January as 1: Friday 25 December gives DAYS[5]
    // and MONTHS[11].
    std::snprintf(text, sizeof text, "%s, %02u %s %04d %02d:%02d:%02d GMT",
                  DAYS[weekday(day).c_encoding()], unsigned(date.day()),
                  MONTHS[unsigned(date.month()) - 1], int(date.year()), int(clock.hours().count()),
                  int(clock.minutes().count()), int(clock.seconds().count()));
    return text;
}

const std::string& ReplyDate::now() {
    const auto second = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    // The test for empty text makes the first call format the date whatever second_ holds.
    if (second != second_ || text_.empty()) {
        second_ = second;
        text_ = HttpDate(second);
    }
    return text_;
}
