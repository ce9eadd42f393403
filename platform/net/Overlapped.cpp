// Overlapped sends and receives, moved on whenever their result is asked for.
#include "platform/net/SocketCalls.h"
#include "platform/net/SocketTable.h"
#include "platform/net/WinSock.h"

#include "platform/kernel/Threads.h"

#include <algorithm>
#include <cerrno>

namespace {

// Publishes the outcome in the caller's OVERLAPPED: Internal gets the error (0 for success) and
// InternalHigh the bytes moved. The event is set last, so that a thread it wakes finds both filled
// in.
void complete(SocketTransfer& transfer, int error) {
    transfer.overlapped->Internal = static_cast<std::uintptr_t>(error);
    transfer.overlapped->InternalHigh = static_cast<std::uintptr_t>(transfer.done);
    if (transfer.overlapped->hEvent)
        SetEvent(transfer.overlapped->hEvent);
}

// Gives the kernel what it takes now; true once the transfer has completed.
bool moveOn(const SocketRecord& record, SocketTransfer& transfer) {
    while (true) {
        char* at = transfer.buffer + transfer.done;
        int left = transfer.length - transfer.done;
        int count = transfer.sending ? SocketCalls::send(record.fd, at, left)
                                     : SocketCalls::receive(record.fd, at, left);
        // Nothing is lost by stopping here: transfer.done keeps the progress, and the next call
        // resumes from that offset.
        if (count == -EAGAIN)
            return false;
        // A broken pipe after this side shut down its own sending is reported as WSAESHUTDOWN;
        // otherwise it goes through the usual mapping below.
        if (count == -EPIPE && record.sendShutDown) {
            complete(transfer, WSAESHUTDOWN);
            return true;
        }
        if (count < 0) {
            complete(transfer, socketErrorFromErrno(-count));
            return true;
        }
        transfer.done += count;
        // A receive completes with whatever the first successful call brings, including 0 at the
        // end of the stream. A send completes only when the whole buffer is taken: 300 of 500
        // bytes goes round again for the other 200.
        if (!transfer.sending || transfer.done == transfer.length) {
            complete(transfer, 0);
            return true;
        }
    }
}

// Tries the transfer at once and queues it on the socket's record only if the kernel is not ready.
// The queued transfer holds pointers to the data buffer and the OVERLAPPED, so both must stay
// alive until it completes; the WSABUF itself is not referred to again.
int start(SOCKET s, LPWSABUF buffers, DWORD count, LPDWORD transferred, LPWSAOVERLAPPED overlapped,
          bool sending) {
    if (!buffers || count != 1 || !overlapped || (!buffers->buf && buffers->len > 0))
        return socketFailure(WSAEFAULT);
    return SocketTable::instance().with(s, [&](SocketRecord& record) {
        SocketTransfer transfer{overlapped, buffers->buf, static_cast<int>(buffers->len), 0,
                                sending};
        // The pending mark goes in before the attempt, because complete overwrites it. Whatever
        // stays marked is still under way.
        overlapped->Internal = WSA_IO_PENDING;
        overlapped->InternalHigh = 0;
        if (!moveOn(record, transfer)) {
            record.transfers.push_back(transfer);
            return socketFailure(WSA_IO_PENDING);
        }
        // Completed at once, but with an error, which is returned directly; the transfer was never
        // queued.
        if (overlapped->Internal != 0)
            return socketFailure(static_cast<int>(overlapped->Internal));
        if (transferred)
            *transferred = static_cast<DWORD>(transfer.done);
        return 0;
    });
}

} // namespace

int WSASend(SOCKET s, LPWSABUF buffers, DWORD count, LPDWORD sent, DWORD,
            LPWSAOVERLAPPED overlapped, LPWSAOVERLAPPED_COMPLETION_ROUTINE routine) {
    if (routine)
        return socketFailure(WSAEOPNOTSUPP);
    return start(s, buffers, count, sent, overlapped, true);
}

int WSARecv(SOCKET s, LPWSABUF buffers, DWORD count, LPDWORD received, LPDWORD flags,
            LPWSAOVERLAPPED overlapped, LPWSAOVERLAPPED_COMPLETION_ROUTINE routine) {
    if (routine)
        return socketFailure(WSAEOPNOTSUPP);
    if (flags)
        *flags = 0;
    return start(s, buffers, count, received, overlapped, false);
}

// Asking for the result is what moves a queued transfer on, since moveOn runs only from here and
// from start. The call does not wait: an unfinished transfer gives FALSE with WSA_IO_INCOMPLETE,
// and the caller asks again.
BOOL WSAGetOverlappedResult(SOCKET s, LPWSAOVERLAPPED overlapped, LPDWORD transferred, BOOL,
                            LPDWORD flags) {
    if (!overlapped || !transferred) {
        socketFailure(WSAEFAULT);
        return FALSE;
    }
    int status = SocketTable::instance().with(s, [&](SocketRecord& record) {
        auto& transfers = record.transfers;
        auto found = std::find_if(transfers.begin(), transfers.end(), [&](const SocketTransfer& t) {
            return t.overlapped == overlapped;
        });
        // A transfer that completed in start, or in an earlier call here, is not in the list; its
        // outcome is then read from the OVERLAPPED alone, so asking twice gives the same answer.
        if (found != transfers.end()) {
            if (!moveOn(record, *found))
                return socketFailure(WSA_IO_INCOMPLETE);
            transfers.erase(found);
        }
        // Still marked pending yet not queued on this socket, so the OVERLAPPED does not belong to
        // a transfer of this one.
        if (overlapped->Internal == WSA_IO_PENDING)
            return socketFailure(WSA_INVALID_PARAMETER);
        if (overlapped->Internal != 0)
            return socketFailure(static_cast<int>(overlapped->Internal));
        return 0;
    });
    if (status == SOCKET_ERROR)
        return FALSE;
    *transferred = static_cast<DWORD>(overlapped->InternalHigh);
    if (flags)
        *flags = 0;
    return TRUE;
}
