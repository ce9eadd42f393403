/*
 * Checks how mounted volumes are found and reported, using files in a temporary folder in place of
 * the system's. The fixture writes a mount table, label links and device folders, then installs a
 * LinuxVolumeProvider that reads them. Tests either ask that provider directly or go through the
 * Windows-style drive calls, which answer from whichever provider is installed. Two further tests
 * need no fixture: one decodes escaped names, the other reads the real machine.
 */
#include "platform/kernel/LinuxVolumeProvider.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A fake system: mount table, udev label links and block-device folders.
class Volumes : public testing::Test {
  protected:
    void SetUp() override {
        // Four lines must yield no drive: proc, the mount of only /home from 8:1, the second mount
        // of 8:1 at /again, and the malformed last line. The nfs4 and loop3 mounts get neither a
        // label link nor a device folder, so their kind has to come from the rest of their line.
        folder.write("mountinfo",
                     "21 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                     "22 21 0:5 / /proc rw - proc proc rw\n"
                     "30 21 11:0 / /media/pupil/ZENTRIVO ro,nosuid shared:7 - iso9660 /dev/sr0 ro\n"
                     "31 21 8:17 / /media/pupil/My\\040Stick rw - vfat /dev/sdb1 rw\n"
                     "32 21 0:50 / /mnt/school rw - nfs4 server:/export rw\n"
                     "33 21 8:1 /home /srv/home rw - ext4 /dev/sda1 rw\n"
                     "34 21 8:1 / /again rw - ext4 /dev/sda1 rw\n"
                     "35 21 7:3 / /mnt/image ro - udf /dev/loop3 ro\n"
                     "not a mount line\n");
        link("labels/ZENTRIVO", "../../sr0");
        // The link name holds \x27 for the apostrophe and \x20 for the blank, so it reads as
        // Pupil's Stick.
        link("labels/Pupil\\x27s\\x20Stick", "../../sdb1");
        link("labels/SYSTEM", "../../sda1");
        device("11:0", "devices/ata/block/sr0", "1", false);
        device("8:17", "devices/usb/block/sdb/sdb1", "1", true);
        device("8:1", "devices/ata/block/sda/sda1", "0", true);
        provider = std::make_shared<LinuxVolumeProvider>(LinuxVolumeProvider::Sources{
            folder / "mountinfo", folder / "labels", folder / "sys/dev/block"});
        VolumeProvider::install(provider);
    }
    // Uninstalls the provider before the temporary folder is removed, so later tests don't get one
    // whose files are gone.
    void TearDown() override { VolumeProvider::install(nullptr); }

    void link(const std::string& name, const std::string& target) {
        std::filesystem::create_directories(std::filesystem::path(folder / name).parent_path());
        std::filesystem::create_symlink(target, folder / name);
    }
    // A block device's folder under sys/devices and its number's link; a
    // partition's removable flag lives on its disk.
    void device(const std::string& number, const std::string& path, const std::string& removable,
                bool partition) {
        std::string place = "sys/" + path;
        if (partition) {
            // For sdb/sdb1 this writes sdb/sdb1/partition and sdb/removable, so the flag is found
            // only by going up from the partition to its disk.
            folder.write(place + "/partition", "1");
            folder.write(std::filesystem::path(place).parent_path().string() + "/removable",
                         removable);
        } else {
            folder.write(place + "/removable", removable);
        }
        // Relative to sys/dev/block, "../../" leads back to sys, so 8:17 resolves to
        // sys/devices/usb/block/sdb/sdb1.
        link("sys/dev/block/" + number, "../../" + path);
    }

    TempFolder folder;
    std::shared_ptr<LinuxVolumeProvider> provider;
};

TEST_F(Volumes, MountsBecomeDrivesOfTheirKind) {
    struct Expected {
        std::string root, label, fileSystem;
        UINT type;
    } expected[] = {
        {"/", "SYSTEM", "ext4", DRIVE_FIXED},
        {"/media/pupil/ZENTRIVO/", "ZENTRIVO", "iso9660", DRIVE_CDROM},
        {"/media/pupil/My Stick/", "Pupil's Stick", "vfat", DRIVE_REMOVABLE},
        {"/mnt/school/", "", "nfs4", DRIVE_REMOTE},
        {"/mnt/image/", "", "udf", DRIVE_CDROM},
    };
    std::vector<MountedVolume> volumes = provider->volumes();
    // Must stop the test on a mismatch, since the loop indexes expected by the number of volumes
    // returned.
    ASSERT_EQ(volumes.size(), std::size(expected));
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        EXPECT_EQ(volumes[i].root, expected[i].root);
        EXPECT_EQ(volumes[i].label, expected[i].label) << expected[i].root;
        EXPECT_EQ(volumes[i].fileSystem, expected[i].fileSystem) << expected[i].root;
        EXPECT_EQ(volumes[i].driveType, expected[i].type) << expected[i].root;
    }
}

TEST_F(Volumes, DriveCallsAnswerFromTheInstalledProvider) {
    char roots[512];
    DWORD length = GetLogicalDriveStringsA(sizeof roots, roots);
    // The length leaves out the final NUL that ends the list. The five roots with their own NULs
    // take 2 + 23 + 23 + 13 + 12 = 73 bytes, so 74 are compared, the same as sizeof expectedRoots.
    std::string all(roots, length + 1);
    const char expectedRoots[] =
        "/\0/media/pupil/ZENTRIVO/\0/media/pupil/My Stick/\0/mnt/school/\0/mnt/image/\0";
    EXPECT_EQ(all, std::string(expectedRoots, sizeof expectedRoots));
    EXPECT_EQ(GetLogicalDriveStringsA(10, roots), length + 1) << "too small: the size needed";

    // A root is matched without its trailing slash too, but a folder that merely contains mounts
    // is not a drive.
    EXPECT_EQ(GetDriveTypeA("/media/pupil/ZENTRIVO"), DRIVE_CDROM);
    EXPECT_EQ(GetDriveTypeA("/mnt/school/"), DRIVE_REMOTE);
    EXPECT_EQ(GetDriveTypeA("/media/pupil/"), DRIVE_NO_ROOT_DIR);

    char label[260], fileSystem[32];
    ASSERT_TRUE(GetVolumeInformationA("/media/pupil/ZENTRIVO/", label, sizeof label, nullptr,
                                      nullptr, nullptr, fileSystem, sizeof fileSystem));
    EXPECT_STREQ(label, "ZENTRIVO");
    EXPECT_STREQ(fileSystem, "iso9660");
    // The label needs 9 bytes with its NUL, so a size of 4 fails the call rather than cutting the
    // label short.
    EXPECT_FALSE(GetVolumeInformationA("/media/pupil/ZENTRIVO/", label, 4, nullptr, nullptr,
                                       nullptr, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_FALSE(GetVolumeInformationA("/media/nothing/", label, sizeof label, nullptr, nullptr,
                                       nullptr, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(VolumeNames, EscapesAreDecoded) {
    // Octal 040 is a blank and 134 a backslash; an escape with too few digits, or with digits that
    // are not hexadecimal, stays as written.
    EXPECT_EQ(LinuxVolumeProvider::decodeOctal("a\\040b\\134c\\04"), "a b\\c\\04");
    EXPECT_EQ(LinuxVolumeProvider::decodeHex("A\\x20B\\x2fC\\xZZ\\x4"), "A B/C\\xZZ\\x4");
}

TEST(VolumeNames, TheSystemProviderReadsThisMachine) {
    VolumeProvider::install(nullptr);
    // Whatever is mounted, the answer is well formed.
    for (const MountedVolume& volume : VolumeProvider::current()->volumes()) {
        EXPECT_TRUE(volume.root.starts_with("/") && volume.root.ends_with("/")) << volume.root;
        EXPECT_GE(volume.driveType, DRIVE_REMOVABLE);
        EXPECT_LE(volume.driveType, DRIVE_CDROM);
    }
}

} // namespace
