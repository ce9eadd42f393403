// The print dialog's records of the chosen printer, and the dialog itself
// through its hook.
#include "platform/print/WinPrint.h"

#include "platform/printers/PrintDialogHook.h"
#include "platform/printers/Printers.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Each thread has its own, so the error has to be read on the thread that called PrintDlgA.
thread_local DWORD lastDialogError = 0;

bool fail(DWORD error) {
    lastDialogError = error;
    return false;
}

HGLOBAL makeDevMode(const Printer& printer) {
    HGLOBAL handle = GlobalAlloc(GHND, sizeof(DEVMODEA));
    auto* mode = static_cast<DEVMODEA*>(GlobalLock(handle));
    if (!mode)
        return nullptr;
    // At most 31 characters are copied; GHND zeroes the block, so the name stays terminated.
    std::size_t length = std::min<std::size_t>(printer.name.size(), sizeof mode->dmDeviceName - 1);
    std::memcpy(mode->dmDeviceName, printer.name.data(), length);
    mode->dmSize = sizeof(DEVMODEA);
    mode->dmFields = DM_ORIENTATION | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_PRINTQUALITY;
    mode->dmOrientation = DMORIENT_PORTRAIT;
    // The printer's paper is in hundredths of a millimetre and the record in tenths: 29700 becomes
    // 2970.
    mode->dmPaperLength = static_cast<short>(printer.paper.length / 10);
    mode->dmPaperWidth = static_cast<short>(printer.paper.width / 10);
    mode->dmPrintQuality = PRINTER_DPI;
    mode->dmYResolution = PRINTER_DPI;
    mode->dmCopies = 1;
    GlobalUnlock(handle);
    return handle;
}

HGLOBAL makeDevNames(const Printer& printer) {
    const char* driver = printer.toFile ? "file" : "cups";
    std::string texts = std::string(driver) + '\0' + printer.name + '\0' + printer.path + '\0';
    HGLOBAL handle = GlobalAlloc(GHND, sizeof(DEVNAMES) + texts.size());
    auto* names = static_cast<DEVNAMES*>(GlobalLock(handle));
    if (!names)
        return nullptr;
    WORD start = sizeof(DEVNAMES);
    names->wDriverOffset = start;
    // Offsets count from the record's start, and the texts begin after its 8 bytes. With driver
    // "cups" and a printer name of 6 characters, the device is at 8 + 4 + 1 = 13 and the output at
    // 13 + 6 + 1 = 20.
    names->wDeviceOffset = static_cast<WORD>(start + std::strlen(driver) + 1);
    names->wOutputOffset = static_cast<WORD>(names->wDeviceOffset + printer.name.size() + 1);
    names->wDefault = DN_DEFAULTPRN;
    std::memcpy(reinterpret_cast<char*>(names) + start, texts.data(), texts.size());
    GlobalUnlock(handle);
    return handle;
}

// The printer the dialog's records name.
bool namedPrinter(HGLOBAL devNames, Printer& out) {
    auto* names = static_cast<const DEVNAMES*>(GlobalLock(devNames));
    if (!names || names->wDeviceOffset >= GlobalSize(devNames))
        return false;
    std::string device(reinterpret_cast<const char*>(names) + names->wDeviceOffset);
    GlobalUnlock(devNames);
    return findPrinter(device, out);
}

bool returnDefault(PRINTDLGA& dialog) {
    // Handles given here would be overwritten and lost to the caller, so they are refused.
    if (dialog.hDevMode || dialog.hDevNames)
        return fail(PDERR_RETDEFFAILURE);
    Printer printer;
    if (!findDefaultPrinter(printer))
        return fail(PDERR_NODEFAULTPRN);
    dialog.hDevMode = makeDevMode(printer);
    dialog.hDevNames = makeDevNames(printer);
    return true;
}

} // namespace

DWORD CommDlgExtendedError() {
    return lastDialogError;
}

BOOL PrintDlgA(LPPRINTDLGA dialog) {
    // Cleared first, so a cancelled dialog leaves 0 and can be told from a failure.
    lastDialogError = 0;
    if (!dialog)
        return fail(CDERR_INITIALIZATION);
    if (dialog->lStructSize != sizeof(PRINTDLGA))
        return fail(CDERR_STRUCTSIZE);
    if (dialog->Flags & PD_RETURNDEFAULT)
        return returnDefault(*dialog);
    Printer printer;
    // A record whose printer can't be found counts as none, and the default printer takes its
    // place.
    bool named = dialog->hDevNames && namedPrinter(dialog->hDevNames, printer);
    if (!named && !findDefaultPrinter(printer))
        return fail(PDERR_NODEFAULTPRN);
    bool setup = dialog->Flags & PD_PRINTSETUP;
    // A refusal returns before the caller's records are touched.
    if (!PrintDialogHook::current().confirm(dialog->hwndOwner, printer.name.c_str(), setup))
        return FALSE;
    // Records that named the printer stay as they are. Otherwise the caller's handles are freed
    // and replaced, so copies of the old handles are no longer valid.
    if (!named) {
        GlobalFree(dialog->hDevMode);
        GlobalFree(dialog->hDevNames);
        dialog->hDevMode = makeDevMode(printer);
        dialog->hDevNames = makeDevNames(printer);
    }
    return TRUE;
}
