/*
 * Keeps the chosen printer as two global memory records, the device mode and the device names, and
 * owns both handles. The constructor fills them from the default printer, the setup dialog can
 * replace them, and setRecords is the one place that frees them.
 */
#include "framework/af/AFPrintConfiguration.h"
#include "framework/af/AFWindow.h"

#include "platform/print/WinPrint.h"

AFPrintConfiguration::AFPrintConfiguration() {
    useDefaultPrinter();
}

AFPrintConfiguration::~AFPrintConfiguration() {
    setRecords(nullptr, nullptr);
}

void AFPrintConfiguration::setRecords(HGLOBAL devMode, HGLOBAL devNames) {
    // A handle passed back unchanged is kept, since a dialog may return the same records it was
    // given; a different or null one frees the old.
    if (devMode_ && devMode_ != devMode)
        GlobalFree(devMode_);
    if (devNames_ && devNames_ != devNames)
        GlobalFree(devNames_);
    devMode_ = devMode;
    devNames_ = devNames;
}

void AFPrintConfiguration::useDefaultPrinter() {
    setRecords(nullptr, nullptr);
    // PD_RETURNDEFAULT shows no dialog and requires both handles to be null on entry, which the
    // zeroed structure provides.
    PRINTDLGA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.Flags = PD_RETURNDEFAULT;
    if (!PrintDlgA(&dialog))
        return;
    // Names without a device mode are dropped, so the two records are stored together or not at
    // all.
    if (!dialog.hDevMode) {
        GlobalFree(dialog.hDevNames);
        dialog.hDevNames = nullptr;
    }
    setRecords(dialog.hDevMode, dialog.hDevNames);
}

bool AFPrintConfiguration::showPrintSetup() {
    if (!owner_)
        return false;
    PRINTDLGA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner_->getHandle();
    dialog.hDevMode = devMode_;
    dialog.hDevNames = devNames_;
    dialog.Flags = PD_PRINTSETUP;
    bool confirmed = PrintDlgA(&dialog);
    // Stored even after a cancel, because the structure holds the current handles either way.
    setRecords(dialog.hDevMode, dialog.hDevNames);
    return confirmed;
}

void AFPrintConfiguration::setLandscape(bool landscape) {
    // Without a printer the handle is null, the lock fails and nothing changes.
    auto* mode = static_cast<DEVMODEA*>(GlobalLock(devMode_));
    if (!mode)
        return;
    mode->dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    // The driver reads dmOrientation only when its bit in dmFields is set.
    mode->dmFields |= DM_ORIENTATION;
    GlobalUnlock(devMode_);
}
