// Asynchronous host-name lookup: the answer arrives as a message to a hidden
// window of the thread that made the object, which must keep its messages
// flowing; the looked-up IPv4 address (network order, 0 when the lookup
// failed) is then stored where the caller asked. The owner thread only.
#pragma once

#include "framework/uu/UUIPBase.h"

#include "platform/net/WinSock.h"

#include <cstddef>

class UUInternetServices : public UUIPBase {
  public:
    UUInternetServices();
    // Cancels a running lookup; its answer then never arrives.
    ~UUInternetServices() override;

    // Clears the error and starts looking the name up; result is written when
    // the answer arrives and must outlive the lookup.
    bool lookupHost(const char* name, uint32_t* result);
    // False when an error is set; else whether the lookup still runs.
    bool isBusy() const;

    // The window procedure of the hidden window.
    static LRESULT windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  private:
    void finishLookup(HANDLE task, LPARAM reply);

    uint32_t* resultCell_ = nullptr;
    HWND window_ = nullptr;
    HANDLE task_ = nullptr;
    alignas(std::max_align_t) char hostEntry_[MAXGETHOSTSTRUCT] = {};
};
