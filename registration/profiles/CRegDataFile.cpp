/*
 * Reads the product's data file, whose characters are stored masked, into names, part numbers and
 * telephone numbers, and can build the bytes of such a file. GetRegDataFile loads the raw bytes
 * and keeps the object; the getters run ReadAll first, which decodes the lines at the first query
 * and passes each through Apply into the fields and maps. Part-number defaults are settled after
 * the last line, since they may depend on lines that come late.
 */
#include "registration/profiles/CRegDataFile.h"

#include "registration/profiles/CRegCountry.h"
#include "registration/profiles/CRegLanguage.h"
#include "registration/profiles/CRegProduct.h"
#include "registration/profiles/LanguageResources.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace {

constexpr char lineEnd = 0x0A;
// Stored after every line end and skipped when read.
constexpr char afterLineEnd = 0x0D;

// The single owner of the loaded file; empty until a load succeeds or SetRegDataFile supplies one.
std::unique_ptr<CRegDataFile>& reader() {
    static std::unique_ptr<CRegDataFile> file;
    return file;
}

CString trimmed(CString text) {
    text.TrimLeft();
    text.TrimRight();
    return text;
}

} // namespace

// Built from the current product's code in lower case: a code of "ABC" gives "prabcreg.dat".
CString CRegDataFile::FileName() {
    CString code = GetCurrentProduct()->GetCode();
    code.MakeLower();
    return "pr" + code + "reg.dat";
}

bool CRegDataFile::ReadLine(CString& line) {
    std::string text;
    // The line end is stored unmasked, so the raw byte is compared before the mask is taken off.
    while (position_ < bytes_.size() && bytes_[position_] != lineEnd)
        text += static_cast<char>(bytes_[position_++] ^ mask);
    // Only text closed by a line end counts as a line; Write closes each one, the last included.
    if (position_ >= bytes_.size())
        return false;
    // Steps over the line end and the byte stored after it.
    position_ += 2;
    line = CString(std::move(text));
    return true;
}

void CRegDataFile::ReadAll() {
    if (read_)
        return;
    CString line;
    while (ReadLine(line))
        Apply(line);
    // Without a partNumber line, the first English number noted stands in, and failing that the
    // first number noted for any language.
    if (partNumber_.IsEmpty())
        partNumber_ =
            firstEnglishPartNumber_.IsEmpty() ? firstPartNumber_ : firstEnglishPartNumber_;
    // Has to wait until all lines are read, because the partNumber line may follow the language
    // lines. A leading "#default" becomes the product's number; if there is none, the language's
    // whole list is dropped.
    for (auto list = partNumbers_.begin(); list != partNumbers_.end();) {
        if (!list->second.empty() && list->second.front() == "#default") {
            if (partNumber_.IsEmpty()) {
                // erase returns the next element, so the loop continues without the increment
                // below, which would skip one.
                list = partNumbers_.erase(list);
                continue;
            }
            list->second.front() = partNumber_;
        }
        ++list;
    }
    read_ = true;
}

void CRegDataFile::Apply(const CString& line) {
    struct Keyword {
        const char* text;
        CString CRegDataFile::*field;
    };
    // Each keyword includes its colon and names the member it fills. If a keyword occurs twice,
    // the later line wins.
    static const Keyword keywords[] = {
        {"rgxVersion:", &CRegDataFile::toolVersion_},
        {"dateOfFileCreation:", &CRegDataFile::creationDate_},
        {"productName:", &CRegDataFile::productName_},
        {"productType:", &CRegDataFile::productType_},
        {"partNumber:", &CRegDataFile::partNumber_},
    };
    for (const Keyword& keyword : keywords) {
        if (line.str().starts_with(keyword.text)) {
            CString value =
                trimmed(line.Mid(static_cast<int>(std::char_traits<char>::length(keyword.text))));
            if (keyword.field == &CRegDataFile::productType_)
                value.MakeUpper();
            this->*keyword.field = value;
            return;
        }
    }
    if (line.str().starts_with("phone") || line.str().starts_with("productPhone"))
        ApplyPhoneLine(line);
    else if (line.str().starts_with("lang"))
        ApplyLanguageLine(line);
}

// Relies on fixed columns: the language code at 5 to 7 and the values from 9 on, separated by
// spaces.
void CRegDataFile::ApplyLanguageLine(const CString& line) {
    int language = FindLanguageId(line.Mid(5, 3));
    CString rest = line.Mid(9);
    rest.TrimLeft();
    // The added space closes the last value, so Find succeeds on every pass. "A1 B2 " yields "A1",
    // then "B2", then nothing is left.
    rest += " ";
    while (!rest.IsEmpty()) {
        int blank = rest.Find(' ');
        AddPartNumber(language, rest.Left(blank));
        rest = rest.Mid(blank);
        rest.TrimLeft();
    }
}

// "<keyword> <country code>[ <language name>]: <number>"; a line with
// another keyword, an unknown country or language is skipped.
void CRegDataFile::ApplyPhoneLine(const CString& line) {
    const int colon = line.Find(':');
    if (colon < 0)
        return;
    std::istringstream words(line.Left(colon).str());
    // A fourth word before the colon makes the line invalid, and "more" exists to detect it.
    std::string keyword, code, language, more;
    words >> keyword >> code >> language >> more;
    const char* const keywords[] = {"productPhone", "phone1", "phone2", "phone3"};
    const auto field = std::find(std::begin(keywords), std::end(keywords), keyword);
    const int country = CountryIndexOfCode(code.c_str());
    const int languageId = language.empty() ? -1 : FindLanguageId(language.c_str());
    if (field == std::end(keywords) || country < 0 || (!language.empty() && languageId < 0) ||
        !more.empty())
        return;
    // The key is the keyword's position, the country index and the language id, with -1 for no
    // language: "phone2 AT: 555" is stored under 2, 7, -1. A repeated key overwrites the earlier
    // number.
    phones_[{static_cast<int>(field - std::begin(keywords)), country, languageId}] =
        trimmed(line.Mid(colon + 1));
}

// Stores each value in file order and notes candidates for the default while no partNumber line
// has been read. "#default" is only a reference and cannot be a candidate.
void CRegDataFile::AddPartNumber(int language, const CString& value) {
    if (partNumber_.IsEmpty()) {
        if (firstPartNumber_.IsEmpty() && value != "#default")
            firstPartNumber_ = value;
        else if (firstEnglishPartNumber_.IsEmpty() && language == LANGUAGE_ENGLISH &&
                 value != "#default")
            firstEnglishPartNumber_ = value;
    }
    partNumbers_[language].push_back(value);
}

CString CRegDataFile::GetProductName() {
    ReadAll();
    return productName_;
}

CString CRegDataFile::GetProductType() {
    ReadAll();
    return productType_;
}

CString CRegDataFile::GetPartNumber() {
    ReadAll();
    return partNumber_;
}

int CRegDataFile::GetPartNumberCount(int language) {
    ReadAll();
    auto found = partNumbers_.find(language);
    return found == partNumbers_.end() ? 0 : static_cast<int>(found->second.size());
}

// A language without a list gets the product's number, but a position outside an existing list
// gives an empty string.
CString CRegDataFile::GetPartNumber(int language, int n) {
    ReadAll();
    auto found = partNumbers_.find(language);
    if (found == partNumbers_.end())
        return partNumber_;
    return n >= 0 && n < static_cast<int>(found->second.size()) ? found->second[n] : CString();
}

// An exact match on all three parts; a missing language entry does not fall back to the one stored
// without a language.
std::optional<CString> CRegDataFile::GetPhoneNumber(int field, int country, int language) {
    ReadAll();
    auto found = phones_.find({field, country, language});
    return found == phones_.end() ? std::nullopt : std::optional(found->second);
}

bool CRegDataFile::HasOwnPhoneNumbers() {
    ReadAll();
    // Field 0 sorts first.
    return !phones_.empty() && std::get<0>(phones_.begin()->first) == 0;
}

// The reverse of ReadLine. It gives nothing at all if a character is a line end or would become
// one when masked, since reading would then split the line there.
std::optional<std::string> CRegDataFile::Write(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        for (char c : line) {
            char stored = static_cast<char>(c ^ mask);
            if (stored == lineEnd || c == lineEnd)
                return std::nullopt;
            bytes += stored;
        }
        bytes += lineEnd;
        bytes += afterLineEnd;
    }
    return bytes;
}

// A file that cannot be opened gives null and is tried again on the next call. The pointer stays
// owned here and becomes invalid after ReleaseRegDataFile or SetRegDataFile.
CRegDataFile* GetRegDataFile() {
    if (!reader()) {
        std::ifstream file((GetProgramFolder() + CRegDataFile::FileName()).str(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (file.is_open() && !file.bad())
            reader() = std::make_unique<CRegDataFile>(std::move(bytes));
    }
    return reader().get();
}

void ReleaseRegDataFile() {
    reader().reset();
}

// Callers cannot tell a missing file from a missing number; both give no value.
std::optional<CString> GetRegPhoneNumber(int field, int country, int language) {
    CRegDataFile* file = GetRegDataFile();
    return file ? file->GetPhoneNumber(field, country, language) : std::nullopt;
}

// Takes ownership and destroys the previous file. Passing null makes the next GetRegDataFile read
// from disk.
void SetRegDataFile(std::unique_ptr<CRegDataFile> file) {
    reader() = std::move(file);
}
