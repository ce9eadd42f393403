/*
 * Keeps each connection in one of three lists and moves it on as its bounds pass: unheard_, then
 * heard_ if bytes had come, and cut_ once its socket is shut down. untilNext tells how long a
 * caller may wait before cut has work again. The Place from add stays good through every move,
 * until remove.
 */
#include "matchmaker/ConnectionDeadlines.h"

#include "platform/net/SocketCalls.h"

#include <algorithm>

ConnectionDeadlines::Place ConnectionDeadlines::add(int socket, Clock::time_point now,
                                                    void* owner) {
    return unheard_.insert(unheard_.end(), Connection{socket, now, owner, &unheard_});
}

void ConnectionDeadlines::remove(Place place) {
    place->kept->erase(place);
}

void ConnectionDeadlines::move(Place place, std::list<Connection>& to) {
    // Splicing relinks the node without copying it, so a Place held outside stays valid; kept must
    // follow, since remove erases through it.
    to.splice(to.end(), *place->kept, place);
    place->kept = &to;
}

// Both lists stay in the order of acceptance: a connection moves to heard_ when it reaches
// FIRST_BYTE_TIME, in the order they came.
void ConnectionDeadlines::cut(Clock::time_point now, const Cutting& cutting) {
    const auto cutFirst = [&](std::list<Connection>& kept, Bound bound) {
        const Place first = kept.begin();
        SocketCalls::shutdown(first->socket, 2);
        move(first, cut_);
        if (cutting)
            cutting(first->owner, bound);
    };
    // Bytes are looked for only once the first bound is reached. If cut runs late, say 6 s after
    // acceptance, a connection with bytes goes to heard_ here and is cut by the loop below in the
    // same call.
    while (!unheard_.empty() && now >= unheard_.front().accepted + FIRST_BYTE_TIME) {
        if (SocketCalls::bytesReceived(unheard_.front().socket) > 0)
            move(unheard_.begin(), heard_);
        else
            cutFirst(unheard_, Bound::FirstByte);
    }
    while (!heard_.empty() && now >= heard_.front().accepted + READ_TIME)
        cutFirst(heard_, Bound::Read);
}

size_t ConnectionDeadlines::cutAll() {
    const size_t open = unheard_.size() + heard_.size();
    for (std::list<Connection>* kept : {&unheard_, &heard_})
        while (!kept->empty()) {
            SocketCalls::shutdown(kept->front().socket, 2);
            move(kept->begin(), cut_);
        }
    return open;
}

int ConnectionDeadlines::untilNext(Clock::time_point now) const {
    Clock::time_point next = Clock::time_point::max();
    if (!unheard_.empty())
        next = unheard_.front().accepted + FIRST_BYTE_TIME;
    if (!heard_.empty())
        next = std::min(next, heard_.front().accepted + READ_TIME);
    if (next == Clock::time_point::max())
        return -1;
    // Rounded up, so that the wait does not end just before the bound.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
    // An overdue bound gives 0, since -1 means none is pending; 0.4 ms left gives 1.
    return static_cast<int>(std::max<decltype(left)>(left, 0));
}
