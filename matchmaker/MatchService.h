// The match-making service over HTTP: the three requests of the game's match-maker on
// /cgi-zvm/cookie_client.pl (a cookie; the game mode and grade; polling for the match).
// Unknown cookies get 404, a client over its share of the board 503, a body longer than
// BODY_LIMIT 413 as soon as it is (whatever its transfer coding), anything else 400 or 404.
#pragma once

#include "matchmaker/MatchBoard.h"

#include <memory>
#include <string>

class BoundedServer;

class MatchService {
  public:
    static constexpr size_t BODY_LIMIT = 1024;

    explicit MatchService(MatchBoard& board);
    ~MatchService();

    // Binds to the IPv4 address and port (0: any free port); the port bound, or -1 (a port
    // already in use among the reasons).
    int bind(const std::string& address, int port);
    // Serves until stop; call after bind.
    bool run();
    void stop();

  private:
    MatchBoard& board_;
    std::unique_ptr<BoundedServer> server_;
};
