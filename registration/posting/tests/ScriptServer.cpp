/*
 * Runs an HTTP server on a thread of its own for as long as the object lives. The constructor
 * binds first, so the port is known before the thread starts, and returns once the loop runs; the
 * destructor stops the loop and joins.
 */
#include "registration/posting/tests/ScriptServer.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

struct ScriptServer::Serving {
    httplib::Server server;
    std::atomic<int> fetched{0};
    int port = 0;
    std::thread thread;
};

ScriptServer::ScriptServer(const std::string& path, const std::string& script)
    : serving_(std::make_unique<Serving>()) {
    Serving& s = *serving_;
    s.server.Get(path, [&s, script](const httplib::Request&, httplib::Response& response) {
        // Runs on a server thread while the test reads the count, hence the atomic.
        ++s.fetched;
        response.set_content(script, "application/x-ns-proxy-autoconfig");
    });
    s.port = s.server.bind_to_any_port("127.0.0.1");
    if (s.port <= 0) {
        s.port = 0;
        return;
    }
    s.thread = std::thread([&s] { s.server.listen_after_bind(); });
    // stop() is lost on a server not yet running.
    for (int n = 0; n < 2000 && !s.server.is_running(); ++n)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

ScriptServer::~ScriptServer() {
    if (serving_->thread.joinable()) {
        serving_->server.stop();
        serving_->thread.join();
    }
}

int ScriptServer::port() const {
    return serving_->port;
}

int ScriptServer::fetched() const {
    return serving_->fetched;
}
