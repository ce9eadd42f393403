/*
 * Takes over an already connected socket: it starts as connected, then ties network events to
 * networkEvent_.
 */
#include "framework/uu/UUTCPServer.h"

UUTCPServer::UUTCPServer(SOCKET accepted, uint32_t peerAddress) : peerAddress_(peerAddress) {
    socket_ = accepted;
    connectState_ = UU_TCP_CONNECTED;
    if (WSAEventSelect(socket_, networkEvent_, FD_CONNECT | FD_CLOSE) == SOCKET_ERROR)
        setError(WSAGetLastError());
}
