/*
 * Reads and writes registry values as text, under the wizard's own key for the first group of
 * functions and under a root and path the caller gives for the RegRead ones. Value data is read
 * through readValue, which opens and closes the key on each call. Writes go straight to the
 * registry unless a RegistryWrites is open on the thread; then they wait in the innermost one
 * until its save(). Reads do not look there, so a kept value is not seen before it is saved.
 */
#include "registration/posting/RegistryUtils.h"

#include "platform/kernel/SystemInfo.h"

#include <cstdlib>
#include <cstring>
#include <string>

const char* const WIZARD_KEY = "Software\\Korvath\\Product Registration\\";

namespace {

// Head of this thread's chain of open scopes, linked by outer_; null means that writes are saved
// at once.
thread_local RegistryWrites* openWrites = nullptr;

using Query = LONG (*)(HKEY, LPCSTR, LPDWORD, LPDWORD, BYTE*, LPDWORD);

CString readValue(HKEY root, const CString& path, const CString& name, DWORD limit, DWORD& type,
                  Query query = RegQueryValueExA) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return CString();
    std::string data(limit, '\0');
    DWORD size = limit;
    LONG result = query(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        return CString();
    data.resize(size);
    // Only text is cut at its first zero byte. A REG_DWORD of 10 is stored as 0A 00 00 00; cut
    // there, it would be one byte long and fail RegReadNumber's check for four.
    if (std::size_t end = data.find('\0');
        end != std::string::npos && (type == REG_SZ || type == 0))
        data.resize(end);
    return CString(std::move(data));
}

bool hasValue(HKEY root, const CString& path, const CString& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    bool found = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found;
}

} // namespace

CString ReadRegistryString(const CString& sub, const CString& name) {
    return RegReadString(HKEY_CURRENT_USER, WIZARD_KEY + sub, name);
}

long ReadRegistryNumber(const CString& sub, const CString& name) {
    DWORD type = 0;
    CString text = readValue(HKEY_CURRENT_USER, WIZARD_KEY + sub, name, 256, type);
    // The type stays 0 when the key cannot be opened, which also ends here. A string that holds no
    // number passes and gives 0, not -1.
    if (type != REG_SZ || !hasValue(HKEY_CURRENT_USER, WIZARD_KEY + sub, name))
        return -1;
    return std::strtol(text, nullptr, 10);
}

void WriteRegistryString(const CString& sub, const CString& name, const CString& text) {
    if (RegistryWrites* writes = RegistryWrites::open()) {
        // The terminator is part of a REG_SZ's data, so it is added here just as the direct write
        // below counts one byte more than the length.
        writes->keep({(WIZARD_KEY + sub).str(), name.str(), REG_SZ, text.str() + '\0'});
        return;
    }
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, WIZARD_KEY + sub, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExA(key, name, 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(static_cast<const char*>(text)),
                   static_cast<DWORD>(text.GetLength() + 1));
    RegCloseKey(key);
}

void WriteRegistryNumber(const CString& sub, const CString& name, long number) {
    WriteRegistryString(sub, name, CString(std::to_string(number)));
}

RegistryWrites::RegistryWrites() : outer_(openWrites) {
    openWrites = this;
}

// Scopes must end on their own thread and in the reverse order of their opening, or the chain
// would lead to a destroyed one.
RegistryWrites::~RegistryWrites() {
    openWrites = outer_;
}

LONG RegistryWrites::save() {
    // The swap empties the list before the attempt, so the values are given up even when the save
    // fails.
    std::vector<RegValueWrite> values;
    values.swap(values_);
    return values.empty() ? ERROR_SUCCESS : RegSetValues(HKEY_CURRENT_USER, values);
}

RegistryWrites* RegistryWrites::open() {
    return openWrites;
}

CString RegReadString(HKEY root, const CString& path, const CString& name) {
    DWORD type = 0;
    return readValue(root, path, name, 1024, type);
}

CString RegReadOwnedString(HKEY root, const CString& path, const CString& name) {
    DWORD type = 0;
    return readValue(root, path, name, 1024, type, RegQueryOwnedValueExA);
}

long RegReadNumber(HKEY root, const CString& path, const CString& name) {
    DWORD type = 0;
    if (!hasValue(root, path, name))
        return -1;
    CString data = readValue(root, path, name, 256, type);
    if (type == REG_SZ)
        return std::strtol(data, nullptr, 10);
    if ((type == REG_DWORD || type == REG_BINARY) && data.GetLength() >= 4) {
        std::uint32_t value = 0;
        std::memcpy(&value, static_cast<const char*>(data), 4);
        return static_cast<long>(static_cast<std::int32_t>(value));
    }
    return -1;
}

CString GetOsName() {
    return CString(OperatingSystemName());
}

CString GetOsVersion() {
    int major = 0, minor = 0, patch = 0;
    if (!OperatingSystemRelease(major, minor, patch))
        return CString();
    CString text;
    // Only the low 16 bits of the patch are shown: release 5.15.70000 gives "V5.15 (Build 4464)".
    text.Format("V%d.%d (Build %d)", major, minor, patch & 0xFFFF);
    return text;
}
