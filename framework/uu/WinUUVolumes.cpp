#include "framework/uu/UUVolumes.h"

#include "platform/kernel/VolumeProvider.h"

#include <cstring>
#include <vector>

bool UUEnumerateVolumes(UUVolumeEntryProcessor& processor) {
    VolumeSnapshot snapshot; // the mount table is read once for the whole search
    // The list of roots may be longer than any fixed buffer: ask for its size first.
    std::vector<char> roots(512);
    for (int attempt = 0; attempt < 3; ++attempt) {
        DWORD length = GetLogicalDriveStringsA(static_cast<DWORD>(roots.size()), roots.data());
        if (length < roots.size())
            break;
        roots.assign(length + 1, 0);
    }
    roots.push_back(0);
    roots.push_back(0);
    for (const char* root = roots.data(); *root; root += std::strlen(root) + 1) {
        UINT type = GetDriveTypeA(root);
        if (type == DRIVE_REMOVABLE || type == DRIVE_REMOTE || type == DRIVE_NO_ROOT_DIR)
            continue;
        UUVolumeEntry entry;
        if (entry.root.set(root) < 0)
            continue;
        if (!GetVolumeInformationA(root, entry.label, sizeof entry.label, nullptr, nullptr, nullptr,
                                   nullptr, 0))
            continue;
        if (!processor.processEntry(entry))
            return false;
    }
    return true;
}
