// The program matchmaker over loopback, with Debian's nginx answering a fixed reply as its
// anchor in the same run:
// - 50, 200 and 1,000 clients asking as fast as replies come, in rounds that alternate the
//   service (the game's requests: a cookie, the mode, polls until matched) and nginx (the
//   game's poll, answered with its fixed reply): for each crowd the median ratio of requests
//   a second, the processor time a request of each, the cores the service used, and its
//   resident size (with client counts as its arguments, only these rounds, for those crowds);
// - 10,000 players searching at the game's pace, and a school behind one address at the
//   game's pace: how many answers came, how soon, and how many players heard of a match;
// - the resident size of a fresh service holding 10,000 waiting players;
// - a fresh service under a flood of slow connections from one address, with the slowest
//   answer to a player at another address and the service's size and threads.
#include "bench/matchmaking/NginxAnchor.h"

#include "matchmaker/testsupport/LoopbackPlayer.h"
#include "matchmaker/testsupport/PlayerCrowd.h"
#include "matchmaker/testsupport/ServiceProcess.h"
#include "matchmaker/testsupport/SlowFlood.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int ROUNDS = 7;
constexpr milliseconds WARM{500}, WINDOW{2000};

unsigned clientThreads() {
    return std::max(2u, std::thread::hardware_concurrency() * 3 / 4);
}

// Player i's own loopback address, 250 to each third part.
uint32_t ownAddress(size_t i) {
    return LoopbackPlayer::address(127, uint8_t(10 + i / 62500), uint8_t(i / 250 % 250),
                                   uint8_t(1 + i % 250));
}

// What a server did for a crowd over one window.
struct Window {
    double requestsPerSecond = 0;
    double processorPerRequest = 0; // seconds
    double cores = 0;               // the server's processor time over the wall time
    PlayerCrowd::Tally tally;
};

Window measure(PlayerCrowd::Plan plan, const std::function<double()>& processorSeconds,
               Clock::duration warm, Clock::duration window) {
    PlayerCrowd crowd(std::move(plan));
    std::this_thread::sleep_for(warm);
    crowd.take();
    const double before = processorSeconds();
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(window);
    Window figures;
    figures.tally = crowd.take();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double used = processorSeconds() - before;
    figures.requestsPerSecond = double(figures.tally.answers) / wall;
    figures.processorPerRequest = used / double(std::max<uint64_t>(figures.tally.answers, 1));
    figures.cores = used / wall;
    return figures;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

PlayerCrowd::Plan eager(uint16_t port, size_t clients, PlayerCrowd::Talk talk) {
    PlayerCrowd::Plan plan;
    plan.port = port;
    plan.players = clients;
    plan.threads = clientThreads();
    plan.pace = PlayerCrowd::Pace::Eager;
    plan.talk = talk;
    plan.from = ownAddress;
    return plan;
}

// Rounds of the service and nginx in turn, each first in every other round.
void againstNginx(const ServiceProcess& service, const NginxAnchor& nginx, size_t clients) {
    std::vector<double> ratios, ours, anchor, cores;
    long restingKilobytes = service.residentKilobytes(), mostKilobytes = 0;
    uint64_t refused = 0;
    auto ourWindow = [&] {
        const Window w = measure(
            eager(service.port(), clients, PlayerCrowd::Talk::Game),
            [&] { return service.processorSeconds(); }, WARM, WINDOW);
        mostKilobytes = std::max(mostKilobytes, service.residentKilobytes());
        refused += w.tally.answers - w.tally.ok + w.tally.lost;
        return w;
    };
    auto anchorWindow = [&] {
        return measure(
            eager(nginx.port(), clients, PlayerCrowd::Talk::Fixed),
            [&] { return nginx.processorSeconds(); }, WARM, WINDOW);
    };
    for (int round = 0; round < ROUNDS; ++round) {
        Window mine, theirs;
        if (round % 2 == 0)
            mine = ourWindow(), theirs = anchorWindow();
        else
            theirs = anchorWindow(), mine = ourWindow();
        std::printf("  round %d: service %.0f requests/s (%.1f us, %.1f cores), nginx %.0f "
                    "(%.1f us, %.1f cores)\n",
                    round + 1, mine.requestsPerSecond, mine.processorPerRequest * 1e6, mine.cores,
                    theirs.requestsPerSecond, theirs.processorPerRequest * 1e6, theirs.cores);
        ratios.push_back(mine.requestsPerSecond / theirs.requestsPerSecond);
        ours.push_back(mine.processorPerRequest);
        anchor.push_back(theirs.processorPerRequest);
        cores.push_back(mine.cores);
    }
    std::this_thread::sleep_for(seconds(1));
    std::printf("%zu clients, %u client threads, %u processors: requests a second over nginx's "
                "%.2f (median of %d rounds); processor time a request %.1f us, nginx %.1f us; "
                "service on %.1f cores; %llu requests not answered 200\n",
                clients, clientThreads(), std::thread::hardware_concurrency(), median(ratios),
                ROUNDS, median(ours) * 1e6, median(anchor) * 1e6, median(cores),
                static_cast<unsigned long long>(refused));
    std::printf("resident size: %ld KB at rest, %ld KB at most under load, %ld KB after; "
                "nginx %ld KB\n",
                restingKilobytes, mostKilobytes, service.residentKilobytes(),
                nginx.residentKilobytes());
}

// Players at the game's pace for a while, once they have started.
void atTheGamesPace(const char* what, size_t players, const std::function<uint32_t(size_t)>& from) {
    ServiceProcess service;
    PlayerCrowd::Plan plan;
    plan.port = service.port();
    plan.players = players;
    plan.threads = 4;
    plan.pace = PlayerCrowd::Pace::Game;
    plan.from = from;
    const Window w = measure(
        plan, [&] { return service.processorSeconds(); }, seconds(4), seconds(8));
    const PlayerCrowd::Tally& t = w.tally;
    std::printf("%s: %.0f answers a second, %.1f %% of them 200, %.1f %% 503, %llu exchanges "
                "lost; answered in %.1f ms (median), %.1f ms (99th percentile), %.1f ms at most; "
                "%.0f players a second heard of their match; service on %.2f cores\n",
                what, w.requestsPerSecond,
                100.0 * double(t.ok) / double(std::max<uint64_t>(t.answers, 1)),
                100.0 * double(t.busy) / double(std::max<uint64_t>(t.answers, 1)),
                static_cast<unsigned long long>(t.lost), t.percentile(0.5), t.percentile(0.99),
                t.percentile(1), double(t.matches) / 8, w.cores);
}

// 10,000 players, each with a cookie and a mode posted, 64 from each address, paired two by
// two and not yet polling: the resting and the held size, in KB.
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
    constexpr seconds FLOOD_TIME{12};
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
            std::this_thread::sleep_until(start + i * milliseconds(100));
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
    const Clock::time_point deadline = Clock::now() + seconds(10);
    while (service.openFiles() > files && Clock::now() < deadline)
        std::this_thread::sleep_for(milliseconds(10));
    figures.after = readingOf(service);
    return service.openFiles() == files;
}

} // namespace

// matchmaking [CLIENTS...]: with client counts, only the rounds against nginx at those counts.
int main(int argc, char** argv) {
    // The crowds' sockets, beside the service's own.
    SlowFlood::allowOpenFiles(16000);
    std::vector<size_t> crowds = {50, 200, 1000};
    if (argc > 1)
        crowds.assign(argc - 1, 0);
    for (int i = 1; i < argc; ++i)
        crowds[size_t(i - 1)] = size_t(std::atol(argv[i]));
    {
        const ServiceProcess service;
        const NginxAnchor nginx;
        if (service.port() == 0 || nginx.port() == 0) {
            std::fprintf(stderr, "matchmaking: the service or nginx (%s) did not start\n",
                         NginxAnchor::PROGRAM);
            return 1;
        }
        for (size_t clients : crowds)
            againstNginx(service, nginx, clients);
    }
    if (argc > 1)
        return 0;
    atTheGamesPace("10,000 players at the game's pace", 10000, ownAddress);
    const auto oneAddress = [](size_t) { return LoopbackPlayer::address(127, 0, 5, 1); };
    atTheGamesPace("a school of 600 behind one address", 600, oneAddress);
    atTheGamesPace("a district of 3,000 behind one address", 3000, oneAddress);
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
    return 0;
}
