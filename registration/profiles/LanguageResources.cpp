/*
 * Reads language resource files from the program folder or a given one and keeps each result by
 * path, with the wizard's own resources as the fallback.
 */
#include "registration/profiles/LanguageResources.h"

#include "platform/dialog/ResourceFile.h"
#include "platform/kernel/Files.h"
#include "registration/app/RegResources.h"

#include <map>
#include <memory>
#include <string>

namespace {

// The map is never destroyed, so module handles stay valid until exit.
std::map<std::string, std::unique_ptr<ResourceModule>>& loaded() {
    static auto* modules = new std::map<std::string, std::unique_ptr<ResourceModule>>;
    return *modules;
}

// A file in another code page is treated like an unreadable one.
std::unique_ptr<ResourceModule> readModule(const std::string& path, unsigned codePage) {
    std::optional<ResourceFileContents> contents = ResourceFile::readFile(path);
    if (!contents || contents->codePage != codePage)
        return nullptr;
    auto module = std::make_unique<ResourceModule>();
    ResourceFile::addTo(*module, *contents);
    return module;
}

} // namespace

CString GetProgramFolder() {
    char path[4096];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
    // A path that fills the buffer was cut off, so it gives an empty folder.
    CString folder(std::string(path, length < sizeof(path) ? length : 0));
    return folder.Left(folder.ReverseFind('/') + 1);
}

HINSTANCE LoadLanguageResources(const CString& fileName, unsigned codePage, const CString& folder) {
    std::string path = (folder.IsEmpty() ? GetProgramFolder() : folder).str() + fileName.str();
    auto found = loaded().find(path);
    // A failed read is kept as null, so the file isn't tried again.
    if (found == loaded().end())
        found = loaded().emplace(path, readModule(path, codePage)).first;
    return found->second ? found->second->instance() : RegOwnResources().instance();
}
