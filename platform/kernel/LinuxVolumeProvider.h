// The system's volumes: the mounts of /proc/self/mountinfo that are block
// devices or network file systems, labelled from /dev/disk/by-label, with
// removable devices found in /sys/dev/block. iso9660 and udf are compact
// discs; network file systems are network drives; other removable devices are
// removable; the rest are fixed. The three sources can be other files and
// folders for tests. Any thread; it reads the sources on every call.
#pragma once

#include "platform/kernel/VolumeProvider.h"

class LinuxVolumeProvider : public VolumeProvider {
  public:
    struct Sources {
        std::string mountInfo = "/proc/self/mountinfo";
        std::string labels = "/dev/disk/by-label";
        std::string blockDevices = "/sys/dev/block";
    };

    LinuxVolumeProvider() = default;
    explicit LinuxVolumeProvider(Sources sources);

    std::vector<MountedVolume> volumes() override;

    // Mount-table and udev names spell awkward bytes as \ooo and \xHH.
    static std::string decodeOctal(const std::string& text);
    static std::string decodeHex(const std::string& text);

  private:
    // The kernel's name of a block device ("sr0", "sdb1") from its number.
    std::string deviceName(const std::string& majorMinor) const;
    bool isRemovable(const std::string& majorMinor) const;
    std::string labelOf(const std::string& device) const;

    Sources sources_;
};
