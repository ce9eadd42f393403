/*
 * Pins the exact bytes of a reply and of its date, so a change in header order, spelling or
 * spacing fails here.
 */
#include "matchmaker/ReplyText.h"

#include <gtest/gtest.h>

TEST(ReplyText, AReplyIsItsStatusLineHeadersAndBody) {
    const std::string date = "Fri, 25 Dec 2026 16:05:09 GMT";
    EXPECT_EQ(ReplyText(431, false, date, {}),
              "HTTP/1.0 431 Request Header Fields Too Large\r\nDate: " + date +
                  "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
    // The length 8 counts the body's newline; the empty body above gets no Content-Type.
    EXPECT_EQ(ReplyText(200, true, date, "match=0\n"),
              "HTTP/1.1 200 OK\r\nDate: " + date +
                  "\r\nConnection: close\r\nContent-Type: text/html\r\nContent-Length: "
                  "8\r\n\r\nmatch=0\n");
}

TEST(ReplyText, DatesAreHttpDates) {
    using namespace std::chrono;
    EXPECT_EQ(HttpDate(sys_days{2026y / December / 25} + 16h + 5min + 9s),
              "Fri, 25 Dec 2026 16:05:09 GMT");
    // A leap day at midnight.
    EXPECT_EQ(HttpDate(sys_days{2000y / February / 29}), "Tue, 29 Feb 2000 00:00:00 GMT");
}
