/*
 * Runs a connection by polling overlapped operations and network events. send and receive start an
 * operation and mark it pending; isSendPending and isReceivePending collect its result without
 * waiting. pollEvents turns connect and close notifications into states that the other methods
 * read. The first failure sets the error, after which transfers and polling do nothing until
 * closeSocket clears it.
 */
#include "framework/uu/UUTCPConnection.h"

#include <initializer_list>

UUTCPConnection::UUTCPConnection() {
    networkEvent_ = WSACreateEvent();
    sendOverlapped_.hEvent = WSACreateEvent();
    receiveOverlapped_.hEvent = WSACreateEvent();
    if (!networkEvent_ || !sendOverlapped_.hEvent || !receiveOverlapped_.hEvent)
        setError(WSAGetLastError());
}

UUTCPConnection::~UUTCPConnection() {
    for (WSAEVENT event : {networkEvent_, sendOverlapped_.hEvent, receiveOverlapped_.hEvent})
        if (event)
            WSACloseEvent(event);
}

void UUTCPConnection::closeSocket() {
    // The base closes the socket and clears the error; the three events stay, so the object can
    // connect again.
    UUTCPBase::closeSocket();
    connectState_ = UU_TCP_NOT_CONNECTED;
    peerCloseState_ = UU_PEER_OPEN;
    sendShutDown_ = 0;
    sendPending_ = 0;
    receivePending_ = 0;
    receivedCount_ = 0;
}

bool UUTCPConnection::send(const void* buffer, uint32_t length) {
    if (length == 0 || error_ != 0)
        return error_ == 0;
    // Winsock copies this descriptor during the call, so it may be local; the bytes it points at
    // are in use until the send completes.
    WSABUF data{length, static_cast<char*>(const_cast<void*>(buffer))};
    DWORD sent = 0;
    if (WSASend(socket_, &data, 1, &sent, 0, &sendOverlapped_, nullptr) == SOCKET_ERROR &&
        WSAGetLastError() != WSA_IO_PENDING) {
        setError(WSAGetLastError());
        return false;
    }
    // Set even when the send finished at once: the result is still collected through the
    // overlapped structure, in isSendPending.
    sendPending_ = 1;
    return true;
}

bool UUTCPConnection::isSendPending() {
    if (error_ != 0 || !sendPending_)
        return false;
    DWORD sent = 0;
    DWORD flags = 0;
    // FALSE asks for the result without waiting; WSA_IO_INCOMPLETE then means still running, not
    // failed.
    if (WSAGetOverlappedResult(socket_, &sendOverlapped_, &sent, FALSE, &flags)) {
        WSAResetEvent(sendOverlapped_.hEvent);
        sendPending_ = 0;
        return false;
    }
    if (WSAGetLastError() == WSA_IO_INCOMPLETE)
        return true;
    setError(WSAGetLastError());
    return false;
}

bool UUTCPConnection::receive(void* buffer, uint32_t length) {
    if (error_ != 0)
        return false;
    WSABUF data{length, static_cast<char*>(buffer)};
    DWORD received = 0;
    DWORD flags = 0;
    if (WSARecv(socket_, &data, 1, &received, &flags, &receiveOverlapped_, nullptr) ==
            SOCKET_ERROR &&
        WSAGetLastError() != WSA_IO_PENDING) {
        setError(WSAGetLastError());
        return false;
    }
    receivePending_ = 1;
    return true;
}

bool UUTCPConnection::isReceivePending() {
    if (error_ != 0 || !receivePending_)
        return false;
    DWORD received = 0;
    DWORD flags = 0;
    if (WSAGetOverlappedResult(socket_, &receiveOverlapped_, &received, FALSE, &flags)) {
        // A count of 0 for a buffer with room means the peer has closed its sending side.
        receivedCount_ = received;
        WSAResetEvent(receiveOverlapped_.hEvent);
        receivePending_ = 0;
        // Picks up a close that came along with the last bytes.
        pollEvents();
        return false;
    }
    if (WSAGetLastError() == WSA_IO_INCOMPLETE)
        return true;
    setError(WSAGetLastError());
    return false;
}

uint32_t UUTCPConnection::bytesWaiting() {
    if (error_ != 0)
        return 0;
    std::uint32_t count = 0;
    if (ioctlsocket(socket_, FIONREAD, &count) == SOCKET_ERROR) {
        setError(WSAGetLastError());
        return 0;
    }
    pollEvents();
    return count;
}

bool UUTCPConnection::setNoDelay(bool on) {
    const int value = on ? 1 : 0;
    // A refusal only returns false; the error stays clear and the connection remains usable.
    return setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&value),
                      sizeof value) == 0;
}

bool UUTCPConnection::setKeepAlive(int32_t idle, int32_t interval, int32_t probes) {
    const int on = 1;
    const int values[] = {idle, interval, probes};
    const int names[] = {TCP_KEEPIDLE, TCP_KEEPINTVL, TCP_KEEPCNT};
    bool set = setsockopt(socket_, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&on),
                          sizeof on) == 0;
    // Stops at the first option refused, leaving the earlier ones set. With idle 60, interval 10
    // and probes 5, a silent peer is given up after about 60 + 5 * 10 = 110 seconds.
    for (int i = 0; i < 3 && set; ++i)
        set = setsockopt(socket_, IPPROTO_TCP, names[i], reinterpret_cast<const char*>(&values[i]),
                         sizeof values[i]) == 0;
    return set;
}

void UUTCPConnection::pollEvents() {
    if (error_ != 0 || socket_ == INVALID_SOCKET)
        return;
    WSANETWORKEVENTS events{};
    // This call also clears the recorded events and resets the event object, so each notification
    // is seen once and must be kept in the states below.
    if (WSAEnumNetworkEvents(socket_, networkEvent_, &events) == SOCKET_ERROR) {
        setError(WSAGetLastError());
        return;
    }
    if (events.lNetworkEvents & FD_CONNECT) {
        if (int error = events.iErrorCode[FD_CONNECT_BIT]) {
            setError(error);
        } else {
            connectState_ = UU_TCP_CONNECTED;
            peerCloseState_ = UU_PEER_OPEN;
            sendShutDown_ = 0;
        }
    }
    // Handled after the connect, which sets the peer to open: when both arrive in one poll, the
    // other order would lose the close.
    if (events.lNetworkEvents & FD_CLOSE) {
        if (int error = events.iErrorCode[FD_CLOSE_BIT])
            setError(error);
        else
            peerCloseState_ = UU_PEER_CLOSED;
    }
}

bool UUTCPConnection::shutdownSend() {
    sendShutDown_ = 1;
    if (error_ != 0)
        return false;
    if (shutdown(socket_, SD_SEND) == SOCKET_ERROR)
        setError(WSAGetLastError());
    // Runs even after a failed shutdown, so the socket is still closed once both directions have
    // been through.
    finishClose();
    return error_ == 0;
}

bool UUTCPConnection::shutdownReceive() {
    if (error_ != 0)
        return false;
    if (shutdown(socket_, SD_RECEIVE) == SOCKET_ERROR)
        setError(WSAGetLastError());
    // This state lies above UU_PEER_REPORTED, so isPeerClosed answers true from now on.
    peerCloseState_ = UU_RECEIVE_SHUT_DOWN;
    finishClose();
    return error_ == 0;
}

void UUTCPConnection::finishClose() {
    // The two shutdowns may come in either order; the second one closes the socket.
    if (peerCloseState_ != UU_RECEIVE_SHUT_DOWN || !sendShutDown_)
        return;
    // Closed directly, since closeSocket would clear the error that the shutdown methods return
    // and set the peer state back to open.
    closesocket(socket_);
    socket_ = INVALID_SOCKET;
    connectState_ = UU_TCP_NOT_CONNECTED;
}
