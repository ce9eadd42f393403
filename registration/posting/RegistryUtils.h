// The wizard's registry values and the operating system's name. The wizard's
// own key is HKEY_CURRENT_USER "Software\Korvath\Product Registration\" + a
// sub-key ("General" for the record, the product's registry name for survey
// answers); its values are strings, numbers as decimal text. Any thread.
#pragma once

#include "platform/kernel/Registry.h"
#include "platform/mfc/CString.h"

#include <vector>

extern const char* const WIZARD_KEY;

// Empty when the key or value is missing.
CString ReadRegistryString(const CString& sub, const CString& name);
// -1 when the key or value is missing or not a string.
long ReadRegistryNumber(const CString& sub, const CString& name);
// The key is made when missing; a failure is silent.
void WriteRegistryString(const CString& sub, const CString& name, const CString& text);
void WriteRegistryNumber(const CString& sub, const CString& name, long number);

// While one is open on a thread, the writes to the wizard's key on that thread are
// kept and saved together by save(): all of them, or none. Writes outside one are saved
// one by one as they come.
class RegistryWrites {
  public:
    RegistryWrites();
    // What was kept and not saved is dropped.
    ~RegistryWrites();
    RegistryWrites(const RegistryWrites&) = delete;
    RegistryWrites& operator=(const RegistryWrites&) = delete;

    void keep(RegValueWrite value) { values_.push_back(std::move(value)); }
    // ERROR_SUCCESS, or the error that saved none of them (RegLastSaveFailure says why).
    LONG save();
    // The innermost open on this thread, or null.
    static RegistryWrites* open();

  private:
    std::vector<RegValueWrite> values_;
    RegistryWrites* outer_;
};

// Any key: the value's data as text (at most 1024 bytes, type not checked),
// empty on failure.
CString RegReadString(HKEY root, const CString& path, const CString& name);
// The same only from a settings file the user or root owns: for a value that
// says where the buyer's details go.
CString RegReadOwnedString(HKEY root, const CString& path, const CString& name);
// REG_SZ as its decimal value, REG_DWORD or REG_BINARY their first 32 bits;
// -1 for any other type or a failure.
long RegReadNumber(HKEY root, const CString& path, const CString& name);

// The kernel's name ("Linux"); empty when it cannot be read.
CString GetOsName();
// "V" + "major.minor (Build patch)" of the kernel release; empty on failure.
CString GetOsVersion();
