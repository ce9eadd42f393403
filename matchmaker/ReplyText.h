// The service's replies as they go on the wire, whether the service or its HTTP server writes
// them: the status line of the version given, Date, Connection: close, Content-Type: text/html
// when there is a body, Content-Length, and the body. Any thread; a ReplyDate belongs to one.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

std::string ReplyText(int status, bool http11, std::string_view date, std::string_view body);

// The time as an HTTP date: "Fri, 25 Dec 2026 16:05:09 GMT".
std::string HttpDate(std::chrono::system_clock::time_point time);

// The HTTP date of now, made anew once a second.
class ReplyDate {
  public:
    const std::string& now();

  private:
    std::chrono::system_clock::time_point second_;
    std::string text_;
};
