// matchmaker [ADDRESS] [PORT]: serves the game's Internet match-making (default 0.0.0.0 8080;
// port 0 takes a free port, which the first line of output names).
#include "matchmaker/MatchService.h"
#include "platform/kernel/ResourceLimits.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const std::string address = argc > 1 ? argv[1] : "0.0.0.0";
    const int port = argc > 2 ? std::atoi(argv[2]) : 8080;
    if (port < 0 || port > 65535 || (port == 0 && argv[2] != std::string("0"))) {
        std::fprintf(stderr, "matchmaker: bad port\n");
        return 2;
    }
    // Each connection takes a file descriptor: as many as the system lets this process have.
    RaiseOwnResourceToMaximum(ResourceLimit::OpenFiles);
    MatchBoard board;
    MatchService service(board);
    const int bound = service.bind(address, port);
    if (bound < 0) {
        std::fprintf(stderr,
                     "matchmaker: cannot listen on %s:%d (the port is in use, or the address "
                     "is not this machine's)\n",
                     address.c_str(), port);
        return 1;
    }
    std::printf("matchmaker: listening on %s:%d\n", address.c_str(), bound);
    std::fflush(stdout);
    return service.run() ? 0 : 1;
}
