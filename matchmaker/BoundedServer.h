// cpp-httplib's server made fit to face the Internet: each connection carries one request,
// read through a RequestStream (bounded in time and size) by ConnectionWorkers; the
// listening socket queues bursts of connections and is refused a port already in use.
// Routes and handlers as cpp-httplib has them.
#pragma once

#include <httplib.h>

#include <string>

class BoundedServer : public httplib::Server {
  public:
    static constexpr size_t WORKER_LIMIT = 512;
    static constexpr int BACKLOG = 4096;

    BoundedServer();

    // Binds to the IPv4 address and port (0: any free port); the port bound, or -1.
    int bind(const std::string& address, int port);

  private:
    bool process_and_close_socket(socket_t socket) override;
};
