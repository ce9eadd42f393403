// One connection of the HTTP server, as cpp-httplib reads the request from it and writes the
// reply. The first byte must arrive within FIRST_BYTE_TIME and the whole request within
// READ_TIME and READ_LIMIT bytes: past any, reads fail and the request is refused, so a
// silent, slow or endless client holds a worker and memory only that long. The reply's
// status line carries the request's HTTP version (cpp-httplib writes HTTP/1.1 whatever the
// request said). The worker's thread only.
#pragma once

#include <httplib.h>

#include <chrono>
#include <string>

class RequestStream : public httplib::Stream {
  public:
    static constexpr size_t READ_LIMIT = 16384; // request line, headers and a short body
    static constexpr std::chrono::seconds FIRST_BYTE_TIME{1};
    static constexpr std::chrono::seconds READ_TIME{5};
    static constexpr std::chrono::seconds WRITE_TIME{5}; // for each piece of the reply

    explicit RequestStream(int socket);

    // The request's version, which the reply's status line names.
    void answerIn(const std::string& version);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override;

  private:
    std::chrono::steady_clock::time_point deadline() const;
    bool fill();
    bool send(const char* data, size_t size);

    const int socket_;
    const std::chrono::steady_clock::time_point start_;
    bool olderVersion_ = false; // an HTTP/1.0 request
    bool replying_ = false;
    size_t received_ = 0;
    char buffer_[4096];
    size_t begin_ = 0;
    size_t end_ = 0;
};
