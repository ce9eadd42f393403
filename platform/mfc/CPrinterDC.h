// MFC's print dialog and printer device context as the wizard prints: the
// dialog picks a printer of the printing layer (a CUPS destination or the
// file sink) through its print-dialog hook, in the texts of the current
// resources; the device context draws text
// pages with QPainter into one PDF, sent as one job to that printer when the
// document ends, and cancels the job when it is aborted. Device units are
// dots of PRINT_DPI. User-interface thread only.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/printers/Printers.h"
#include "platform/winuser/WinUserTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CWnd;

constexpr int PRINT_DPI = 300;

// What GetDeviceCaps answers for a printer.
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;

constexpr int SP_ERROR = -1;
constexpr int SP_APPABORT = -2;

class CPrintDialog {
  public:
    explicit CPrintDialog(BOOL printSetupOnly, DWORD flags = 0, CWnd* parent = nullptr);
    // IDOK with a printer chosen: among several, from a list with the default
    // one chosen first; a single one, confirmed through the print-dialog
    // hook. IDCANCEL when the user cancelled or there is no printer.
    INT_PTR DoModal();
    // The chosen printer; false before DoModal or without one.
    bool GetPrinter(Printer& out) const;

  private:
    bool setupOnly_;
    HWND owner_;
    bool chosen_ = false;
    Printer printer_;
};

// Asks the user for one of the printers, the first chosen first: its
// position, or -1 when the user cancelled.
int ChoosePrinter(HWND owner, const std::vector<std::string>& names);

class CDC {
  public:
    explicit CDC(Printer printer);
    ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // PHYSICALWIDTH, PHYSICALHEIGHT, PHYSICALOFFSETX, PHYSICALOFFSETY,
    // LOGPIXELSX, LOGPIXELSY, HORZSIZE and VERTSIZE (the paper's size in
    // millimetres); 0 for others.
    int GetDeviceCaps(int index) const;
    // The font of the following text; its line height in device units.
    void SelectFont(const CString& family, int points);
    int GetLineHeight() const;

    // Asked at each page's end; false aborts the document.
    void SetAbortProc(std::function<bool()> keepPrinting);
    // Positive on success, negative on failure, as the spooler's calls.
    int StartDoc(const CString& name);
    int StartPage();
    bool TextOut(int x, int y, const CString& text);
    int EndPage();
    int EndDoc();
    int AbortDoc();

  private:
    struct Document;
    Printer printer_;
    CString family_ = "DejaVu Sans";
    int points_ = 10;
    std::function<bool()> keepPrinting_;
    std::unique_ptr<Document> document_;
};
