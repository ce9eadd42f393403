// matchmaker [ADDRESS] [PORT]: serves the game's Internet match-making (default 0.0.0.0 8080).
#include "matchmaker/MatchService.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const std::string address = argc > 1 ? argv[1] : "0.0.0.0";
    const int port = argc > 2 ? std::atoi(argv[2]) : 8080;
    if (port <= 0 || port > 65535) {
        std::fprintf(stderr, "matchmaker: bad port\n");
        return 2;
    }
    MatchBoard board;
    MatchService service(board);
    if (service.bind(address, port) < 0) {
        std::fprintf(stderr, "matchmaker: cannot listen on %s:%d\n", address.c_str(), port);
        return 1;
    }
    std::printf("matchmaker: listening on %s:%d\n", address.c_str(), port);
    std::fflush(stdout);
    return service.run() ? 0 : 1;
}
