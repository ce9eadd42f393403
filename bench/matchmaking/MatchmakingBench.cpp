// The program matchmaker over loopback: the rate of whole match-makings (two players each
// fetch a cookie, post Challenge or Competition and a grade, and poll until both have heard
// of their match: seven requests), from one and from eight clients at once, beside requests
// the service refuses at once (the cost of a connection and an HTTP exchange alone) in the
// same run; then the resident size of a fresh service holding 10,000 waiting players; then a
// fresh service under a flood of slow connections from one address, with the slowest answer
// to a player at another address and the service's size and threads.
#include "bench/RecordingReporter.h"

#include "matchmaker/testsupport/LoopbackPlayer.h"
#include "matchmaker/testsupport/ServiceProcess.h"
#include "matchmaker/testsupport/SlowFlood.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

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

struct Reading {
    long kilobytes = 0;
    long threads = 0;
};

Reading readingOf(const ServiceProcess& service) {
    return {service.residentKilobytes(), service.threads()};
}

struct FloodFigures {
    Reading rest, during, after; // during: the most of each
    double slowestMilliseconds = 0;
    int answers = 0;
    size_t made = 0;
};

// 2,000 connections from one address trickling requests for FLOOD_TIME while a player at
// another address asks for a cookie ten times a second; after the flood, the service once it
// has closed every one of the flood's connections.
bool slowFlood(FloodFigures& figures) {
    using Clock = std::chrono::steady_clock;
    constexpr std::chrono::seconds FLOOD_TIME{12};
    if (!SlowFlood::allowOpenFiles(2200))
        return false;
    ServiceProcess service;
    figures.rest = readingOf(service);
    const long files = service.openFiles();
    {
        SlowFlood flood(LoopbackPlayer::address(127, 0, 4, 1), service.port(), 2000);
        LoopbackPlayer player(LoopbackPlayer::address(127, 0, 4, 2), service.port());
        const Clock::time_point start = Clock::now();
        for (int i = 0; Clock::now() < start + FLOOD_TIME; ++i) {
            std::this_thread::sleep_until(start + i * std::chrono::milliseconds(100));
            const Clock::time_point asked = Clock::now();
            if (LoopbackPlayer::status(player.askCookie()) != 200)
                return false;
            figures.slowestMilliseconds =
                std::max(figures.slowestMilliseconds,
                         std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
            ++figures.answers;
            // Cookies not posted go within seconds: the player stays within its share.
            const Reading now = readingOf(service);
            figures.during.kilobytes = std::max(figures.during.kilobytes, now.kilobytes);
            figures.during.threads = std::max(figures.during.threads, now.threads);
        }
        figures.made = flood.made();
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    while (service.openFiles() > files && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    figures.after = readingOf(service);
    return service.openFiles() == files;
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
    FloodFigures flood;
    if (slowFlood(flood))
        std::printf("slow flood: 2,000 connections from one address trickling requests, %zu made "
                    "in all; slowest of %d cookie answers to another address %.1f ms; resident "
                    "%ld KB at rest, %ld KB at most during, %ld KB after; threads %ld, %ld, %ld\n",
                    flood.made, flood.answers, flood.slowestMilliseconds, flood.rest.kilobytes,
                    flood.during.kilobytes, flood.after.kilobytes, flood.rest.threads,
                    flood.during.threads, flood.after.threads);
    else
        std::printf("slow flood: the service did not answer, or kept the flood's connections\n");
    benchmark::Shutdown();
    return 0;
}
