// A non-blocking stream connection: connect and close notifications from the
// socket's network events, one overlapped send and one overlapped receive at
// a time. Nothing waits: each operation returns at once and the caller polls
// (isSendPending, isReceivePending, connectState, isPeerClosed). The owner
// thread only; owns its socket and its three events.
#pragma once

#include "framework/uu/UUTCPBase.h"

// Connect states.
constexpr int32_t UU_TCP_NOT_CONNECTED = 0;
constexpr int32_t UU_TCP_CONNECTING = 1;
constexpr int32_t UU_TCP_CONNECTED = 2;

// Peer-close states.
constexpr int32_t UU_PEER_OPEN = 0;
constexpr int32_t UU_PEER_CLOSED = 1;       // the peer's close was seen
constexpr int32_t UU_PEER_DRAINED = 2;      // and nothing is left to read
constexpr int32_t UU_PEER_REPORTED = 3;     // isPeerClosed has said so
constexpr int32_t UU_RECEIVE_SHUT_DOWN = 4; // our receiving side is shut down

class UUTCPConnection : public UUTCPBase {
  public:
    UUTCPConnection();
    ~UUTCPConnection() override;

    // Closes the socket when open; every state back to its start, error cleared.
    void closeSocket() override;

    // Starts sending; the caller keeps the buffer until isSendPending is false.
    // A length of 0 does nothing.
    bool send(const void* buffer, uint32_t length);
    // False once every byte has been taken (or an error is set).
    bool isSendPending();
    // Starts receiving at most length bytes into the buffer, kept by the caller
    // until isReceivePending is false.
    bool receive(void* buffer, uint32_t length);
    bool isReceivePending();
    // The byte count of the last completed receive, then 0.
    uint32_t takeReceivedCount();
    // The bytes ready to be received; 0 when an error is set.
    uint32_t bytesWaiting();
    // Takes the socket's connect and close events.
    void pollEvents();
    int32_t connectState();
    // True once the peer has closed and every byte it sent has been read.
    bool isPeerClosed();
    bool shutdownSend();
    bool shutdownReceive();
    // Sends small writes at once (no coalescing delay).
    bool setNoDelay(bool on);
    // Probes an idle peer: after idle seconds, every interval seconds, giving up after
    // probes unanswered ones (the connection then reports an error).
    bool setKeepAlive(int32_t idle, int32_t interval, int32_t probes);

  protected:
    // Closes the socket once both directions are shut down.
    void finishClose();

    int32_t connectState_ = UU_TCP_NOT_CONNECTED;
    WSAEVENT networkEvent_ = nullptr;
    int32_t peerCloseState_ = UU_PEER_OPEN;
    uint8_t sendShutDown_ = 0;
    uint8_t sendPending_ = 0;
    uint8_t receivePending_ = 0;
    WSAOVERLAPPED sendOverlapped_{};
    WSAOVERLAPPED receiveOverlapped_{};
    uint32_t receivedCount_ = 0;
};
