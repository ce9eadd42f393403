/*
 * Plays many players against the service from a few threads. The players are split into runs, one
 * Shard each, whose thread drives them with one epoll instance and one heap of timers. A player
 * connects anew for each request, sends, reads to the end and closes, and the reply decides what
 * it asks next. The shard's thread alone touches players and timers between its start and its
 * join; results reach the caller through the tally, under lock_.
 */
#include "matchmaker/testsupport/PlayerCrowd.h"

#include "matchmaker/testsupport/LoopbackPlayer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <queue>
#include <random>
#include <string>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// Sent for every request of Talk::Fixed; its cookie has 13 letters, as many as cookieIn cuts out
// of a reply.
const std::string FIXED_POLL = LoopbackPlayer::pollRequest("abcdefghijklm");

enum class Stage { Cookie, Mode, Poll };

// Between exchanges fd is -1; connected and sent tell how far the current exchange has come.
struct Player {
    uint32_t from = 0;
    std::string mode;
    int grade = 1;
    Stage stage = Stage::Cookie;
    std::string cookie;
    int fd = -1;
    bool connected = false;
    bool sent = false;
    std::string reply;
    Clock::time_point sentAt;
    Clock::time_point next; // of its timer; others that come are stale
};

// A non-blocking connection from the address to 127.0.0.1:port being made, or -1.
int connectFrom(uint32_t from, uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int one = 1;
    // Leaves the choice of the local port to connect, so that a port need only be unique together
    // with the service's address, not for the whole local address.
    setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &one, sizeof one);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = from;
    sockaddr_in service{};
    service.sin_family = AF_INET;
    service.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    service.sin_port = htons(port);
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
        (connect(fd, reinterpret_cast<sockaddr*>(&service), sizeof service) == 0 ||
         errno == EINPROGRESS))
        return fd;
    close(fd);
    return -1;
}

} // namespace

void PlayerCrowd::Tally::add(Tally&& other) {
    answers += other.answers;
    ok += other.ok;
    busy += other.busy;
    lost += other.lost;
    matches += other.matches;
    milliseconds.insert(milliseconds.end(), other.milliseconds.begin(), other.milliseconds.end());
}

double PlayerCrowd::Tally::percentile(double share) const {
    if (milliseconds.empty())
        return 0;
    // A copy, as nth_element reorders and the tally must stay as it is.
    std::vector<float> sorted = milliseconds;
    // Of 4 samples a share of 0.5 takes index 2; a share of 1 would give 4 and is held at 3.
    const size_t at = std::min(sorted.size() - 1, size_t(share * double(sorted.size())));
    std::nth_element(sorted.begin(), sorted.begin() + long(at), sorted.end());
    return sorted[at];
}

// The players of one thread.
class PlayerCrowd::Shard {
  public:
    Shard(const Plan& plan, size_t first, size_t count)
        : plan_(plan), events_(epoll_create1(EPOLL_CLOEXEC)) {
        // Seeded by the first player's index, so the same split gives the same starting times in
        // each run.
        std::mt19937 random(unsigned(first) + 1);
        std::uniform_int_distribution<int> phase(0, int(3 * STEP.count()));
        const Clock::time_point now = Clock::now();
        for (size_t i = first; i < first + count; ++i) {
            Player player;
            player.from = plan.from(i);
            player.mode = i % 2 ? "competition" : "challenge";
            // Players 0 and 1 get grade 1 in the two modes, 2 and 3 grade 2; the pattern repeats
            // after 12 players.
            player.grade = int(i / 2 % 6) + 1;
            players_.push_back(std::move(player));
            // At the game's pace the players start apart, as people do.
            due(players_.size() - 1,
                plan.pace == Pace::Game ? now + std::chrono::milliseconds(phase(random)) : now);
        }
        // Started last: run uses the players and timers without a lock, so they must be complete.
        thread_ = std::thread([this] { run(); });
    }

    ~Shard() {
        // run sees this within about 10 ms, its longest wait. The join comes before the closes, as
        // the thread still uses the descriptors.
        ending_ = true;
        thread_.join();
        for (Player& player : players_)
            if (player.fd >= 0)
                close(player.fd);
        close(events_);
    }

    Tally take() {
        std::lock_guard guard(lock_);
        // Leaves an empty tally, so each call gives only what came since the one before.
        return std::exchange(tally_, Tally{});
    }

  private:
    using Timer = std::pair<Clock::time_point, size_t>;

    // The heap cannot drop an entry, so a new time in next makes the older ones stale, and run
    // passes over those that differ from it.
    void due(size_t player, Clock::time_point when) {
        players_[player].next = when;
        timers_.push({when, player});
    }

    void run() {
        epoll_event ready[256];
        while (!ending_) {
            int wait = 10;
            // Rounded up, so that the wait does not end just short of the timer and spin; an
            // overdue timer gives 0.
            if (!timers_.empty())
                wait = int(std::clamp<long long>(
                    std::chrono::ceil<std::chrono::milliseconds>(timers_.top().first - Clock::now())
                        .count(),
                    0, 10));
            const int count = epoll_wait(events_, ready, 256, wait);
            for (int i = 0; i < count; ++i)
                onReady(ready[i].data.u64, ready[i].events);
            // Read once, so a timer set for later than this waits for the next round, and the
            // sockets get their turn in between.
            const Clock::time_point now = Clock::now();
            while (!timers_.empty() && timers_.top().first <= now) {
                const auto [when, player] = timers_.top();
                timers_.pop();
                if (when == players_[player].next)
                    step(player);
            }
        }
    }

    std::string request(const Player& player) const {
        if (plan_.talk == Talk::Fixed)
            return FIXED_POLL;
        switch (player.stage) {
        case Stage::Cookie:
            return LoopbackPlayer::cookieRequest();
        case Stage::Mode:
            return LoopbackPlayer::modeRequest(player.cookie, player.mode, player.grade);
        case Stage::Poll:
            break;
        }
        return LoopbackPlayer::pollRequest(player.cookie);
    }

    // A timer: connect when there is no connection, else send once connected.
    void step(size_t index) {
        Player& player = players_[index];
        if (player.fd < 0)
            return open(index);
        if (!player.sent && player.connected)
            return send(index);
        // Still connecting, so look again a step later. Once the request is sent no timer is set;
        // the reply or the connection's end moves the player on.
        if (!player.sent)
            due(index, Clock::now() + STEP);
    }

    void open(size_t index) {
        Player& player = players_[index];
        player.fd = connectFrom(player.from, plan_.port);
        player.connected = player.sent = false;
        player.reply.clear();
        if (player.fd < 0)
            return lose(index);
        // Edge-triggered: a change is reported once, which is why read goes on until EAGAIN.
        epoll_event watch{EPOLLOUT | EPOLLIN | EPOLLRDHUP | EPOLLET, {}};
        watch.data.u64 = index;
        epoll_ctl(events_, EPOLL_CTL_ADD, player.fd, &watch);
        // At the game's pace the request goes out on this timer; an eager player sends from
        // onReady as soon as it is connected.
        if (plan_.pace == Pace::Game)
            due(index, Clock::now() + STEP);
    }

    void send(size_t index) {
        Player& player = players_[index];
        const std::string bytes = request(player);
        player.sentAt = Clock::now();
        player.sent = true;
        // A short write counts as lost, since nothing would send the rest. MSG_NOSIGNAL turns a
        // closed connection into an error instead of a SIGPIPE that would end the process.
        if (::send(player.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != ssize_t(bytes.size()))
            return lose(index);
        epoll_event watch{EPOLLIN | EPOLLRDHUP | EPOLLET, {}};
        watch.data.u64 = index;
        // Changing the watch also arms it again, so what was already readable is reported once
        // more.
        epoll_ctl(events_, EPOLL_CTL_MOD, player.fd, &watch);
    }

    void onReady(size_t index, uint32_t events) {
        Player& player = players_[index];
        if (player.fd < 0)
            return;
        if (!player.connected && (events & EPOLLOUT)) {
            int error = 0;
            socklen_t length = sizeof error;
            // A failed connect reports EPOLLOUT too; only SO_ERROR tells the two apart.
            getsockopt(player.fd, SOL_SOCKET, SO_ERROR, &error, &length);
            if (error != 0)
                return lose(index);
            player.connected = true;
            if (plan_.pace == Pace::Eager)
                return send(index);
        }
        // Events before the request is sent are passed over here; the new watch in send brings
        // them up again.
        if (player.sent && (events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)))
            read(index);
    }

    void read(size_t index) {
        Player& player = players_[index];
        char buffer[4096];
        for (;;) {
            const ssize_t count = recv(player.fd, buffer, sizeof buffer, 0);
            if (count > 0) {
                player.reply.append(buffer, size_t(count));
                continue;
            }
            if (count < 0 && errno == EAGAIN)
                return;
            // An end or a reset after some bytes still counts as an answer, for a refusal may be
            // cut off by a reset; without a byte the exchange is lost.
            if (player.reply.empty())
                return lose(index);
            return answer(index);
        }
    }

    void finish(size_t index, Clock::time_point next) {
        Player& player = players_[index];
        // Closing also takes the descriptor out of the epoll set, and -1 makes the next timer open
        // a new connection.
        close(player.fd);
        player.fd = -1;
        due(index, next);
    }

    // The game asks anew from the start on the next step.
    void lose(size_t index) {
        players_[index].stage = Stage::Cookie;
        {
            std::lock_guard guard(lock_);
            ++tally_.lost;
        }
        finish(index, Clock::now() + (plan_.pace == Pace::Game ? STEP : Clock::duration{}));
    }

    void answer(size_t index) {
        Player& player = players_[index];
        const Clock::time_point now = Clock::now();
        const int status = LoopbackPlayer::status(player.reply);
        // Before the lock, as it works only on the player, which it also moves to its next stage.
        const bool matched = evaluate(player, status);
        {
            std::lock_guard guard(lock_);
            ++tally_.answers;
            // A status other than 200 or 503 shows only in answers.
            tally_.ok += status == 200;
            tally_.busy += status == 503;
            tally_.matches += matched;
            tally_.milliseconds.push_back(
                std::chrono::duration<float, std::milli>(now - player.sentAt).count());
        }
        if (plan_.pace == Pace::Eager)
            return finish(index, now);
        // The game takes the reply at the first step after it came, and connects a step later.
        const auto steps = (now - player.sentAt + STEP - Clock::duration(1)) / STEP;
        // A reply 2.3 steps after the sending is taken at step 3, and the player connects at step
        // 4. The minimum of 1 is for a reply with no measurable delay, which would otherwise give
        // 0.
        finish(index, player.sentAt + std::max<Clock::rep>(steps, 1) * STEP + STEP);
    }

    // The next stage after the reply; whether it told of a match.
    bool evaluate(Player& player, int status) const {
        if (plan_.talk == Talk::Fixed)
            return false;
        const std::string body = LoopbackPlayer::body(player.reply);
        const Stage stage = player.stage;
        // Set first, so that every path below that does not choose a stage starts over with a new
        // cookie.
        player.stage = Stage::Cookie;
        if (status != 200)
            return false;
        if (stage == Stage::Cookie) {
            player.cookie = LoopbackPlayer::cookieIn(player.reply);
            player.stage = player.cookie.empty() ? Stage::Cookie : Stage::Mode;
        } else if (stage == Stage::Mode || body.rfind("match=0", 0) == 0) {
            // A posted mode leads to polling whatever its body says, and match=0 keeps the player
            // polling. A match leaves it at Cookie, to play again as a newcomer.
            player.stage = Stage::Poll;
        }
        return stage == Stage::Poll && body.rfind("match=1", 0) == 0;
    }

    // The crowd's own plan, not a copy, so it must outlive the shard's thread.
    const Plan& plan_;
    const int events_;
    std::vector<Player> players_;
    // std::greater puts the earliest time on top.
    std::priority_queue<Timer, std::vector<Timer>, std::greater<>> timers_;
    std::atomic<bool> ending_{false};
    std::mutex lock_;
    Tally tally_;
    std::thread thread_;
};

PlayerCrowd::PlayerCrowd(Plan plan) : plan_(std::move(plan)) {
    const unsigned threads = std::max(1u, plan_.threads);
    for (unsigned i = 0; i < threads; ++i) {
        // Multiplying before dividing spreads the remainder and leaves no gap: 10 players on 4
        // threads start at 0, 2, 5 and 7, in runs of 2, 3, 2 and 3.
        const size_t first = plan_.players * i / threads;
        const size_t next = plan_.players * (i + 1) / threads;
        shards_.push_back(std::make_unique<Shard>(plan_, first, next - first));
    }
}

// Defined here because destroying the shards needs Shard complete.
PlayerCrowd::~PlayerCrowd() = default;

PlayerCrowd::Tally PlayerCrowd::take() {
    Tally tally;
    // The shards are emptied one after another, so the sum is not of a single instant, but no
    // answer is counted twice.
    for (auto& shard : shards_)
        tally.add(shard->take());
    return tally;
}
