/*
 * Picks who answers a print or setup question: the installed hook, or else a message box object
 * that lives as long as the program. The texts are one object for the whole process, which the
 * message box reads afresh for each question.
 */
#include "platform/printers/PrintDialogHook.h"

#include "platform/kernel/MessageBoxHook.h"

#include <atomic>
#include <string>
#include <utility>

namespace {

PrintDialogTexts& shownTexts() {
    static PrintDialogTexts texts;
    return texts;
}

class MessageBoxPrintDialog : public PrintDialogHook {
  public:
    bool confirm(HWND owner, const char* printerName, bool setup) override {
        const PrintDialogTexts& shown = texts();
        std::string text = setup ? shown.setupQuestion : shown.printQuestion;
        // Only the first "%s" is replaced: "Print on %s?" becomes "Print on File?" for the printer
        // File. A text without it is shown as it is.
        if (std::size_t at = text.find("%s"); at != std::string::npos)
            text.replace(at, 2, printerName);
        const std::string& caption = setup ? shown.setupCaption : shown.printCaption;
        return MessageBoxA(owner, text.c_str(), caption.c_str(), MB_OKCANCEL | MB_ICONQUESTION) ==
               IDOK;
    }
};

MessageBoxPrintDialog messageBoxDialog;
std::atomic<PrintDialogHook*> installed{nullptr};

} // namespace

PrintDialogHook* PrintDialogHook::install(PrintDialogHook* hook) {
    return installed.exchange(hook);
}

PrintDialogHook& PrintDialogHook::current() {
    // Read once, so that an install(nullptr) on another thread cannot make it null between the
    // test and its use.
    PrintDialogHook* hook = installed;
    return hook ? *hook : messageBoxDialog;
}

void PrintDialogHook::setTexts(PrintDialogTexts texts) {
    shownTexts() = std::move(texts);
}

const PrintDialogTexts& PrintDialogHook::texts() {
    return shownTexts();
}
