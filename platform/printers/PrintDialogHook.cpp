#include "platform/printers/PrintDialogHook.h"

#include "platform/kernel/MessageBoxHook.h"

#include <atomic>
#include <string>

namespace {

class MessageBoxPrintDialog : public PrintDialogHook {
  public:
    bool confirm(HWND owner, const char* printerName, bool setup) override {
        std::string text =
            std::string(setup ? "Use the printer " : "Print on ") + printerName + "?";
        return MessageBoxA(owner, text.c_str(), setup ? "Print Setup" : "Print",
                           MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
    }
};

MessageBoxPrintDialog messageBoxDialog;
std::atomic<PrintDialogHook*> installed{nullptr};

} // namespace

PrintDialogHook* PrintDialogHook::install(PrintDialogHook* hook) {
    return installed.exchange(hook);
}

PrintDialogHook& PrintDialogHook::current() {
    PrintDialogHook* hook = installed;
    return hook ? *hook : messageBoxDialog;
}
