// matchmaker [ADDRESS] [PORT] [CONNECTIONS]: serves the game's Internet match-making (default
// 0.0.0.0 8080; port 0 takes a free port, which the first line of output names), holding up to
// CONNECTIONS connections at once (10,000 by default). SIGINT or SIGTERM ends it once it has
// answered the requests it holds, within two seconds. It tells its operator on standard error
// when it starts and stops, and each minute (MATCHMAKER_SUMMARY_SECONDS) what it refused or
// cut.
#include "matchmaker/MatchService.h"
#include "matchmaker/ServiceLog.h"
#include "platform/kernel/ResourceLimits.h"
#include "platform/kernel/TerminationSignals.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A minute, or the seconds MATCHMAKER_SUMMARY_SECONDS gives.
std::chrono::milliseconds summaryInterval() {
    const char* seconds = std::getenv("MATCHMAKER_SUMMARY_SECONDS");
    const long given = seconds != nullptr ? std::atol(seconds) : 0;
    return given > 0 ? std::chrono::seconds(given) : std::chrono::minutes(1);
}

} // namespace

int main(int argc, char** argv) {
    const std::string address = argc > 1 ? argv[1] : "0.0.0.0";
    const int port = argc > 2 ? std::atoi(argv[2]) : 8080;
    if (port < 0 || port > 65535 || (port == 0 && argv[2] != std::string("0"))) {
        std::fprintf(stderr, "matchmaker: bad port\n");
        return 2;
    }
    const long connections = argc > 3 ? std::atol(argv[3]) : MatchService::CONNECTION_LIMIT;
    if (connections < 1 || connections > MatchService::CONNECTION_LIMIT * 100L) {
        std::fprintf(stderr, "matchmaker: bad number of connections\n");
        return 2;
    }
    // Each connection takes a file descriptor: as many as the system lets this process have.
    RaiseOwnResourceToMaximum(ResourceLimit::OpenFiles);
    MatchBoard board;
    ServiceLog log([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); },
                   summaryInterval());
    MatchService service(board, 0, static_cast<unsigned>(connections), &log);
    // Before any thread starts: on SIGINT or SIGTERM it answers what it holds, then ends.
    HandleTerminationSignals([](const char* signal) {
        std::fprintf(stderr, "matchmaker: %s: taking no more connections, answering those held\n",
                     signal);
    });
    service.drainWhen(ProgramEnding());
    const int bound = service.bind(address, port);
    if (bound < 0) {
        std::fprintf(stderr, "matchmaker: cannot listen on %s:%d: %s\n", address.c_str(), port,
                     service.failure().c_str());
        return 1;
    }
    std::printf("matchmaker: listening on %s:%d\n", address.c_str(), bound);
    std::fflush(stdout);
    log.started(address, bound, service.threads(), static_cast<unsigned>(connections));
    const bool served = service.run();
    log.stopped(service.answered(), service.cutAtStop());
    if (!served)
        std::fprintf(stderr, "matchmaker: serving failed\n");
    return served ? 0 : 1;
}
