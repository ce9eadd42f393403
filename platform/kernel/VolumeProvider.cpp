/*
 * Answers the Windows drive queries from a list of mounted volumes. currentVolumes supplies the
 * list: from the thread's innermost VolumeSnapshot if one lives, else freshly from the installed
 * provider. Several queries under one snapshot therefore agree with each other even if mounts
 * change meanwhile.
 */
#include "platform/kernel/VolumeProvider.h"

#include "platform/kernel/LinuxVolumeProvider.h"

#include <cstring>
#include <mutex>
#include <optional>

namespace {

std::mutex providerMutex;
std::shared_ptr<VolumeProvider> installed;
thread_local VolumeSnapshot* innermostSnapshot = nullptr;

std::string withFinalSlash(std::string root) {
    if (root.empty() || root.back() != '/')
        root += '/';
    return root;
}

std::optional<MountedVolume> volumeAt(LPCSTR root) {
    if (!root || !*root)
        return std::nullopt;
    // "/home" finds the volume "/home/", but a folder inside a volume finds nothing.
    std::string wanted = withFinalSlash(root);
    for (MountedVolume& volume : currentVolumes())
        if (volume.root == wanted)
            return volume;
    return std::nullopt;
}

bool copyText(const std::string& text, LPSTR buffer, DWORD size) {
    // A null buffer means the caller does not want this text, so it counts as success.
    if (!buffer)
        return true;
    if (text.size() + 1 > size)
        return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

} // namespace

// Returns a share, so a provider replaced by install lives on while a caller still uses it. After
// install with null, the next call makes a Linux provider again.
std::shared_ptr<VolumeProvider> VolumeProvider::current() {
    std::lock_guard lock(providerMutex);
    if (!installed)
        installed = std::make_shared<LinuxVolumeProvider>();
    return installed;
}

void VolumeProvider::install(std::shared_ptr<VolumeProvider> provider) {
    std::lock_guard lock(providerMutex);
    installed = std::move(provider);
}

VolumeSnapshot::VolumeSnapshot()
    : volumes_(VolumeProvider::current()->volumes()), outer_(innermostSnapshot) {
    innermostSnapshot = this;
}

// Snapshots must end on their own thread in reverse order of making, or this restores the wrong
// one.
VolumeSnapshot::~VolumeSnapshot() {
    innermostSnapshot = outer_;
}

std::vector<MountedVolume> currentVolumes() {
    if (innermostSnapshot)
        return innermostSnapshot->volumes_;
    return VolumeProvider::current()->volumes();
}

DWORD GetLogicalDriveStringsA(DWORD size, LPSTR buffer) {
    std::string roots;
    for (const MountedVolume& volume : currentVolumes())
        roots.append(volume.root).push_back('\0');
    // Roots "/" and "/home/" take 9 bytes with their terminators, plus a final one. A size below
    // 10 returns 10; otherwise 9 is returned.
    if (!buffer || roots.size() + 1 > size)
        return static_cast<DWORD>(roots.size() + 1);
    std::memcpy(buffer, roots.data(), roots.size());
    buffer[roots.size()] = 0;
    return static_cast<DWORD>(roots.size());
}

UINT GetDriveTypeA(LPCSTR root) {
    std::optional<MountedVolume> volume = volumeAt(root);
    return volume ? volume->driveType : DRIVE_NO_ROOT_DIR;
}

BOOL GetVolumeInformationA(LPCSTR root, LPSTR label, DWORD labelSize, LPDWORD serialNumber,
                           LPDWORD maxComponentLength, LPDWORD fileSystemFlags, LPSTR fileSystem,
                           DWORD fileSystemSize) {
    std::optional<MountedVolume> volume = volumeAt(root);
    if (!volume) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (!copyText(volume->label, label, labelSize) ||
        !copyText(volume->fileSystem, fileSystem, fileSystemSize)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // These three are fixed answers, not read from the volume.
    if (serialNumber)
        *serialNumber = 0;
    if (maxComponentLength)
        *maxComponentLength = 255;
    if (fileSystemFlags)
        *fileSystemFlags = 0;
    return TRUE;
}
