// The product-description file beside the wizard ("pr" + the product code
// in lower case + "reg.dat", so "prznvreg.dat", in the program folder, read
// only): the product's name, type and part number, and
// for each UI language the part numbers of the products the buyer has. Each
// stored byte but the line end is scrambled with a one-byte mask; a line ends
// at a stored 0x0A and the byte after it is skipped; a last line without its
// line end is dropped. Lines are read once, on the first question. The file
// also holds the registration telephone numbers (docs/DATA.md lists the
// lines). User-interface thread only.
#pragma once

#include "platform/mfc/CString.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

class CRegDataFile {
  public:
    static constexpr unsigned char mask = 0xA5;
    static CString FileName();

    explicit CRegDataFile(std::string bytes) : bytes_(std::move(bytes)) {}

    void ReadAll();
    CString GetProductName();
    CString GetProductType();
    CString GetPartNumber();
    int GetPartNumberCount(int language);
    // Entry n of the language's list, or the part number when it has none.
    CString GetPartNumber(int language, int n);
    void AddPartNumber(int language, const CString& value);

    // Registration telephone numbers. Field 1 to 3: a country's numbers
    // ("phone1 US:" to "phone3 US:"); field 0: the product's own
    // ("productPhone FR:"). A line may name a UI language after the country
    // ("phone1 BE nld:"): the number for that language, language -1 for a line
    // without one. Nothing when no line gives that number.
    std::optional<CString> GetPhoneNumber(int field, int country, int language = -1);
    // Whether a line gives the product a number of its own.
    bool HasOwnPhoneNumbers();

    // The file's bytes for these lines; nothing when a line holds a byte that
    // would be stored as a line end.
    static std::optional<std::string> Write(const std::vector<std::string>& lines);

  private:
    bool ReadLine(CString& line);
    void Apply(const CString& line);
    void ApplyLanguageLine(const CString& line);
    void ApplyPhoneLine(const CString& line);

    std::string bytes_;
    std::size_t position_ = 0;
    CString firstPartNumber_, firstEnglishPartNumber_, toolVersion_, creationDate_, productName_,
        productType_, partNumber_;
    std::map<int, std::vector<CString>> partNumbers_;
    std::map<std::tuple<int, int, int>, CString> phones_; // by field, country, language
    bool read_ = false;
};

// The one reader of the program folder's file, made on the first call that
// finds the file readable; NULL (and checked again later) while there is none.
CRegDataFile* GetRegDataFile();
void ReleaseRegDataFile();
// GetPhoneNumber of the reader; nothing when there is none.
std::optional<CString> GetRegPhoneNumber(int field, int country, int language = -1);
// Makes file the reader in place of the program folder's (a test's own
// description).
void SetRegDataFile(std::unique_ptr<CRegDataFile> file);
