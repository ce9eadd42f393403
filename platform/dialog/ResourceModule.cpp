/*
 * Keeps dialogs and binary resources in maps by numeric id and answers the Win32 resource calls
 * from them. A module's own address serves as its HINSTANCE; the constructor enters it in a list
 * of live modules, where fromInstance looks handles up. FindResourceA gives out a pointer to the
 * stored Resource as the HRSRC, and the calls that load, lock and measure work on that same
 * pointer, so it holds only while the module lives.
 */
#include "platform/dialog/ResourceModule.h"

#include "platform/dialog/WinResources.h"

#include <algorithm>

namespace {

std::vector<const ResourceModule*>& liveModules() {
    // Made during the first module's constructor, so it is destroyed after that module even when
    // the module is a static object.
    static std::vector<const ResourceModule*> modules;
    return modules;
}

bool numericId(LPCSTR name, WORD& id) {
    // Null would also pass as a number, 0, so it is ruled out separately.
    if (name == nullptr || !IS_INTRESOURCE(name))
        return false;
    id = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
    return true;
}

} // namespace

ResourceModule::ResourceModule() {
    liveModules().push_back(this);
}

ResourceModule::~ResourceModule() {
    auto& modules = liveModules();
    modules.erase(std::remove(modules.begin(), modules.end(), this), modules.end());
    StringTable::remove(instance());
}

void ResourceModule::setStrings(std::span<const StringTableEntry> strings) {
    StringTable::install(instance(), strings);
}

void ResourceModule::addDialog(WORD id, DialogTemplate dialog) {
    dialogs_.insert_or_assign(id, std::move(dialog));
}

void ResourceModule::addResource(WORD type, WORD id, std::vector<BYTE> data) {
    // Replacing a resource changes it under an HRSRC already given out, and the bytes LockResource
    // returned may no longer be valid.
    resources_.insert_or_assign(std::pair(type, id), Resource{type, id, std::move(data)});
}

HINSTANCE ResourceModule::instance() const {
    return const_cast<ResourceModule*>(this);
}

const ResourceModule* ResourceModule::fromInstance(HINSTANCE instance) {
    // Only compares addresses and does not follow the handle, which may be null or belong to no
    // module.
    for (const ResourceModule* module : liveModules()) {
        if (module->instance() == instance)
            return module;
    }
    return nullptr;
}

const DialogTemplate* ResourceModule::dialog(LPCSTR name) const {
    WORD id = 0;
    if (!numericId(name, id))
        return nullptr;
    auto found = dialogs_.find(id);
    return found == dialogs_.end() ? nullptr : &found->second;
}

const ResourceModule::Resource* ResourceModule::resource(LPCSTR name, LPCSTR type) const {
    WORD id = 0;
    WORD kind = 0;
    if (!numericId(name, id) || !numericId(type, kind))
        return nullptr;
    auto found = resources_.find(std::pair(kind, id));
    return found == resources_.end() ? nullptr : &found->second;
}

HRSRC FindResourceA(HINSTANCE module, LPCSTR name, LPCSTR type) {
    const ResourceModule* resources = ResourceModule::fromInstance(module);
    const ResourceModule::Resource* found = resources ? resources->resource(name, type) : nullptr;
    if (found == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HRSRC>(const_cast<ResourceModule::Resource*>(found));
}

HGLOBAL LoadResource(HINSTANCE, HRSRC resource) {
    return resource;
}

LPVOID LockResource(HGLOBAL loaded) {
    if (loaded == nullptr)
        return nullptr;
    return static_cast<ResourceModule::Resource*>(loaded)->data.data();
}

DWORD SizeofResource(HINSTANCE, HRSRC resource) {
    if (resource == nullptr)
        return 0;
    return static_cast<DWORD>(reinterpret_cast<ResourceModule::Resource*>(resource)->data.size());
}

BOOL FreeResource(HGLOBAL) {
    // For this call FALSE means success; the module keeps the data, so there is nothing to free.
    return FALSE;
}
