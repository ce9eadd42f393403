/*
 * Answers the caller's polling from state that pollEvents refreshes first.
 */
#include "framework/uu/UUTCPConnection.h"

uint32_t UUTCPConnection::takeReceivedCount() {
    uint32_t count = receivedCount_;
    receivedCount_ = 0;
    return count;
}

int32_t UUTCPConnection::connectState() {
    pollEvents();
    return connectState_;
}

bool UUTCPConnection::isPeerClosed() {
    pollEvents();
    // Bytes may still wait after the peer's close, so it only counts once they are read; an error
    // ends the wait at once through the next test.
    if (peerCloseState_ == UU_PEER_CLOSED && bytesWaiting() == 0 && error_ == 0)
        peerCloseState_ = UU_PEER_DRAINED;
    if (error_ != 0 && peerCloseState_ < UU_PEER_DRAINED)
        peerCloseState_ = UU_PEER_DRAINED;
    if (peerCloseState_ == UU_PEER_DRAINED)
        peerCloseState_ = UU_PEER_REPORTED;
    return peerCloseState_ >= UU_PEER_REPORTED;
}
