// The program matchmaker over loopback: the rate of whole match-makings (two players each
// fetch a cookie, post Challenge or Competition and a grade, and poll until both have heard
// of their match: seven requests), from one and from eight clients at once, beside requests
// the service refuses at once (the cost of a connection and an HTTP exchange alone) in the
// same run; then the resident size of a fresh service holding 10,000 waiting players.
#include "bench/RecordingReporter.h"

#include "matchmaker/tests/LoopbackPlayer.h"
#include "matchmaker/tests/ServiceProcess.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

uint16_t servicePort = 0;

void BM_RefusedRequest(benchmark::State& state) {
    const LoopbackPlayer client(LoopbackPlayer::address(127, 0, 1, 1), servicePort);
    for (auto _ : state)
        if (LoopbackPlayer::status(client.exchange("GET /nothing HTTP/1.0\r\n\r\n")) != 404)
            return state.SkipWithError("no 404");
    state.SetItemsProcessed(state.iterations());
}

// Each client thread plays its own mode and grade from an address of its own.
void BM_MatchMaking(benchmark::State& state) {
    const uint32_t from = LoopbackPlayer::address(127, 0, 2, uint8_t(state.thread_index() + 1));
    const std::string mode = state.thread_index() % 2 ? "competition" : "challenge";
    const int grade = state.thread_index() / 2 % 6 + 1;
    for (auto _ : state) {
        LoopbackPlayer host(from, servicePort), guest(from, servicePort);
        host.askCookie();
        host.postMode(mode, grade);
        guest.askCookie();
        guest.postMode(mode, grade);
        const bool heard = LoopbackPlayer::body(guest.poll()) == "match=0\n" &&
                           LoopbackPlayer::body(host.poll()).rfind("match=1&gameboss=1", 0) == 0 &&
                           LoopbackPlayer::body(guest.poll()).rfind("match=1&gameboss=0", 0) == 0;
        if (!heard)
            return state.SkipWithError("no match");
    }
    state.SetItemsProcessed(state.iterations() * 2);
    state.counters["requests"] =
        benchmark::Counter(double(state.iterations()) * 7, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_RefusedRequest)->UseRealTime();
BENCHMARK(BM_MatchMaking)->UseRealTime()->Threads(1)->Threads(8);

// 10,000 players, each with a cookie and a mode posted, 64 from each address (the share of
// one address), paired two by two and not yet polling: the resting and the held size, in KB.
bool residentSizes(long& resting, long& held) {
    ServiceProcess service;
    resting = service.residentKilobytes();
    for (int i = 0; i < 10000; ++i) {
        LoopbackPlayer player(
            LoopbackPlayer::address(127, 0, uint8_t(3 + i / 64 / 250), uint8_t(1 + i / 64 % 250)),
            service.port());
        player.askCookie();
        if (LoopbackPlayer::status(player.postMode("challenge", 1 + i % 6)) != 200)
            return false;
    }
    held = service.residentKilobytes();
    return resting > 0 && held > 0;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ServiceProcess service;
    servicePort = service.port();
    if (servicePort == 0) {
        std::fprintf(stderr, "matchmaking: the service did not start\n");
        return 1;
    }
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double refused = reporter.realSeconds["BM_RefusedRequest/real_time"];
    for (const char* name :
         {"BM_MatchMaking/real_time/threads:1", "BM_MatchMaking/real_time/threads:8"})
        if (refused > 0 && reporter.realSeconds[name] > 0)
            std::printf("%s: a match-making over seven refused requests: %.3g\n", name,
                        reporter.realSeconds[name] / (7 * refused));
    long resting = 0, held = 0;
    if (residentSizes(resting, held))
        std::printf("resident size: %ld KB at rest, %ld KB with 10,000 waiting players "
                    "(%.0f bytes a player)\n",
                    resting, held, (held - resting) * 1024.0 / 10000);
    else
        std::printf("resident size: the service did not take 10,000 players\n");
    benchmark::Shutdown();
    return 0;
}
