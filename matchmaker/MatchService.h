// The match-making service over HTTP: the three requests of the game's match-maker on
// /cgi-zvm/cookie_client.pl (a cookie; the game mode and grade; polling for the match), with
// bounded request sizes and read times. Unknown cookies get 404.
#pragma once

#include "matchmaker/MatchBoard.h"

#include <memory>
#include <string>

namespace httplib {
class Server;
}

class MatchService {
  public:
    static constexpr size_t REQUEST_LIMIT = 1024;

    explicit MatchService(MatchBoard& board);
    ~MatchService();

    // Binds to the address and port (0: any free port); the port bound, or -1.
    int bind(const std::string& address, int port);
    // Serves until stop; call after bind.
    bool run();
    void stop();

  private:
    MatchBoard& board_;
    std::unique_ptr<httplib::Server> server_;
};
