/*
 * Builds firmware tables byte by byte, writes them with their entry point to a folder in place of
 * the kernel's, and checks what CSysInfoRecord reads from them. structure() and system() make the
 * bytes, tables() writes the files, and read() answers the consent question and joins
 * manufacturer, product and serial number with bars. A field of one space and an empty field are
 * different outcomes: the first comes from a refused or incomplete table or a No, the second when
 * there is no source at all or bios is "no".
 */
#include "registration/testsupport/RegTestSupport.h"

#include "registration/app/CRegException.h"
#include "registration/app/RegOptions.h"
#include "registration/app/RegStrings.h"
#include "registration/posting/CSysInfoRecord.h"
#include "registration/posting/Smbios.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

using Bytes = std::vector<unsigned char>;

// One structure: type, formatted area of the given length (the string
// numbers at offsets 4, 5 and 7 for type 1), then its string set.
Bytes structure(int type, int length, std::vector<int> numbers, std::vector<std::string> strings) {
    Bytes out(static_cast<std::size_t>(length), 0);
    out[0] = static_cast<unsigned char>(type);
    out[1] = static_cast<unsigned char>(length);
    const int offsets[] = {4, 5, 7};
    // A number whose offset lies past the formatted area is left out: with length 6 the offsets 4
    // and 5 fit and 7 does not, so the serial number is missing.
    for (std::size_t i = 0; i < numbers.size() && offsets[i] < length; ++i)
        out[static_cast<std::size_t>(offsets[i])] = static_cast<unsigned char>(numbers[i]);
    for (const std::string& s : strings) {
        out.insert(out.end(), s.begin(), s.end());
        out.push_back(0);
    }
    // The string set ends with an extra zero, and an empty set is two zeros: {"a"} gives a, 0, 0
    // and no strings give 0, 0.
    if (strings.empty())
        out.push_back(0);
    out.push_back(0);
    return out;
}

Bytes system(std::vector<int> numbers = {1, 2, 3}) {
    return structure(1, 27, std::move(numbers), {"Maker", "Model", "SER123"});
}

Bytes join(std::vector<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

void writeBytes(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

class Smbios : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = GetRegOptions();
        GetRegOptions().bios = "yes";
        folders_.tables = (sandbox_.path() / "tables").string();
        folders_.id = (sandbox_.path() / "id").string();
    }
    void TearDown() override {
        GetRegOptions() = saved_;
        ReleaseSysInfoRecord();
    }
    // The kernel's files: entry point naming the length (padded table when
    // the length is larger than the structures).
    void tables(Bytes table, std::size_t length, bool version3 = false, bool pad = true) {
        Bytes entry(version3 ? 0x18 : 0x1F, 0);
        std::memcpy(entry.data(), version3 ? "_SM3_" : "_SM_", version3 ? 5 : 4);
        // The length goes in little-endian, as four bytes at 0x0C for _SM3_ and two at 0x16 for
        // _SM_: 10000 is 0x2710 and is written as 10 27.
        std::size_t at = version3 ? 0x0C : 0x16;
        for (int i = 0; i < (version3 ? 4 : 2); ++i)
            entry[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(length >> (8 * i));
        if (pad && table.size() < length)
            table.resize(length, 0);
        writeBytes(sandbox_.path() / "tables/smbios_entry_point", entry);
        writeBytes(sandbox_.path() / "tables/DMI", table);
    }
    std::string read(std::vector<int> answers = {IDYES}) {
        ScriptedBoxes boxes(answers);
        CSysInfoRecord record;
        ::testing::internal::CaptureStdout();
        record.ReadSmbios(folders_);
        std::string log = ::testing::internal::GetCapturedStdout();
        // Neither manufacturer nor serial number may reach the log, whatever the answer to the
        // question.
        EXPECT_EQ(log.find("Maker"), std::string::npos) << log;
        EXPECT_EQ(log.find("SER123"), std::string::npos) << log;
        question_ = boxes.shown.empty() ? "" : boxes.shown[0].text;
        return std::string(record.GetValue("biosManuf")) + "|" +
               std::string(record.GetValue("biosProdName")) + "|" +
               std::string(record.GetValue("biosSerialNum"));
    }
    RegSandbox sandbox_;
    RegOptions saved_;
    SmbiosFolders folders_;
    std::string question_;
};

// The same 47 bytes are padded with zeros to each length, so the length alone decides: 100 and
// 10000 are refused, 101 and 9999 accepted.
TEST_F(Smbios, TableLengthsBetween101And9999) {
    for (auto [length, expected] :
         {std::pair{100, " | | "}, std::pair{101, "Maker|Model|SER123"},
          std::pair{9999, "Maker|Model|SER123"}, std::pair{10000, " | | "}}) {
        tables(system(), static_cast<std::size_t>(length));
        EXPECT_EQ(read(), expected) << length;
    }
    tables(system(), 200, true);
    EXPECT_EQ(read(), "Maker|Model|SER123");
}

// Number 0 means no string and 9 is past the three given, so both read as a space. In the
// 1000-byte row the first structure takes 4 + 1000 + 2 = 1006 bytes, so the system structure
// starts too late to be used.
TEST_F(Smbios, StringsAndStructures) {
    struct Case {
        const char* name;
        Bytes table;
        const char* expected;
    } cases[] = {
        {"string 0 and past the set", system({0, 2, 9}), " |Model| "},
        {"stringless structure first", join({structure(32, 11, {}, {}), system()}),
         "Maker|Model|SER123"},
        {"structure with strings first", join({structure(0, 24, {}, {"Bios", "x"}), system()}),
         "Maker|Model|SER123"},
        {"short system structure", structure(1, 6, {1, 2, 3}, {"Maker", "Model", "SER123"}),
         "Maker|Model| "},
        {"system structure past 1000 bytes",
         join({structure(2, 4, {}, {std::string(1000, 'x')}), system()}), " | | "},
        {"no system structure", structure(3, 8, {}, {"a"}), " | | "},
    };
    for (const Case& c : cases) {
        tables(c.table, 1500);
        EXPECT_EQ(read(), c.expected) << c.name;
    }
}

// The first structure takes 30 bytes and the system one 47. The cuts fall inside the first header,
// right after the first structure, inside the serial number (74) and before the closing zero (76),
// while the entry point still claims 150. Each must give nothing, not even the strings that are
// whole.
TEST_F(Smbios, TruncatedTableReadsNothingPastItsEnd) {
    Bytes table = join({structure(0, 24, {}, {"Bios"}), system()});
    for (std::size_t cut : {std::size_t{3}, std::size_t{30}, table.size() - 3, table.size() - 1}) {
        Bytes part(table.begin(), table.begin() + static_cast<long>(cut));
        tables(part, 150, false, false);
        EXPECT_EQ(read(), " | | ") << cut;
        EXPECT_FALSE(FindStructure(1, SmbiosBytes(part.data(), part.size())));
    }
}

// The model has string number 0, so the question names only the manufacturer and serial number. A
// No leaves a space in all three values.
TEST_F(Smbios, ConsentDecides) {
    tables(system({1, 0, 3}), 200);
    EXPECT_EQ(read({IDYES}), "Maker| |SER123");
    EXPECT_EQ(question_, std::string(LoadRegString(928)) +
                             " Manufacturer=Maker Serial Number=SER123" +
                             std::string(LoadRegString(932)));
    EXPECT_EQ(read({IDNO}), " | | ");
}

// No table is written, so the values come from the id files, with the line end removed; no serial
// file is there, which leaves a space.
TEST_F(Smbios, KernelIdFilesWhenTheTableCannotBeRead) {
    writeBytes(sandbox_.path() / "id/sys_vendor", Bytes{'M', 'a', 'k', 'e', 'r', '\n'});
    writeBytes(sandbox_.path() / "id/product_name", Bytes{'B', 'o', 'x', '\n'});
    EXPECT_EQ(read(), "Maker|Box| ");
    fs::remove_all(sandbox_.path() / "id");
    EXPECT_EQ(read(), "||");
}

TEST_F(Smbios, BiosNoReadsNothing) {
    tables(system(), 200);
    GetRegOptions().bios = "no";
    EXPECT_EQ(read(), "||");
    EXPECT_EQ(question_, "");
}

// In the fragment a hyphen becomes %2d, and an empty value is sent as %20 just like a single
// space. A second product list replaces the first, so the count goes back to 0.
TEST(SysInfoRecord, ProductsAndQueryFragment) {
    CSysInfoRecord record;
    record.ProductsFromCommandLine({"A-1", "B 2"});
    EXPECT_EQ(record.GetProductListText(), "A-1 B 2");
    record.SetValue("biosManuf", " ");
    record.SetValue("empty", "");
    std::string fragment(record.BuildQueryFragment());
    for (const char* pair :
         {"numOfProds=2", "prod1=A%2d1", "prod2=B%202", "biosManuf=%20", "empty=%20"})
        EXPECT_NE(fragment.find(pair), std::string::npos) << pair << " in " << fragment;
    record.ProductsFromCommandLine({});
    EXPECT_EQ(record.GetNumOfProds(), "0");
}

} // namespace
