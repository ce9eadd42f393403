#include "registration/profiles/CRegDataFile.h"

#include "registration/profiles/CRegLanguage.h"
#include "registration/profiles/CRegProduct.h"
#include "registration/profiles/LanguageResources.h"

#include <fstream>
#include <iterator>
#include <memory>

namespace {

constexpr char lineEnd = 0x0A;
// Stored after every line end and skipped when read.
constexpr char afterLineEnd = 0x0D;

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

CString CRegDataFile::FileName() {
    CString code = GetCurrentProduct()->GetCode();
    code.MakeLower();
    return "pr" + code + "reg.dat";
}

bool CRegDataFile::ReadLine(CString& line) {
    std::string text;
    while (position_ < bytes_.size() && bytes_[position_] != lineEnd)
        text += static_cast<char>(bytes_[position_++] ^ mask);
    if (position_ >= bytes_.size())
        return false;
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
    if (partNumber_.IsEmpty())
        partNumber_ =
            firstEnglishPartNumber_.IsEmpty() ? firstPartNumber_ : firstEnglishPartNumber_;
    for (auto list = partNumbers_.begin(); list != partNumbers_.end();) {
        if (!list->second.empty() && list->second.front() == "#default") {
            if (partNumber_.IsEmpty()) {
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
    if (line.str().starts_with("lang"))
        ApplyLanguageLine(line);
}

void CRegDataFile::ApplyLanguageLine(const CString& line) {
    int language = FindLanguageId(line.Mid(5, 3));
    CString rest = line.Mid(9);
    rest.TrimLeft();
    rest += " ";
    while (!rest.IsEmpty()) {
        int blank = rest.Find(' ');
        AddPartNumber(language, rest.Left(blank));
        rest = rest.Mid(blank);
        rest.TrimLeft();
    }
}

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

CString CRegDataFile::GetPartNumber(int language, int n) {
    ReadAll();
    auto found = partNumbers_.find(language);
    if (found == partNumbers_.end())
        return partNumber_;
    return n >= 0 && n < static_cast<int>(found->second.size()) ? found->second[n] : CString();
}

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
