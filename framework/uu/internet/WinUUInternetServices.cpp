/*
 * Runs one Winsock lookup at a time into the object's own buffer and gets the reply as WM_USER.
 * The window carries the object's pointer, so windowProcedure can pass the reply to finishLookup,
 * which copies the address out. resultCell_ doubles as the busy mark: it is set when a lookup
 * starts and cleared when it ends.
 */
#include "framework/uu/internet/UUInternetServices.h"

#include "platform/window/WinUser.h"

#include <cstring>
#include <mutex>

namespace {

constexpr const char* WINDOW_CLASS = "UUInternetServicesWindow";

// A class name can be registered only once per process, however many objects are made.
void registerWindowClass() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = UUInternetServices::windowProcedure;
        windowClass.lpszClassName = WINDOW_CLASS;
        RegisterClassExA(&windowClass);
    });
}

} // namespace

UUInternetServices::UUInternetServices() {
    registerWindowClass();
    // The object's pointer travels as the creation parameter and is picked up in WM_NCCREATE.
    window_ = CreateWindowExA(0, WINDOW_CLASS, nullptr, 0, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, this);
}

UUInternetServices::~UUInternetServices() {
    // Cancelled first, because a running lookup still writes into hostEntry_, which goes away with
    // the object.
    if (task_)
        WSACancelAsyncRequest(task_);
    if (window_)
        DestroyWindow(window_);
}

bool UUInternetServices::lookupHost(const char* name, uint32_t* result) {
    clearError();
    if (!window_) {
        setError(WSAENETDOWN);
        return false;
    }
    if (task_)
        WSACancelAsyncRequest(task_);
    // A host entry left from an earlier lookup must never answer this one.
    std::memset(hostEntry_, 0, sizeof hostEntry_);
    resultCell_ = result;
    task_ = WSAAsyncGetHostByName(window_, WM_USER, name, hostEntry_, sizeof hostEntry_);
    if (!task_) {
        setError(WSAGetLastError());
        resultCell_ = nullptr;
    }
    return error_ == 0;
}

bool UUInternetServices::isBusy() const {
    return error_ == 0 && resultCell_ != nullptr;
}

void UUInternetServices::finishLookup(HANDLE task, LPARAM reply) {
    // A reply queued before its lookup was cancelled carries the old handle and is dropped here.
    if (task != task_ || !resultCell_)
        return;
    int error = WSAGETASYNCERROR(reply);
    if (error != 0) {
        setError(error);
        *resultCell_ = 0;
    } else {
        HOSTENT entry;
        std::memcpy(&entry, hostEntry_, sizeof entry);
        *resultCell_ = 0;
        // Only the first address is taken; an entry without one leaves the 0.
        if (entry.h_addr_list && entry.h_addr_list[0])
            std::memcpy(resultCell_, entry.h_addr_list[0], sizeof *resultCell_);
    }
    // Ends the busy state, and with task_ cleared nobody cancels a finished request.
    resultCell_ = nullptr;
    task_ = nullptr;
}

LRESULT UUInternetServices::windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* creation = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWL_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    } else if (message == WM_USER) {
        auto* self = reinterpret_cast<UUInternetServices*>(GetWindowLongPtrA(window, GWL_USERDATA));
        if (self)
            self->finishLookup(reinterpret_cast<HANDLE>(wParam), lParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
