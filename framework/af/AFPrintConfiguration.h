// The printer a print goes to and its settings, as the print dialog's two
// records (settings and names) hold them; the default printer at first. The
// owner window, when set, owns the setup dialog. Used by one thread; owns its
// records.
#pragma once

#include "platform/kernel/GlobalMemory.h"

class AFWindow;

class AFPrintConfiguration {
  public:
    AFPrintConfiguration();
    virtual ~AFPrintConfiguration();
    AFPrintConfiguration(const AFPrintConfiguration&) = delete;
    AFPrintConfiguration& operator=(const AFPrintConfiguration&) = delete;

    // The printer setup dialog; false without an owner window or when the
    // user cancels.
    virtual bool showPrintSetup();

    // Drops the records held and takes the default printer's, if any.
    void useDefaultPrinter();
    void setLandscape(bool landscape);
    bool hasPrinter() const { return devMode_ != nullptr; }

    void setOwner(AFWindow* owner) { owner_ = owner; }
    AFWindow* getOwner() const { return owner_; }
    HGLOBAL getDevMode() const { return devMode_; }
    HGLOBAL getDevNames() const { return devNames_; }
    // Takes the records a dialog gave back, freeing those it replaces.
    void setRecords(HGLOBAL devMode, HGLOBAL devNames);

  private:
    HGLOBAL devMode_ = nullptr;
    HGLOBAL devNames_ = nullptr;
    AFWindow* owner_ = nullptr;
};
