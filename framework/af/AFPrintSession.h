// One print job: the print dialog, a modeless progress dialog (hidden unless
// progressDialogShown shows it) whose Cancel, or any other command, cancels
// the job, the printer device context and the spooler calls. The derived
// class draws the pages. One session prints at a time in the process (the
// current session, which the abort procedure and the progress dialog reach);
// printing runs on the calling thread and keeps its messages flowing.
// Owns its printer device context; the configuration outlives it.
#pragma once

#include "framework/af/AFPalette.h"
#include "framework/af/AFPrintConfiguration.h"
#include "framework/uu/UUPoint.h"

#include "platform/winuser/WinUserTypes.h"

#include <cstdint>

struct PRINTDLGA;

// Results of AFPrintSession::print.
constexpr int32_t AF_PRINT_DONE = 0;
constexpr int32_t AF_PRINT_DIALOG_CANCELLED = 1;
constexpr int32_t AF_PRINT_CANCELLED = 2;
constexpr int32_t AF_PRINT_SPOOLER_FAILED = 3;
constexpr int32_t AF_PRINT_NO_PRINTER = 4;
constexpr int32_t AF_PRINT_DRAWING_FAILED = 5;

// The page area centred on the paper (both side margins made the larger of
// the two, and both vertical ones), then the largest rectangle of the
// source's proportions in it, centred. page is the printable area from its
// offset on the paper; an empty source gives an empty rectangle.
RECT AFFitToPage(const RECT& source, const RECT& page, UUPoint paperSize, UUPoint pageOffset);

class AFPrintSession {
  public:
    // Makes the printer device context when the configuration has a printer.
    AFPrintSession(AFPrintConfiguration& configuration, const AFPalette& palette);
    virtual ~AFPrintSession();
    AFPrintSession(const AFPrintSession&) = delete;
    AFPrintSession& operator=(const AFPrintSession&) = delete;

    // The print dialog, then the document; one of the AF_PRINT_ results.
    virtual int32_t print(const char* documentName);
    // False without an owner window or when the user cancels.
    virtual bool runPrintDialog();
    virtual void preparePrintDialog(PRINTDLGA& dialog);
    virtual int16_t getPageCount() { return 1; }
    virtual int16_t getCopyCount() { return 1; }
    virtual bool printPage(int16_t page) = 0;
    // Makes the progress dialog, its text 101 the document's name; false when
    // it cannot be made.
    virtual bool beginPrinting(const char* documentName);
    virtual void progressDialogShown(bool) {}
    virtual void endPrinting();
    // The program's progress dialog 425 when it has one, else the framework's 400.
    virtual int32_t getProgressDialogId();
    // The abort procedure: serves waiting messages, the progress dialog's
    // through IsDialogMessageA; false once cancelled.
    virtual bool continuePrinting(HDC dc, int error);
    // Any command cancels the job.
    virtual bool handleProgressDialogMessage(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam);

    // The printable area, the paper and the area's offset on the paper, in
    // device units.
    UUPoint getPrintableSize() const;
    UUPoint getPaperSize() const;
    UUPoint getPrintableOffset() const;
    RECT fitToPage(const RECT& source, const RECT& page) const;

    HDC getPrinterDC() const { return printerDC_; }
    const AFPalette& getPalette() const { return palette_; }
    HWND getProgressWindow() const { return progressWindow_; }
    bool isCancelled() const { return cancelled_ != 0; }

    // The session printing now, or null.
    static AFPrintSession* current();

  protected:
    int32_t printDocument(const char* documentName);

    AFPrintConfiguration& configuration_;
    AFPalette palette_;
    HDC printerDC_ = nullptr;
    HWND progressWindow_ = nullptr;
    uint32_t cancelled_ = 0;

  private:
    bool startPrinting(const char* documentName);
    void finishPrinting();
    int32_t printPages(const char* documentName);
    void makePrinterDC();
    int deviceCaps(int index) const;
};
