#include "matchmaker/BoundedServer.h"

#include "matchmaker/ConnectionWorkers.h"
#include "matchmaker/RequestStream.h"
#include "platform/net/SocketCalls.h"

BoundedServer::BoundedServer() {
    new_task_queue = [] { return new ConnectionWorkers(WORKER_LIMIT); };
    set_address_family(AF_INET);
    // Only SO_REUSEADDR (cpp-httplib's default adds SO_REUSEPORT, with which a second
    // server shares a port in use): a restart binds at once, a second server does not.
    set_socket_options([](socket_t socket) {
        SocketCalls::setOption(socket, SocketCalls::Option::ReuseAddress, 1);
    });
}

int BoundedServer::bind(const std::string& address, int port) {
    const int bound =
        port == 0 ? bind_to_any_port(address) : (bind_to_port(address, port) ? port : -1);
    // Listening again widens cpp-httplib's backlog of 5. A connection is handed over once
    // its first bytes have come: silent ones wait in the kernel for READ_TIME, not in a
    // worker, and one handed over still silent gets only a moment more.
    if (bound < 0 || SocketCalls::listen(svr_sock_, BACKLOG) < 0 ||
        SocketCalls::setOption(svr_sock_, SocketCalls::Option::DeferAccept,
                               RequestStream::READ_TIME / std::chrono::seconds(1)) < 0)
        return -1;
    return bound;
}

bool BoundedServer::process_and_close_socket(socket_t socket) {
    bool answered = false;
    {
        RequestStream stream(socket);
        bool closed = false;
        answered = process_request(stream, true, closed, [&stream](httplib::Request& request) {
            stream.answerIn(request.version);
        });
    }
    SocketCalls::shutdown(socket, 2);
    SocketCalls::close(socket);
    return answered;
}
