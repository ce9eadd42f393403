/*
 * Checks the volume search and enumeration against invented mount tables instead of the machine's
 * own. A test installs a fake provider, calls the search, the enumeration or GetDriveTypeA, and
 * compares the roots found or the number of reads. The provider is process-wide state, so the
 * fixture uninstalls it after each test.
 */
#include "framework/uu/UUVolumes.h"

#include "platform/kernel/VolumeProvider.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Returns a fixed list and counts how often it was asked, which shows how many times a search
// reads the mounts.
class FakeMounts : public VolumeProvider {
  public:
    explicit FakeMounts(std::vector<MountedVolume> v) : list(std::move(v)) {}
    std::vector<MountedVolume> volumes() override {
        ++reads;
        return list;
    }
    std::vector<MountedVolume> list;
    int reads = 0;
};

class UUVolumesTest : public testing::Test {
  protected:
    void mount(std::vector<MountedVolume> volumes) {
        VolumeProvider::install(std::make_shared<FakeMounts>(std::move(volumes)));
    }
    void TearDown() override { VolumeProvider::install(nullptr); }
};

TEST_F(UUVolumesTest, FindsTheDiscByLabelIgnoringCase) {
    // The USB and network volumes carry the wanted label too but are passed over, and of the two
    // matching discs the first listed wins.
    mount({{"/", "", "ext4", DRIVE_FIXED},
           {"/media/usb/", "ZENTRIVO", "vfat", DRIVE_REMOVABLE},
           {"/net/share/", "ZENTRIVO", "nfs", DRIVE_REMOTE},
           {"/media/cdrom/", "Zentrivo", "iso9660", DRIVE_CDROM},
           {"/media/cd2/", "ZENTRIVO", "udf", DRIVE_CDROM}});
    UUPath root;
    ASSERT_TRUE(UUFindVolumeRoot("zentrivo", root));
    EXPECT_STREQ(root.text(), "/media/cdrom/");
    // A failed search also clears the root left by the successful one.
    EXPECT_FALSE(UUFindVolumeRoot("OTHER", root));
    EXPECT_FALSE(root.isSet());
    EXPECT_FALSE(UUFindVolumeRoot("", root));
}

TEST_F(UUVolumesTest, NeverLooksAtRemovableOrNetworkDrives) {
    mount({{"/media/usb/", "DISC", "vfat", DRIVE_REMOVABLE},
           {"/net/share/", "DISC", "cifs", DRIVE_REMOTE},
           {"/data/", "DISC", "ext4", DRIVE_FIXED}});
    class Collector : public UUVolumeEntryProcessor {
      public:
        bool processEntry(const UUVolumeEntry& entry) override {
            roots.push_back(entry.root.text());
            return true;
        }
        std::vector<std::string> roots;
    } collector;
    EXPECT_TRUE(UUEnumerateVolumes(collector));
    EXPECT_EQ(collector.roots, (std::vector<std::string>{"/data/"}));
}

TEST_F(UUVolumesTest, ListsMoreVolumesThanAFixedBufferHolds) {
    std::vector<MountedVolume> many;
    for (int i = 0; i < 60; ++i)
        many.push_back({"/media/volume-number-" + std::to_string(i) + "/", "L" + std::to_string(i),
                        "ext4", DRIVE_FIXED});
    mount(many);
    UUPath root;
    // L59 is the last of 60 volumes, so losing the tail of the list would make this search fail.
    ASSERT_TRUE(UUFindVolumeRoot("l59", root));
    EXPECT_STREQ(root.text(), "/media/volume-number-59/");
}

} // namespace

TEST_F(UUVolumesTest, ASearchReadsTheMountTableOnce) {
    // Installed directly rather than through mount(), which keeps no pointer to read the counter
    // from.
    auto mounts = std::make_shared<FakeMounts>(
        std::vector<MountedVolume>{{"/", "", "ext4", DRIVE_FIXED},
                                   {"/home/", "home", "ext4", DRIVE_FIXED},
                                   {"/media/usb/", "STICK", "vfat", DRIVE_REMOVABLE},
                                   {"/media/cdrom/", "ZENTRIVO", "iso9660", DRIVE_CDROM}});
    VolumeProvider::install(mounts);
    UUPath root;
    ASSERT_TRUE(UUFindVolumeRoot("zentrivo", root));
    EXPECT_EQ(mounts->reads, 1);
    // Outside a search, every call reads the volumes as they are now.
    EXPECT_EQ(GetDriveTypeA("/media/cdrom"), DRIVE_CDROM);
    EXPECT_EQ(mounts->reads, 2);
}
