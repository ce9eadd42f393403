// The facts about the installation that go with a registration: the
// products being registered and, only with the buyer's consent, the PC's
// maker, model and serial number. Kept as key/value pairs (the string map's
// order makes the query fragment's order). The values are never logged.
// User-interface thread only.
#pragma once

#include "platform/mfc/CMapStringToString.h"
#include "platform/mfc/CString.h"
#include "registration/posting/Smbios.h"

#include <vector>

class CRegDataFile;

// The SMBIOS folders of the poster's settings, else the kernel's.
SmbiosFolders ConfiguredSmbiosFolders();

class CSysInfoRecord {
  public:
    virtual ~CSysInfoRecord() = default;

    void SetValue(const CString& key, const CString& value);
    // Empty when absent.
    CString GetValue(const CString& key) const;
    void SetNumOfProds(const CString& text) { SetValue("numOfProds", text); }
    CString GetNumOfProds() const { return GetValue("numOfProds"); }
    void SetProdName(const CString& text) { SetValue("prodName", text); }
    CString GetProdName() const { return GetValue("prodName"); }

    // IDS_VERSION, the product's display name, a blank and the program's name.
    static CString GetToolVersion();
    // "key=value" pairs joined by "&", each value escaped (empty as a blank).
    const CString& BuildQueryFragment();
    // The plain parameters of the command line as the product list.
    void ProductsFromCommandLine(const std::vector<CString>& parameters);
    // The language's part numbers from the product-description file.
    void ProductsFromDataFile(CRegDataFile& file, int language);
    // " prod1 prod2 ..." without the leading blank.
    CString GetProductListText() const;
    // With the bios option "yes": the SMBIOS values, kept only when the
    // buyer agrees to send them.
    void ReadSmbios(const SmbiosFolders& folders = ConfiguredSmbiosFolders());

  private:
    CString fragment_;
    CMapStringToString values_;
};

CSysInfoRecord* GetSysInfoRecord();
void ReleaseSysInfoRecord();
