/*
 * Turns the ANSI registry calls into operations on RegistryStore. A call first resolves its key:
 * locate gives the hive and path for opening, findKey gives a key with enough access for reading
 * or writing a value. Names and REG_SZ data change between the code page and UTF-8 on the way. An
 * open key is a KeyObject in the HandleTable that remembers only where it points, so the hive's
 * contents come from the store at each call. RegCloseKey takes the handle out of the table.
 */
#include "platform/kernel/Registry.h"

#include "platform/kernel/CodePages.h"
#include "platform/kernel/HandleTable.h"
#include "platform/kernel/RegistryStore.h"

#include <cstring>
#include <optional>

namespace {

// The store holds names and string values as UTF-8; the ANSI calls take and
// give them in the program's code page.
std::string unicodeText(LPCSTR text) {
    // A null text counts as empty, which then means the parent key itself or a key's default
    // value.
    return Utf8FromCodePage(GetACP(), text ? text : "");
}

// The hive's text form is read line by line and its quoting escapes only backslashes and quotes,
// so a line break in a name would split its line. The cast matters where char is signed: UTF-8
// bytes from 0x80 up would otherwise be negative and count as control characters.
bool hasControlCharacter(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20)
            return true;
    return false;
}

// An open key: its hive, its path inside it and the access it was opened with.
class KeyObject : public KernelObject {
  public:
    // Nothing is read or checked here: the callers have already found or made the key, and findKey
    // compares the access later.
    KeyObject(RegistryStore::Hive hive, std::string path, REGSAM access)
        : hive(hive), path(std::move(path)), access(access) {}
    const RegistryStore::Hive hive;
    const std::string path;
    const REGSAM access;
};

// HKEY_CLASSES_ROOT gives none, as no hive backs it; callers use isRoot to tell it from an
// ordinary handle.
std::optional<RegistryStore::Hive> rootHive(HKEY key) {
    if (key == HKEY_CURRENT_USER)
        return RegistryStore::Hive::CurrentUser;
    if (key == HKEY_LOCAL_MACHINE)
        return RegistryStore::Hive::LocalMachine;
    return std::nullopt;
}

// These values are constants, not entries of the HandleTable, so they must be sorted out before
// any lookup or removal there.
bool isRoot(HKEY key) {
    return key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE || key == HKEY_CLASSES_ROOT;
}

// Hive and path of a parent key plus a sub-key; ERROR_SUCCESS when both are good.
LONG locate(HKEY parent, LPCSTR subKey, RegistryStore::Hive& hive, std::string& path) {
    std::string below = unicodeText(subKey);
    if (hasControlCharacter(below))
        return ERROR_INVALID_PARAMETER;
    // Roots come before the table lookup. Whether the key exists is not checked here; that is left
    // to the caller.
    if (std::optional<RegistryStore::Hive> root = rootHive(parent)) {
        hive = *root;
        path = RegistryHive::normalisedPath(below);
        return ERROR_SUCCESS;
    }
    if (parent == HKEY_CLASSES_ROOT)
        return ERROR_FILE_NOT_FOUND;
    auto key = HandleTable::instance().findAs<KeyObject>(reinterpret_cast<HANDLE>(parent));
    if (!key)
        return ERROR_INVALID_HANDLE;
    hive = key->hive;
    // The joining separator is harmless when a side is empty, since normalising drops empty parts:
    // "a" with an empty sub-key gives "a\", which becomes "a".
    path = RegistryHive::normalisedPath(key->path + "\\" + below);
    return ERROR_SUCCESS;
}

// The table shares ownership of the object, so a call that has already found it can finish with it
// after the handle is removed.
HKEY openKey(RegistryStore::Hive hive, std::string path, REGSAM access) {
    return reinterpret_cast<HKEY>(
        HandleTable::instance().add(std::make_shared<KeyObject>(hive, std::move(path), access)));
}

// Gives the key when it has every access bit in needed, else null with the reason in error. A root
// gets a temporary object with full access that never enters the table.
std::shared_ptr<KeyObject> findKey(HKEY key, REGSAM needed, LONG& error) {
    std::shared_ptr<KeyObject> found;
    if (std::optional<RegistryStore::Hive> root = rootHive(key))
        found = std::make_shared<KeyObject>(*root, "", KEY_ALL_ACCESS);
    else if (!isRoot(key))
        found = HandleTable::instance().findAs<KeyObject>(reinterpret_cast<HANDLE>(key));
    // A key opened with KEY_READ (0x20019) passes for KEY_QUERY_VALUE (0x0001), but for
    // KEY_SET_VALUE (0x0002) the masked result is 0, so it is denied.
    error = !found ? (isRoot(key) ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_HANDLE)
            : (found->access & needed) != needed ? ERROR_ACCESS_DENIED
                                                 : ERROR_SUCCESS;
    return error == ERROR_SUCCESS ? found : nullptr;
}

// Made afresh for each call, so the settings folder is worked out each time too.
RegistryStore store() {
    return RegistryStore(RegistryStore::settingsFolder());
}

// A value as the store holds it: its name and a REG_SZ text in UTF-8; none
// when the name holds a control character.
std::optional<RegistryHive::Value> unicodeValue(LPCSTR name, DWORD type, std::string bytes) {
    std::string valueName = unicodeText(name);
    if (hasControlCharacter(valueName))
        return std::nullopt;
    // Only REG_SZ data is text; converting other types would change their bytes. A terminator
    // within the given size stays part of the data.
    if (type == REG_SZ)
        bytes = Utf8FromCodePage(GetACP(), bytes);
    return RegistryHive::Value{valueName, type, std::vector<BYTE>(bytes.begin(), bytes.end())};
}

} // namespace

LONG RegCreateKeyExA(HKEY parent, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access,
                     LPSECURITY_ATTRIBUTES, PHKEY result, LPDWORD disposition) {
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    RegistryStore::Hive hive;
    std::string path;
    // Answered before locate, which would report this root as not found rather than as closed to
    // changes.
    if (parent == HKEY_CLASSES_ROOT)
        return ERROR_ACCESS_DENIED;
    if (LONG error = locate(parent, subKey, hive, path))
        return error;
    bool created = false;
    if (LONG error = static_cast<LONG>(store().createKey(hive, path, created)))
        return error;
    // The disposition is optional. It is set only after the store has succeeded, so a failed call
    // leaves it as it was.
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = openKey(hive, path, access);
    return ERROR_SUCCESS;
}

LONG RegOpenKeyExA(HKEY parent, LPCSTR subKey, DWORD, REGSAM access, PHKEY result) {
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    RegistryStore::Hive hive;
    std::string path;
    if (LONG error = locate(parent, subKey, hive, path))
        return error;
    // The handle is given out only for a key that exists now; nothing holds the key in place
    // afterwards.
    if (!store().hasKey(hive, path))
        return ERROR_FILE_NOT_FOUND;
    *result = openKey(hive, path, access);
    return ERROR_SUCCESS;
}

namespace {

// RegQueryValueExA, from any hive file or only from one the user or root owns.
LONG queryValue(HKEY handle, LPCSTR name, LPDWORD type, BYTE* data, LPDWORD size, bool owned) {
    LONG error;
    auto key = findKey(handle, KEY_QUERY_VALUE, error);
    if (!key)
        return error;
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    std::optional<RegistryHive::Value> value =
        owned ? store().ownedValue(key->hive, key->path, unicodeText(name))
              : store().value(key->hive, key->path, unicodeText(name));
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    if (type)
        *type = value->type;
    // The type alone can be asked for by passing neither buffer nor size.
    if (!size)
        return ERROR_SUCCESS;
    std::string bytes(value->data.begin(), value->data.end());
    // Converted before measuring, because the sizes differ: a character of two bytes in UTF-8 may
    // take one in the code page.
    if (value->type == REG_SZ)
        bytes = CodePageFromUtf8(GetACP(), bytes);
    // The caller's capacity must be read before the size needed overwrites it. That size is given
    // in all three outcomes below, so a caller can ask, allocate and call again.
    DWORD available = *size;
    *size = static_cast<DWORD>(bytes.size());
    if (!data)
        return ERROR_SUCCESS;
    if (bytes.size() > available)
        return ERROR_MORE_DATA;
    std::memcpy(data, bytes.data(), bytes.size());
    return ERROR_SUCCESS;
}

} // namespace

LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, BYTE* data, LPDWORD size) {
    return queryValue(key, name, type, data, size, false);
}

LONG RegQueryOwnedValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, BYTE* data, LPDWORD size) {
    return queryValue(key, name, type, data, size, true);
}

LONG RegSetValueExA(HKEY handle, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    LONG error;
    auto key = findKey(handle, KEY_SET_VALUE, error);
    if (!key)
        return error;
    // Null data is fine with size 0 and stores an empty value.
    if (!data && size)
        return ERROR_INVALID_PARAMETER;
    std::optional<RegistryHive::Value> value = unicodeValue(
        name, type, data ? std::string(reinterpret_cast<const char*>(data), size) : "");
    if (!value)
        return ERROR_INVALID_PARAMETER;
    return static_cast<LONG>(store().setValue(key->hive, key->path, std::move(*value)));
}

LONG RegSetValues(HKEY root, const std::vector<RegValueWrite>& values) {
    // Only a root with a hive is accepted; a handle from RegOpenKeyExA is refused.
    std::optional<RegistryStore::Hive> hive = rootHive(root);
    if (!hive)
        return ERROR_INVALID_HANDLE;
    std::vector<RegistryStore::Setting> settings;
    // Every entry is checked and converted before the store is called, so one bad name refuses the
    // whole set with nothing written.
    for (const RegValueWrite& write : values) {
        std::string below = unicodeText(write.key.c_str());
        std::optional<RegistryHive::Value> value =
            unicodeValue(write.name.c_str(), write.type, write.data);
        if (hasControlCharacter(below) || !value)
            return ERROR_INVALID_PARAMETER;
        settings.push_back({RegistryHive::normalisedPath(below), std::move(*value)});
    }
    return static_cast<LONG>(store().setValues(*hive, std::move(settings)));
}

// The record is per thread and belongs to the last change that reached the store. A call refused
// earlier, say for a bad handle, leaves the previous record standing.
RegistryStore::Failure RegLastSaveFailure() {
    return RegistryStore::lastFailure();
}

LONG RegCloseKey(HKEY key) {
    if (isRoot(key))
        return ERROR_SUCCESS;
    // Looked up by type first, so that a handle of another kind is refused instead of being
    // removed from the shared table.
    auto found = HandleTable::instance().findAs<KeyObject>(reinterpret_cast<HANDLE>(key));
    if (!found)
        return ERROR_INVALID_HANDLE;
    HandleTable::instance().remove(reinterpret_cast<HANDLE>(key));
    return ERROR_SUCCESS;
}
