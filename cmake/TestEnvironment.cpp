// Linked into every test program: before anything else runs, the process is set up so that
// it behaves the same under CTest (which runs each test case as a process of its own, many
// side by side) and when started by hand, and shares nothing with the processes beside it:
// - SDL's dummy drivers and Qt's offscreen platform, unless the caller chose others;
// - a home of its own, tests/home/<program>/<process id>/ in the build tree, whose data/,
//   config/ and run/ are ZENTRIVO_DATA, ZENTRIVO_CONFIG and XDG_RUNTIME_DIR (the instance
//   locks), and whose network.ini (ZENTRIVO_NETWORK_INI) keeps network play on loopback on
//   the process's own game and discovery ports. It is removed when the process exits; one
//   that crashed is left to look at, and cleared by the next process with its id;
// - a network namespace of its own, holding only loopback, where the process may make one
//   (as root), so nothing else on the machine sees its traffic or holds its ports;
//   elsewhere it stays on the machine's loopback;
// - a block of ports claimed for its life (testenv::port).
// A process that a test started (ZV_TEST_HOME is set) keeps what the test gave it: the
// copies of the network tests share the test's namespace and ports, and get their folders
// and network.ini from it.
#include "cmake/TestEnvironment.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Blocks of ports start here and end before the kernel's ephemeral range, from which it
// hands out the ports of bind(0) and of outgoing connections: so only a process that names
// a port can meet one of a block, and the processes that name them are the test processes,
// each in a block it claimed.
constexpr int FIRST_BLOCK_PORT = 20000;

uint16_t firstPort = 0;
pid_t homeOwner = 0;

// Made on first use: the set-up below runs before this file's static objects are made.
std::string& homeFolder() {
    static std::string folder;
    return folder;
}

bool bringLoopbackUp() {
    const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::snprintf(request.ifr_name, sizeof request.ifr_name, "lo");
    bool up = s >= 0 && ioctl(s, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    up = up && ioctl(s, SIOCSIFFLAGS, &request) == 0;
    if (s >= 0)
        close(s);
    return up;
}

// A network namespace with loopback up for this process; false (and still the machine's
// network) where the process may not make one.
bool enterOwnNetwork() {
    const int machine = open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    if (machine < 0)
        return false;
    bool own = unshare(CLONE_NEWNET) == 0;
    if (own && !bringLoopbackUp()) {
        setns(machine, CLONE_NEWNET);
        own = false;
    }
    close(machine);
    return own;
}

// Whether the port is free for both TCP and UDP on every address.
bool portIsFree(uint16_t port) {
    for (int type : {SOCK_STREAM, SOCK_DGRAM}) {
        const int s = socket(AF_INET, type | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(port);
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        const bool bound =
            s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
        if (s >= 0)
            close(s);
        if (!bound)
            return false;
    }
    return true;
}

// Claims the block from first on: an abstract socket named after it, which the kernel frees
// when the process ends however it ends (kept open till then), and whose name no other
// process of the network namespace can take meanwhile. Then every port of the block must be
// free.
bool claimBlock(uint16_t first) {
    const int claim = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un name{};
    name.sun_family = AF_UNIX;
    const int length =
        std::snprintf(name.sun_path + 1, sizeof name.sun_path - 1, "zentrivo-test-ports-%u", first);
    const socklen_t size = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(length));
    bool claimed = claim >= 0 && bind(claim, reinterpret_cast<sockaddr*>(&name), size) == 0;
    for (int i = 0; claimed && i < testenv::PORT_COUNT; ++i)
        claimed = portIsFree(uint16_t(first + i));
    if (!claimed && claim >= 0)
        close(claim);
    return claimed;
}

// The first port of a block this process claimed; 0 when every block is held.
uint16_t claimPorts() {
    int ephemeral = 32768;
    std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> ephemeral;
    const int blocks = (ephemeral - FIRST_BLOCK_PORT) / testenv::PORT_COUNT;
    const int start = blocks > 0 ? int(std::random_device{}() % unsigned(blocks)) : 0;
    for (int i = 0; i < blocks; ++i) {
        const auto first = uint16_t(FIRST_BLOCK_PORT + (start + i) % blocks * testenv::PORT_COUNT);
        if (claimBlock(first))
            return first;
    }
    return 0;
}

std::string portLine(const char* name, int index) {
    return std::string(name) + "=" + std::to_string(testenv::port(index)) + "\r\n";
}

void removeHome() {
    if (getpid() == homeOwner) {
        std::error_code ignored;
        fs::remove_all(homeFolder(), ignored);
    }
}

// The process's home with its folders and network.ini, named in its environment.
void makeHome() {
    const std::string home = std::string(ZV_TEST_PROGRAM_HOME) + "/" + std::to_string(getpid());
    std::error_code ignored;
    fs::remove_all(home, ignored);
    for (const char* folder : {"data", "config", "run"}) {
        fs::create_directories(home + "/" + folder);
        fs::permissions(home + "/" + folder, fs::perms::owner_all);
    }
    std::ofstream(home + "/network.ini", std::ios::binary)
        << "Internet=1\r\nLAN=1\r\nBroadcastAddress=127.255.255.255\r\n"
        << portLine("GamePort", testenv::GAME_PORT)
        << portLine("DiscoveryPort", testenv::DISCOVERY_PORT)
        << portLine("DiscoveryPeerPort", testenv::DISCOVERY_PORT);
    homeFolder() = home;
    homeOwner = getpid();
    std::atexit(removeHome);
    setenv("ZENTRIVO_DATA", (home + "/data").c_str(), 1);
    setenv("ZENTRIVO_CONFIG", (home + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home + "/run").c_str(), 1);
    setenv("ZENTRIVO_NETWORK_INI", (home + "/network.ini").c_str(), 1);
    setenv("ZV_TEST_PORTS", std::to_string(firstPort).c_str(), 1);
    setenv("ZV_TEST_HOME", home.c_str(), 1);
}

__attribute__((constructor(101))) void setUpTestProcess() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (const char* given = std::getenv("ZV_TEST_HOME"); given != nullptr && *given) {
        homeFolder() = given;
        const char* ports = std::getenv("ZV_TEST_PORTS");
        firstPort = uint16_t(ports != nullptr ? std::atoi(ports) : 0);
        return;
    }
    enterOwnNetwork();
    firstPort = claimPorts();
    if (firstPort == 0) {
        std::fprintf(stderr, "test environment: every block of ports is held\n");
        std::_Exit(1);
    }
    makeHome();
}

} // namespace

uint16_t testenv::port(int index) {
    return uint16_t(firstPort + index);
}

std::string testenv::home() {
    return homeFolder();
}
