/*
 * Keeps an epoll set whose entries carry the caller's token, and turns each event back into that
 * token and an ended flag.
 */
#include "platform/net/ReadySet.h"

#include <cerrno>
#include <sys/epoll.h>
#include <unistd.h>

ReadySet::ReadySet() : set_(epoll_create1(EPOLL_CLOEXEC)) {}

ReadySet::~ReadySet() {
    if (set_ >= 0)
        close(set_);
}

int ReadySet::add(int fd, uint64_t token, bool edge) {
    epoll_event event{};
    // EPOLLRDHUP has to be asked for; EPOLLHUP and EPOLLERR are reported regardless.
    event.events = EPOLLIN | EPOLLRDHUP | (edge ? EPOLLET : 0u);
    event.data.u64 = token;
    return epoll_ctl(set_, EPOLL_CTL_ADD, fd, &event) == 0 ? 0 : -errno;
}

void ReadySet::remove(int fd) {
    epoll_ctl(set_, EPOLL_CTL_DEL, fd, nullptr);
}

int ReadySet::wait(Ready* ready, int count, int milliseconds) {
    // A larger count is served 64 at a time; later waits bring the rest.
    constexpr int MOST = 64;
    epoll_event events[MOST];
    int found;
    // An interrupted wait starts over with its full time.
    do
        found = epoll_wait(set_, events, count < MOST ? count : MOST, milliseconds);
    while (found < 0 && errno == EINTR);
    if (found < 0)
        return -errno;
    for (int i = 0; i < found; ++i)
        ready[i] = {events[i].data.u64,
                    (events[i].events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) != 0};
    return found;
}
