/*
 * Fills one shared record with the facts that go with a registration and turns it into query text.
 * The product list comes from the command line or from a data file, as a count under numOfProds
 * and numbered prod keys; the SMBIOS step adds three more keys after asking the buyer. All of
 * these land in the same string map, which the query fragment is built from, so the fragment holds
 * only what was set before it is built. The product list text needs the count to have been set
 * first.
 */
#include "registration/posting/CSysInfoRecord.h"

#include "platform/kernel/MessageBoxHook.h"
#include "registration/app/CRegException.h"
#include "registration/app/RegLog.h"
#include "registration/app/RegOptions.h"
#include "registration/app/RegStrings.h"
#include "registration/posting/CRegPoster.h"
#include "registration/posting/UrlEscape.h"
#include "registration/profiles/CRegDataFile.h"
#include "registration/profiles/CRegProduct.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

CSysInfoRecord* record = nullptr;

// Parallel to consentLabels and to the array of found values in ReadSmbios; all three are indexed
// together, so a change of order must be made in each.
const char* const smbiosKeys[] = {"biosManuf", "biosProdName", "biosSerialNum"};
constexpr int consentLabels[] = {IDS_MANUFACTURER_LABEL, IDS_PRODUCT_NAME_LABEL,
                                 IDS_SERIAL_NUMBER_LABEL};

CString number(std::size_t value) {
    return std::to_string(value).c_str();
}

CString trimmedLeft(CString text) {
    text.TrimLeft();
    return text;
}

} // namespace

SmbiosFolders ConfiguredSmbiosFolders() {
    SmbiosFolders folders;
    if (std::string tables = PosterFolderSetting("SmbiosTables"); !tables.empty())
        folders.tables = tables;
    if (std::string ids = PosterFolderSetting("SmbiosIds"); !ids.empty())
        folders.id = ids;
    return folders;
}

// Created on first use and owned here: the pointer is valid until ReleaseSysInfoRecord, after
// which the next call starts an empty record.
CSysInfoRecord* GetSysInfoRecord() {
    if (!record)
        record = new CSysInfoRecord;
    return record;
}

void ReleaseSysInfoRecord() {
    delete record;
    record = nullptr;
}

void CSysInfoRecord::SetValue(const CString& key, const CString& value) {
    values_.SetAt(key, value);
}

CString CSysInfoRecord::GetValue(const CString& key) const {
    CString value;
    values_.Lookup(key, value);
    return value;
}

// The program's name is the stem of the running executable's path; when the link cannot be read
// the path is empty and the text ends with the blank.
CString CSysInfoRecord::GetToolVersion() {
    CString version = LoadRegString(IDS_VERSION);
    if (CRegProduct* product = GetCurrentProduct())
        version += product->GetDisplayName();
    version += " ";
    std::error_code error;
    version += std::filesystem::read_symlink("/proc/self/exe", error).stem().string().c_str();
    return version;
}

// The reference is to the member, so the text changes with the next call and ends with the record.
const CString& CSysInfoRecord::BuildQueryFragment() {
    fragment_ = UrlQueryPairs(values_);
    return fragment_;
}

// Keys count from 1: two parameters give numOfProds "2", prod1 and prod2.
void CSysInfoRecord::ProductsFromCommandLine(const std::vector<CString>& parameters) {
    SetNumOfProds(number(parameters.size()));
    for (std::size_t i = 0; i < parameters.size(); ++i)
        SetValue("prod" + number(i + 1), parameters[i]);
}

void CSysInfoRecord::ProductsFromDataFile(CRegDataFile& file, int language) {
    SetProdName(file.GetProductName());
    int count = file.GetPartNumberCount(language);
    if (count > 0) {
        SetNumOfProds(number(static_cast<std::size_t>(count)));
        for (int i = 1; i <= count; ++i)
            SetValue("prod" + number(static_cast<std::size_t>(i)),
                     file.GetPartNumber(language, i - 1));
        return;
    }
    // Without part numbers for the language, the file's single part number is used. A blank one
    // sets no count; trimming serves this test only, and the part is stored as read.
    CString part = file.GetPartNumber();
    CString trimmed = part;
    trimmed.TrimLeft();
    trimmed.TrimRight();
    if (!trimmed.IsEmpty()) {
        SetNumOfProds("1");
        SetValue("prod1", part);
    }
}

CString CSysInfoRecord::GetProductListText() const {
    CString text;
    // An absent or non-numeric count converts to 0 and gives an empty list; the cap of 10000
    // bounds the loop, as the count is free text.
    long count = std::strtol(GetNumOfProds(), nullptr, 10);
    for (long i = 1; i <= count && i <= 10000; ++i)
        text += " " + GetValue("prod" + number(static_cast<std::size_t>(i)));
    return trimmedLeft(text);
}

void CSysInfoRecord::ReadSmbios(const SmbiosFolders& folders) {
    if (GetBiosOption().CompareNoCase("yes") != 0)
        return;
    RegLogLine("BiosProcessing: Start of Routine");
    SmbiosSystem system = ReadSmbiosSystem(folders);
    if (!system.readable)
        return;
    // The blanks make all three keys present in the query even when a value is not found.
    for (const char* key : smbiosKeys)
        SetValue(key, " ");
    const std::optional<std::string>* found[] = {&system.manufacturer, &system.productName,
                                                 &system.serial};
    CString question = LoadRegString(IDS_SYSTEM_INFO_FOUND);
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        if (!*found[i] || (*found[i])->empty())
            continue;
        SetValue(smbiosKeys[i], (*found[i])->c_str());
        RegLogLine(CString("BiosProcessing: ") + smbiosKeys[i] +
                   " length=" + number((*found[i])->size()));
        question += LoadRegString(consentLabels[i]) + (*found[i])->c_str();
        any = true;
    }
    if (!any)
        return;
    question += LoadRegString(IDS_SYSTEM_INFO_QUESTION);
    // The values are already stored when the question is shown, so a No has to put the blanks
    // back; the record then looks as if nothing had been found.
    if (MessageBoxA(nullptr, question, LoadRegString(IDS_TITLE), MB_ICONQUESTION | MB_YESNO) ==
        IDNO) {
        for (const char* key : smbiosKeys)
            SetValue(key, " ");
    }
}
