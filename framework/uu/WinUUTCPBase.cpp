/*
 * Closes the socket, marking it invalid so that closing again does nothing; the destructor cannot
 * reach a derived class's closeSocket.
 */
#include "framework/uu/UUTCPBase.h"

UUTCPBase::~UUTCPBase() {
    if (socket_ != INVALID_SOCKET)
        closesocket(socket_);
}

void UUTCPBase::close() {
    closeSocket();
}

void UUTCPBase::closeSocket() {
    if (socket_ != INVALID_SOCKET)
        closesocket(socket_);
    socket_ = INVALID_SOCKET;
    clearError();
}
