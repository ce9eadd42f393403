// The resources of one program or language resource file: its dialog
// templates, its string table and its binary resources (bitmaps), registered
// under numeric ids. The
// program's main function makes one and passes instance() on as its
// HINSTANCE. Created and read on the main thread; it owns copies of its data.
#pragma once

#include "platform/dialog/DialogTemplate.h"
#include "platform/dialog/WinUser.h"
#include "platform/kernel/StringTable.h"

#include <map>
#include <span>
#include <utility>
#include <vector>

class ResourceModule {
  public:
    // Resources of a kind other than dialogs, by their RT_* number.
    struct Resource {
        WORD type;
        WORD id;
        std::vector<BYTE> data;
    };

    ResourceModule();
    ~ResourceModule();
    ResourceModule(const ResourceModule&) = delete;
    ResourceModule& operator=(const ResourceModule&) = delete;

    void addDialog(WORD id, DialogTemplate dialog);
    void addResource(WORD type, WORD id, std::vector<BYTE> data);
    // Replaces the module's string table: LoadStringA with instance() reads it.
    void setStrings(std::span<const StringTableEntry> strings);

    HINSTANCE instance() const;
    // The module that an HINSTANCE names, or NULL.
    static const ResourceModule* fromInstance(HINSTANCE instance);

    // By MAKEINTRESOURCEA id; names given as text are not used by our programs.
    const DialogTemplate* dialog(LPCSTR name) const;
    const Resource* resource(LPCSTR name, LPCSTR type) const;

  private:
    std::map<WORD, DialogTemplate> dialogs_;
    std::map<std::pair<WORD, WORD>, Resource> resources_;
};
