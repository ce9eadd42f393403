/*
 * Reads the mount table line by line and turns the lines that stand for drives into volumes. The
 * major:minor number ties the sources together: it weeds out repeated mounts, leads to the
 * removable flag, and gives the kernel name that the label links point to. Nothing is kept between
 * calls. A source that cannot be read gives an empty or false answer and no error, so without the
 * label folder the volumes are still listed, unlabelled.
 */
#include "platform/kernel/LinuxVolumeProvider.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

// Matches the whole type name. A type not listed here counts as local, and volumes() then drops it
// if its device number starts with "0:".
bool isNetworkFileSystem(const std::string& type) {
    static const std::set<std::string> network = {
        "nfs",        "nfs4",        "cifs",      "smb3",           "smbfs",  "ncpfs",
        "afs",        "9p",          "ceph",      "glusterfs",      "lustre", "davfs",
        "fuse.sshfs", "fuse.rclone", "fuse.s3fs", "fuse.glusterfs",
    };
    return network.count(type) != 0;
}

std::string lastComponent(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

struct MountLine {
    std::string majorMinor;
    std::string rootInFileSystem;
    std::string mountPoint;
    std::string fileSystem;
    std::string source;
};

// A line of mountinfo: id, parent, major:minor, root, mount point, options,
// optional fields up to "-", then file system, source and super options.
bool parseMountLine(const std::string& line, MountLine& mount) {
    // Splitting at blanks works because the kernel writes a blank inside a path as \040. For
    // example, "36 35 8:17 / /mnt/usb rw shared:1 - vfat /dev/sdb1 rw" gives 8:17, /, /mnt/usb,
    // vfat and /dev/sdb1.
    std::istringstream fields(line);
    std::string id, parent, options, field;
    if (!(fields >> id >> parent >> mount.majorMinor >> mount.rootInFileSystem >>
          mount.mountPoint >> options))
        return false;
    // The number of optional fields varies, even down to none. The loop stops at "-" or at the end
    // of the line, and the test below tells which.
    while (fields >> field && field != "-") {
    }
    return field == "-" && static_cast<bool>(fields >> mount.fileSystem >> mount.source);
}

} // namespace

LinuxVolumeProvider::LinuxVolumeProvider(Sources sources) : sources_(std::move(sources)) {}

std::string LinuxVolumeProvider::decodeOctal(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Needs three octal digits after the backslash; a shorter or different sequence is copied
        // unchanged. \040 gives 0 * 64 + 4 * 8 + 0 = 32, a blank.
        if (text[i] == '\\' && i + 3 < text.size() &&
            std::all_of(text.begin() + static_cast<long>(i) + 1,
                        text.begin() + static_cast<long>(i) + 4,
                        [](char c) { return c >= '0' && c <= '7'; })) {
            out += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 +
                                     (text[i + 3] - '0'));
            // With the loop's own step this passes all four characters of the escape.
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string LinuxVolumeProvider::decodeHex(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
            hexDigit(text[i + 2]) >= 0 && hexDigit(text[i + 3]) >= 0) {
            // \x20 gives 2 * 16 + 0 = 32, a blank.
            out += static_cast<char>(hexDigit(text[i + 2]) * 16 + hexDigit(text[i + 3]));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string LinuxVolumeProvider::deviceName(const std::string& majorMinor) const {
    char target[PATH_MAX];
    ssize_t length =
        readlink((sources_.blockDevices + "/" + majorMinor).c_str(), target, sizeof target - 1);
    return length > 0 ? lastComponent(std::string(target, static_cast<std::size_t>(length)))
                      : std::string();
}

bool LinuxVolumeProvider::isRemovable(const std::string& majorMinor) const {
    // A partition's own folder has no flag of its own worth reading: the disk
    // above it says whether the medium comes out.
    std::string device = sources_.blockDevices + "/" + majorMinor;
    bool partition = access((device + "/partition").c_str(), F_OK) == 0;
    // The system follows the 8:17 link before it applies "..", so this reaches the disk's folder
    // and not the folder of links.
    std::ifstream flag(device + (partition ? "/../removable" : "/removable"));
    int removable = 0;
    // A flag that is missing or unreadable counts as not removable.
    return flag >> removable && removable == 1;
}

std::string LinuxVolumeProvider::labelOf(const std::string& device) const {
    if (device.empty())
        return {};
    DIR* dir = opendir(sources_.labels.c_str());
    if (!dir)
        return {};
    std::string label;
    // Each link's name is a label and its target ends in the device's name. The entries "." and
    // ".." are not links, so readlink fails on them and they are skipped.
    while (dirent* entry = readdir(dir)) {
        char target[PATH_MAX];
        ssize_t length =
            readlink((sources_.labels + "/" + entry->d_name).c_str(), target, sizeof target - 1);
        if (length > 0 &&
            lastComponent(std::string(target, static_cast<std::size_t>(length))) == device) {
            label = decodeHex(entry->d_name);
            break;
        }
    }
    closedir(dir);
    return label;
}

std::vector<MountedVolume> LinuxVolumeProvider::volumes() {
    std::vector<MountedVolume> found;
    // Numbers of the volumes accepted so far. The insert in the test below comes last, so a bind
    // mount of a folder does not use up the number before the device's own mount is read.
    std::set<std::string> devicesSeen;
    std::ifstream table(sources_.mountInfo);
    std::string line;
    while (std::getline(table, line)) {
        MountLine mount;
        if (!parseMountLine(line, mount))
            continue;
        bool network = isNetworkFileSystem(mount.fileSystem);
        // Major number 0 marks mounts without a block device, such as proc and tmpfs.
        bool blockDevice = !mount.majorMinor.starts_with("0:");
        // Bind mounts of a folder and second mounts of a device are not drives
        // of their own.
        if ((!network && !blockDevice) || mount.rootInFileSystem != "/" ||
            !devicesSeen.insert(mount.majorMinor).second)
            continue;

        MountedVolume volume;
        volume.root = decodeOctal(mount.mountPoint);
        // Roots end in exactly one added slash at most: "/mnt/usb" becomes "/mnt/usb/", while "/"
        // stays as it is.
        if (volume.root.back() != '/')
            volume.root += '/';
        volume.fileSystem = mount.fileSystem;
        // Tested first, so that a disc in a drive flagged as removable is still a compact disc.
        if (mount.fileSystem == "iso9660" || mount.fileSystem == "udf")
            volume.driveType = DRIVE_CDROM;
        else if (network)
            volume.driveType = DRIVE_REMOTE;
        else if (isRemovable(mount.majorMinor))
            volume.driveType = DRIVE_REMOVABLE;
        else
            volume.driveType = DRIVE_FIXED;
        if (!network) {
            std::string device = deviceName(mount.majorMinor);
            // Without a sysfs link the name comes from the mount's source, so /dev/sdb1 still
            // gives sdb1.
            volume.label = labelOf(device.empty() ? lastComponent(mount.source) : device);
        }
        found.push_back(std::move(volume));
    }
    return found;
}
