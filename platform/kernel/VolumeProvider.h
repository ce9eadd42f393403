// The mounted volumes that stand for the original system's drives, and the
// drive and volume calls over them. The volumes come from a replaceable
// provider: the system's (LinuxVolumeProvider) by default, a fake one in
// tests. Any thread may call these; install a provider before other threads
// ask for volumes.
#pragma once

#include "platform/kernel/WinTypes.h"

#include <memory>
#include <string>
#include <vector>

constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;

struct MountedVolume {
    std::string root;       // the mount point, ending with "/"
    std::string label;      // empty when the volume has none
    std::string fileSystem; // as the kernel names it: "iso9660", "ext4", "nfs", ...
    UINT driveType;         // DRIVE_CDROM, DRIVE_REMOTE, DRIVE_REMOVABLE or DRIVE_FIXED
};

class VolumeProvider {
  public:
    virtual ~VolumeProvider() = default;
    // Every mounted volume, in mount order.
    virtual std::vector<MountedVolume> volumes() = 0;

    // The provider in use; installing null goes back to the system's.
    static std::shared_ptr<VolumeProvider> current();
    static void install(std::shared_ptr<VolumeProvider> provider);
};

// While one lives, the drive and volume calls of its thread answer from the
// volumes as they were when it was made, so a search over every drive reads
// the mount table once. Snapshots nest; one thread's own.
class VolumeSnapshot {
  public:
    VolumeSnapshot();
    ~VolumeSnapshot();

    VolumeSnapshot(const VolumeSnapshot&) = delete;
    VolumeSnapshot& operator=(const VolumeSnapshot&) = delete;

  private:
    friend std::vector<MountedVolume> currentVolumes();
    std::vector<MountedVolume> volumes_;
    VolumeSnapshot* outer_;
};

// The volumes of the thread's innermost snapshot, else the provider's now.
std::vector<MountedVolume> currentVolumes();

// The volume roots, each followed by a 0, then a final 0. Returns the length
// without the final 0, or, when the buffer is too small, the size needed
// (there may be more roots than a fixed buffer of 511 bytes holds).
DWORD GetLogicalDriveStringsA(DWORD size, LPSTR buffer);
// The kind of the volume mounted at root (with or without its final "/");
// DRIVE_NO_ROOT_DIR when no volume is mounted there.
UINT GetDriveTypeA(LPCSTR root);
// The label and file-system name of the volume mounted at root. FALSE with
// ERROR_PATH_NOT_FOUND when none is mounted there, ERROR_INSUFFICIENT_BUFFER
// when a text does not fit.
BOOL GetVolumeInformationA(LPCSTR root, LPSTR label, DWORD labelSize, LPDWORD serialNumber,
                           LPDWORD maxComponentLength, LPDWORD fileSystemFlags, LPSTR fileSystem,
                           DWORD fileSystemSize);
