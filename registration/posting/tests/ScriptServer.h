// An HTTP server (cpp-httplib) on 127.0.0.1 for a test: serves one proxy
// script at one path, 404 elsewhere, and counts the script's fetches.
#pragma once

#include <memory>
#include <string>

class ScriptServer {
  public:
    ScriptServer(const std::string& path, const std::string& script);
    ~ScriptServer();
    ScriptServer(const ScriptServer&) = delete;
    ScriptServer& operator=(const ScriptServer&) = delete;

    // 0 when it could not listen.
    int port() const;
    int fetched() const;

  private:
    struct Serving;
    std::unique_ptr<Serving> serving_;
};
