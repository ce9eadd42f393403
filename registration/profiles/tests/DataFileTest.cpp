/*
 * Sends lines through CRegDataFile::Write and reads the bytes back, checking how keywords, part
 * numbers and telephone numbers are found. Most tests work in memory; only the demo test reads a
 * file from disk. Languages and countries are given as table positions, so neither a current
 * language nor a sandbox is needed.
 */
#include "registration/profiles/CRegDataFile.h"
#include "registration/profiles/CRegLanguage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// Write returns nothing when a line cannot be stored. That is reported here, and an empty file is
// used in its place so that the test can go on.
CRegDataFile fileOf(const std::vector<std::string>& lines) {
    std::optional<std::string> bytes = CRegDataFile::Write(lines);
    EXPECT_TRUE(bytes);
    return CRegDataFile(bytes.value_or(""));
}

// Collects a language's part numbers in the order the file keeps them. Language -1 gives those
// listed under names that are not known.
std::vector<std::string> listOf(CRegDataFile& file, int language) {
    std::vector<std::string> list;
    for (int n = 0; n < file.GetPartNumberCount(language); ++n)
        list.push_back(file.GetPartNumber(language, n).str());
    return list;
}

} // namespace

TEST(DataFile, ResolvesThePartNumber) {
    // With no partNumber line, the last number of the English list serves as the product's own,
    // here 222.
    CRegDataFile english = fileOf({"lang enu: 111 222"});
    EXPECT_EQ(english.GetPartNumber().str(), "222");
    EXPECT_EQ(listOf(english, 18), (std::vector<std::string>{"111", "222"}));
    EXPECT_EQ(english.GetPartNumber(18, 1).str(), "222");
    EXPECT_EQ(english.GetPartNumber(3, 0).str(), "222"); // no Russian list: the part number

    // #default stands for the product's part number, so the list becomes 999, 333. The partNumber
    // line comes after the list, so the mark cannot be settled while its own line is being read.
    CRegDataFile french = fileOf({"lang fra: #default 333", "partNumber: 999"});
    EXPECT_EQ(listOf(french, 9), (std::vector<std::string>{"999", "333"}));
    CRegDataFile orphan = fileOf({"lang fra: #default 333"});
    EXPECT_EQ(orphan.GetPartNumber().str(), "333");
    CRegDataFile dropped = fileOf({"lang fra: #default"});
    EXPECT_EQ(dropped.GetPartNumberCount(9), 0); // no part number anywhere: the list goes
}

TEST(DataFile, KeywordsAndOddLines) {
    // Blanks around a value are dropped and the product type is put in capitals, while the product
    // name keeps its case. The line "junk" changes nothing.
    CRegDataFile file =
        fileOf({"partNumber:   ABC  ", "productType: suite", "productName: Zentrivo",
                "language fr: 1", "lang jpn:", "lang", "lang xyz: 7", "junk"});
    EXPECT_EQ(file.GetPartNumber().str(), "ABC");
    EXPECT_EQ(file.GetProductType().str(), "SUITE");
    EXPECT_EQ(file.GetProductName().str(), "Zentrivo");
    EXPECT_EQ(listOf(file, 4), (std::vector<std::string>{""})); // nothing after the colon
    // "language fr: 1" names the language "age"; a bare "lang" gives an empty
    // rest; unknown names go under -1.
    EXPECT_EQ(listOf(file, -1), (std::vector<std::string>{"fr:", "1", "", "7"}));
}

TEST(DataFile, ALastLineWithoutItsEndIsDropped) {
    std::string bytes = *CRegDataFile::Write({"productName: First", "productName: Second"});
    // A line end takes two bytes, so this cut leaves "Second" without one. The reader skips it and
    // the earlier name stands.
    CRegDataFile file(bytes.substr(0, bytes.size() - 2));
    EXPECT_EQ(file.GetProductName().str(), "First");
    EXPECT_EQ(CRegDataFile("").GetProductName().str(), "");
}

TEST(DataFile, WriterRefusesBytesStoredAsLineEnds) {
    // Applying the mask to this character gives 0A, which a reader would take for a line end.
    // Write refuses the line, as it does one with a real line break inside.
    std::string clash(1, static_cast<char>(0x0A ^ CRegDataFile::mask));
    EXPECT_FALSE(CRegDataFile::Write({"productName: " + clash}));
    EXPECT_FALSE(CRegDataFile::Write({"two\nlines"}));
    std::string bytes = *CRegDataFile::Write({"x"});
    // One byte for the character and two for the line end.
    EXPECT_EQ(bytes.size(), 3u);
    EXPECT_EQ(bytes[0], static_cast<char>('x' ^ CRegDataFile::mask));
}

TEST(DataFile, TelephoneNumbers) {
    CRegDataFile file = fileOf({
        "phone1 US: +1 800 555 0100",
        "phone3 GB:   +44 20 7946 0003  ",
        "phone1 BE nld: +32 0 0001",
        "phone1 BE fra: first",
        "phone1 BE fra: +32 0 0002", // a later line replaces an earlier one
        "productPhone FR: +33 1 99 00 00 01",
        // Skipped: another keyword, an unknown country or language, no colon, a word too many.
        "phone4 US: 4",
        "phone1 XX: 5",
        "phone1 BE xyz: 6",
        "phone1 CA +1 800 555 0101",
        "phone1 CH deu extra: 7",
    });
    // The field is the digit after "phone", or 0 for productPhone; language -1 means a line that
    // names none. The search is exact: Belgium has lines for two languages, yet asking with -1
    // finds nothing.
    struct Case {
        int field, country, language;
        std::optional<std::string> number;
    } cases[] = {
        {1, 158, -1, "+1 800 555 0100"},  {3, 157, -1, "+44 20 7946 0003"},
        {1, 14, 13, "+32 0 0001"},        {1, 14, 9, "+32 0 0002"},
        {0, 51, -1, "+33 1 99 00 00 01"}, {1, 51, -1, std::nullopt},
        {2, 158, -1, std::nullopt},       {1, 14, -1, std::nullopt},
        {1, 27, -1, std::nullopt},        {1, 143, 11, std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<CString> number = file.GetPhoneNumber(c.field, c.country, c.language);
        EXPECT_EQ(number ? std::optional(number->str()) : std::nullopt, c.number)
            << c.field << " " << c.country << " " << c.language;
    }
    // One productPhone line is enough for true, whichever country it is for; phone1 lines alone
    // give false.
    EXPECT_TRUE(file.HasOwnPhoneNumbers());
    EXPECT_FALSE(fileOf({"phone1 US: 1", "phone1 BE fra: 2"}).HasOwnPhoneNumbers());
}

// The demo's file, as the build writes it, gives numbers of fictional ranges.
TEST(DataFile, TheDemoHasExampleNumbers) {
    // Opened as binary so that the masked bytes arrive unchanged. If the file is absent the text
    // is empty and the number checks fail.
    std::ifstream in(ZV_PROGRAM_DIR "/prznvreg.dat", std::ios::binary);
    CRegDataFile demo(std::string(std::istreambuf_iterator<char>(in), {}));
    EXPECT_EQ(demo.GetPhoneNumber(1, 158).value_or("").str(), "+1 800 555 0100");
    EXPECT_EQ(demo.GetPhoneNumber(1, 56).value_or("").str(), "+49 30 23125 123");
    EXPECT_FALSE(demo.HasOwnPhoneNumbers());
}

TEST(DataFile, IsNamedAfterTheProduct) {
    EXPECT_EQ(CRegDataFile::FileName().str(), "prznvreg.dat");
}
