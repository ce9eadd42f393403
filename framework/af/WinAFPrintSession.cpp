/*
 * Prints a document page by page to a printer device context while a progress dialog can take
 * input. A session makes its context from the configuration's records when constructed, and again
 * after a confirmed print dialog. startPrinting publishes the session in a file-wide pointer and
 * creates the progress dialog, printPages sends the pages, and finishPrinting destroys the dialog
 * and clears the pointer. The abort and dialog procedures are plain functions that find their
 * session through that pointer, so one session at a time can receive their calls.
 */
#include "framework/af/AFPrintSession.h"
#include "framework/af/AFWindow.h"

#include "platform/print/WinPrint.h"
#include "platform/window/DialogTemplates.h"
#include "platform/window/WinGdi.h"

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

// The framework's progress dialog, and the one a program may have in its place.
constexpr WORD PROGRESS_DIALOG = 400;
// beginPrinting writes the document's name to item 101 whichever dialog is used, so a program's
// template needs a text with that number to show it.
constexpr WORD PROGRAM_PROGRESS_DIALOG = 425;
// The progress dialog's text that names the document.
constexpr int DOCUMENT_NAME_ITEM = 101;
// printPages runs from page 0 to the last and names no output file, so the dialog does not offer
// those choices.
constexpr DWORD NO_SELECTION_PAGES_OR_FILE = PD_NOSELECTION | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE;

// Set from startPrinting to finishPrinting and null otherwise. It does not own the session.
std::atomic<AFPrintSession*> printing{nullptr};

BOOL abortProcedure(HDC dc, int error) {
    AFPrintSession* session = printing;
    // Nonzero tells GDI to go on, so a call that finds no session lets the job continue.
    return !session || session->continuePrinting(dc, error);
}

INT_PTR progressProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    AFPrintSession* session = printing;
    return session && session->handleProgressDialogMessage(window, message, wParam, lParam);
}

// The framework's own dialog resource: a caption and no WS_VISIBLE, so it
// stays hidden unless the session shows it; Cancel, and two centred texts,
// the second for the document's name.
void installProgressDialog() {
    // The template is installed once per process, however many sessions print.
    static std::once_flag installed;
    std::call_once(installed, [] {
        std::vector<DialogItem> items{
            {"Button", IDCANCEL, "Cancel", WS_VISIBLE | BS_PUSHBUTTON, 36, 40, 50, 14},
            {"Static", 100, "Printing", WS_VISIBLE | SS_CENTER, 6, 8, 108, 10},
            {"Static", DOCUMENT_NAME_ITEM, "<description>", WS_VISIBLE | SS_CENTER, 6, 22, 108,
             12}};
        DialogTemplates::install(PROGRESS_DIALOG, DialogTemplate{.caption = "Print Status",
                                                                 .style = WS_POPUP | WS_CAPTION,
                                                                 .pointSize = 8,
                                                                 .faceName = "MS Sans Serif",
                                                                 .x = 115,
                                                                 .y = 72,
                                                                 .width = 120,
                                                                 .height = 61,
                                                                 .items = std::move(items)});
    });
}

// The text at an offset of the printer names record.
std::string nameAt(const DEVNAMES* names, WORD offset) {
    // The offsets count characters from the start of the record, and these are single-byte
    // characters, so they can be added to a char pointer directly.
    return reinterpret_cast<const char*>(names) + offset;
}

} // namespace

AFPrintSession* AFPrintSession::current() {
    return printing;
}

AFPrintSession::AFPrintSession(AFPrintConfiguration& configuration, const AFPalette& palette)
    : configuration_(configuration), palette_(palette) {
    makePrinterDC();
}

AFPrintSession::~AFPrintSession() {
    if (printerDC_)
        DeleteDC(printerDC_);
}

void AFPrintSession::makePrinterDC() {
    if (printerDC_)
        DeleteDC(printerDC_);
    // Cleared before the early return, so a configuration without a printer leaves a null context
    // and not a deleted one.
    printerDC_ = nullptr;
    if (!configuration_.hasPrinter())
        return;
    auto* names = static_cast<const DEVNAMES*>(GlobalLock(configuration_.getDevNames()));
    auto* mode = static_cast<const DEVMODEA*>(GlobalLock(configuration_.getDevMode()));
    // The name strings are temporaries that last until CreateDCA returns. A null mode makes it use
    // the driver's default settings.
    if (names)
        printerDC_ = CreateDCA(nameAt(names, names->wDriverOffset).c_str(),
                               nameAt(names, names->wDeviceOffset).c_str(),
                               nameAt(names, names->wOutputOffset).c_str(), mode);
    GlobalUnlock(configuration_.getDevMode());
    GlobalUnlock(configuration_.getDevNames());
}

bool AFPrintSession::runPrintDialog() {
    AFWindow* owner = configuration_.getOwner();
    if (!owner)
        return false;
    PRINTDLGA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner->getHandle();
    dialog.hDevMode = configuration_.getDevMode();
    dialog.hDevNames = configuration_.getDevNames();
    // Called after the handles and owner are filled in, so it works on an otherwise complete
    // structure and adds its flags to those present.
    preparePrintDialog(dialog);
    bool confirmed = PrintDlgA(&dialog);
    // The records are taken back whether or not the user confirmed, as the dialog may have
    // replaced the handles; the device context is rebuilt only on a confirmation.
    configuration_.setRecords(dialog.hDevMode, dialog.hDevNames);
    if (confirmed)
        makePrinterDC();
    return confirmed;
}

void AFPrintSession::preparePrintDialog(PRINTDLGA& dialog) {
    dialog.Flags |= NO_SELECTION_PAGES_OR_FILE;
}

int32_t AFPrintSession::getProgressDialogId() {
    return DialogTemplates::find(PROGRAM_PROGRESS_DIALOG) ? PROGRAM_PROGRESS_DIALOG
                                                          : PROGRESS_DIALOG;
}

bool AFPrintSession::beginPrinting(const char* documentName) {
    // The template must be installed before CreateDialogParamA looks it up by number.
    installProgressDialog();
    AFWindow* owner = configuration_.getOwner();
    progressWindow_ =
        CreateDialogParamA(nullptr, MAKEINTRESOURCEA(static_cast<WORD>(getProgressDialogId())),
                           owner ? owner->getHandle() : nullptr, progressProcedure, 0);
    if (!progressWindow_)
        return false;
    SendMessageA(GetDlgItem(progressWindow_, DOCUMENT_NAME_ITEM), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(documentName));
    progressDialogShown(true);
    return true;
}

void AFPrintSession::endPrinting() {
    if (progressWindow_)
        DestroyWindow(progressWindow_);
    // Cleared so that a second call does nothing and continuePrinting stops offering messages to a
    // destroyed window.
    progressWindow_ = nullptr;
}

// GDI calls this through abortProcedure during the job. It empties the thread's message queue,
// which lets the progress dialog react while printPages is busy, and its result tells GDI whether
// to go on.
bool AFPrintSession::continuePrinting(HDC, int) {
    MSG message;
    // The flag is tested before each message, so a cancel ends the loop at once and leaves later
    // messages in the queue.
    while (!cancelled_ && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        // Dialog keys such as Escape and Tab are handled here; a message taken this way must not
        // be dispatched a second time.
        if (progressWindow_ && IsDialogMessageA(progressWindow_, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return !cancelled_;
}

bool AFPrintSession::startPrinting(const char* documentName) {
    // Set before the dialog exists, so that messages sent during its creation already reach this
    // session.
    printing = this;
    return beginPrinting(documentName);
}

void AFPrintSession::finishPrinting() {
    // The dialog goes first, so that the messages of its destruction still find the session.
    endPrinting();
    printing = nullptr;
}

// Sends one spooler document holding the copies one after another: 2 copies of 3 pages print as 0,
// 1, 2, 0, 1, 2. The result tells a spooler failure, a drawing failure and a cancel apart.
int32_t AFPrintSession::printPages(const char* documentName) {
    // A cancel left from an earlier print would otherwise stop this one after its first page.
    cancelled_ = 0;
    SetAbortProc(printerDC_, abortProcedure);
    DOCINFOA document{sizeof(DOCINFOA), documentName, nullptr, nullptr, 0};
    if (StartDocA(printerDC_, &document) <= 0) {
        SetAbortProc(printerDC_, nullptr);
        return AF_PRINT_SPOOLER_FAILED;
    }
    for (int16_t copy = 0; copy < getCopyCount(); ++copy) {
        for (int16_t page = 0; page < getPageCount(); ++page) {
            if (StartPage(printerDC_) <= 0) {
                EndDoc(printerDC_);
                return AF_PRINT_SPOOLER_FAILED;
            }
            if (!printPage(page)) {
                // AbortDoc discards the job, where EndDoc would send the pages finished so far.
                AbortDoc(printerDC_);
                SetAbortProc(printerDC_, nullptr);
                return AF_PRINT_DRAWING_FAILED;
            }
            if (EndPage(printerDC_) <= 0) {
                EndDoc(printerDC_);
                return AF_PRINT_SPOOLER_FAILED;
            }
            // Tested after each page, the last included, so a cancel taken during a one-page job
            // still discards it.
            if (cancelled_) {
                AbortDoc(printerDC_);
                SetAbortProc(printerDC_, nullptr);
                return AF_PRINT_CANCELLED;
            }
        }
    }
    if (EndDoc(printerDC_) <= 0)
        return AF_PRINT_SPOOLER_FAILED;
    SetAbortProc(printerDC_, nullptr);
    return AF_PRINT_DONE;
}

int AFPrintSession::deviceCaps(int index) const {
    // Without a device context each size and offset below comes out as zero.
    return printerDC_ ? GetDeviceCaps(printerDC_, index) : 0;
}

UUPoint AFPrintSession::getPrintableSize() const {
    return UUPoint{deviceCaps(HORZRES), deviceCaps(VERTRES)};
}

UUPoint AFPrintSession::getPaperSize() const {
    // The whole sheet in device units, including the margins the printer cannot reach;
    // getPrintableSize leaves those out.
    return UUPoint{deviceCaps(PHYSICALWIDTH), deviceCaps(PHYSICALHEIGHT)};
}

UUPoint AFPrintSession::getPrintableOffset() const {
    return UUPoint{deviceCaps(PHYSICALOFFSETX), deviceCaps(PHYSICALOFFSETY)};
}
