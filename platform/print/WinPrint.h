// Printing under the Windows names and values the framework uses: the
// printer records of the common print dialog, printer device contexts and
// the spooler's document calls, over CUPS. A printer device context draws
// each page with cairo into a one-page-per-sheet PDF, spooled as one CUPS job
// with the document's name, or, when the setting ZENTRIVO_PRINT_FILE names a
// file, written to that file instead (PNG when the name ends in ".png", of
// the first page; else PDF), on the paper that ZENTRIVO_PRINT_MEDIA names (a
// PWG media name, A4 by default) with no margins. Device units are dots of
// PRINTER_DPI. A device context is used by one thread at a time.
#pragma once

#include "platform/kernel/GlobalMemory.h"
#include "platform/kernel/WinBitmapTypes.h"
#include "platform/kernel/WinTypes.h"
#include "platform/winuser/WinUserTypes.h"

#include <cstdint>

constexpr int PRINTER_DPI = 300;

// Printer settings; the name is the printer's, cut to 31 characters.
struct DEVMODEA {
    BYTE dmDeviceName[32];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    short dmOrientation;
    short dmPaperSize;
    short dmPaperLength; // tenths of a millimetre
    short dmPaperWidth;
    short dmScale;
    short dmCopies;
    short dmDefaultSource;
    short dmPrintQuality;
    short dmColor;
    short dmDuplex;
    short dmYResolution;
    short dmTTOption;
    short dmCollate;
    BYTE dmFormName[32];
};

constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERLENGTH = 0x00000004;
constexpr DWORD DM_PAPERWIDTH = 0x00000008;
constexpr DWORD DM_PRINTQUALITY = 0x00000400;
constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;

// The driver, device and output names, as offsets (in characters) from the
// record's start to texts that follow it. Driver "cups" names a CUPS
// destination by its device name; driver "file" is the file sink, its output
// the file's path.
struct DEVNAMES {
    WORD wDriverOffset;
    WORD wDeviceOffset;
    WORD wOutputOffset;
    WORD wDefault;
};
constexpr WORD DN_DEFAULTPRN = 0x0001;

using LPPRINTHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using LPSETUPHOOKPROC = LPPRINTHOOKPROC;

struct PRINTDLGA {
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;
    HGLOBAL hDevNames;
    HDC hDC;
    DWORD Flags;
    WORD nFromPage;
    WORD nToPage;
    WORD nMinPage;
    WORD nMaxPage;
    WORD nCopies;
    HINSTANCE hInstance;
    LPARAM lCustData;
    LPPRINTHOOKPROC lpfnPrintHook;
    LPSETUPHOOKPROC lpfnSetupHook;
    LPCSTR lpPrintTemplateName;
    LPCSTR lpSetupTemplateName;
    HGLOBAL hPrintTemplate;
    HGLOBAL hSetupTemplate;
};
using LPPRINTDLGA = PRINTDLGA*;

constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;

// CommDlgExtendedError codes.
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD PDERR_RETDEFFAILURE = 0x1003;
constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;

// The print dialog: with PD_RETURNDEFAULT (and no handles given) it shows
// nothing and returns new records of the default printer; otherwise it asks
// the print-dialog hook (PrintDialogHook.h) about the printer the records name
// (the default one when there are none), and TRUE means the user confirmed.
// FALSE without a printer, with CommDlgExtendedError telling why (0 when the
// user cancelled).
BOOL PrintDlgA(LPPRINTDLGA dialog);
DWORD CommDlgExtendedError();

// Printer device contexts; the settings may be null.
HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* settings);
BOOL DeleteDC(HDC dc);

// What GetDeviceCaps (platform/window/WinGdi.h) answers for a printer.
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;

// The spooler's document calls: a positive result means success.
struct DOCINFOA {
    int cbSize;
    LPCSTR lpszDocName;
    LPCSTR lpszOutput;
    LPCSTR lpszDatatype;
    DWORD fwType;
};
constexpr int SP_ERROR = -1;
constexpr int SP_APPABORT = -2;

// Called at each page's end; FALSE aborts the job.
using ABORTPROC = BOOL (*)(HDC dc, int error);
int SetAbortProc(HDC dc, ABORTPROC procedure);
int StartDocA(HDC dc, const DOCINFOA* document);
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);
// Ends the document without printing it; a spooled job is cancelled.
int AbortDoc(HDC dc);

// Draws the source rectangle of an uncompressed 8-bit (with its colour
// table), 24-bit or 32-bit bitmap, whose rows are padded to 4 bytes, into the
// destination rectangle of the page being printed. The source's y counts from
// the bitmap's first row in memory order for top-down bitmaps, from its
// bottom row for bottom-up ones. The source lines drawn, 0 on failure.
int StretchDIBits(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY,
                  int sourceWidth, int sourceHeight, const void* bits, const BITMAPINFO* info,
                  UINT usage, DWORD rop);
