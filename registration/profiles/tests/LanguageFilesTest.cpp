/*
 * Compares the language files built beside the program with the wizard's own resources. One test
 * checks that they have the same strings, two dialogs control by control, and the wizard bitmap;
 * one loads each file as a module and reads texts through it; the last looks for texts left in
 * English. File contents are bytes in the file's code page, so texts are brought to UTF-8 before
 * they are compared. The current code page and resource handle are shared by the whole program and
 * are put back afterwards.
 */
#include "registration/testsupport/RegTestSupport.h"

#include "platform/dialog/Mbcs.h"
#include "platform/dialog/ResourceFile.h"
#include "registration/app/CRegException.h"
#include "registration/app/RegResources.h"
#include "registration/app/RegStrings.h"
#include "registration/profiles/CRegCountry.h"
#include "registration/profiles/CRegProduct.h"
#include "registration/profiles/LanguageResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace {

// title is the expected IDS_TITLE in UTF-8, whatever code page the file itself uses.
struct Shipped {
    const char* file;
    unsigned codePage;
    const char* title;
};

const Shipped shipped[] = {
    {"PRZNVFRA.res", 1252, "Enregistrement du produit Zentrivo"},
    {"PRZNVJPN.res", 932, "Zentrivo \xe8\xa3\xbd\xe5\x93\x81\xe7\x99\xbb\xe9\x8c\xb2"},
};

// The lines of every country's mail-in address.
std::set<int> mailAddressIds() {
    // A set, because countries of one region share an address and would give the same ids again.
    std::set<int> ids;
    for (int country = 0; country < COUNTRY_COUNT; ++country) {
        const CRegCountry* profile = GetCountryProfile(country);
        for (int n = 0; n < profile->GetMailAddressLineCount(); ++n)
            ids.insert(profile->GetMailAddressLineId(n));
    }
    return ids;
}

// Every string id the compiled tables name.
std::set<int> namedIds() {
    std::set<int> ids = mailAddressIds();
    ids.insert(IDS_TITLE);
    for (int country = 0; country < COUNTRY_COUNT; ++country)
        ids.insert(GetCountryNameId(country));
    const CRegProduct* product = GetCurrentProduct();
    for (int site = 0; site < product->GetWebSiteCount(); ++site) {
        ids.insert(product->GetWebSiteTitleId(site));
        ids.insert(product->GetWebSiteAddressId(site));
    }
    // Each list is known by its first id and takes consecutive ids from there, so Japan's 47 names
    // run from the first id to the first plus 46. The counts are repeated here by hand and must
    // change with the lists.
    for (int first :
         {IDS_US_STATES, IDS_CANADA_PROVINCES, IDS_BRAZIL_STATES, IDS_JAPAN_PREFECTURES}) {
        int count = first == IDS_US_STATES          ? 51
                    : first == IDS_CANADA_PROVINCES ? 12
                    : first == IDS_BRAZIL_STATES    ? 27
                                                    : 47;
        for (int n = 0; n < count; ++n)
            ids.insert(first + n);
    }
    return ids;
}

// Strings the same in every language: the product's name, addresses, blanks,
// the posting protocol's codes, the program's version, suffixes II to V and
// the age ranges; and the mail-in addresses (mailAddressIds).
const std::set<int> sameEverywhere = {117, 118, 120, 122,  127,  129,  177,  183,  184,
                                      185, 186, 553, 554,  555,  556,  557,  558,  559,
                                      560, 561, 562, 1575, 1576, 1577, 1578, 1579, 1580};
// Controls the same in every language: OK buttons and the publisher's name.
const std::set<int> sameControlsEverywhere = {IDOK, IDC_PRIVACY_OK, IDC_CONNECT_ERROR_OK,
                                              IDC_ABOUT_MAKER};

// Place names (states, provinces, countries, prefectures), which may be
// written as in English.
bool isPlaceName(int id) {
    // The 63 ids counted from IDS_US_STATES are the 51 states and the 12 provinces, which relies
    // on the provinces' ids following straight after the states'.
    return (id >= IDS_US_STATES && id < IDS_US_STATES + 63) ||
           (id >= IDS_COUNTRY_NAMES && id < IDS_COUNTRY_NAMES + COUNTRY_COUNT) ||
           (id >= IDS_JAPAN_PREFECTURES && id < IDS_JAPAN_PREFECTURES + 47) ||
           (id >= IDS_BRAZIL_STATES && id < IDS_BRAZIL_STATES + 27);
}

// Texts of digits, blanks and signs alone have nothing to translate, so they are left out of the
// comparison. The parameter is an unsigned char because isalpha is undefined for negative values,
// which bytes above 7F can be as plain char.
bool hasLetters(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isalpha(c) != 0; });
}

// toUtf8 reads the text in the current code page, so that is switched for the call. Afterwards it
// is set to 1252, not to its earlier value; a caller working in another code page must set it
// again.
std::string decoded(const std::string& text, unsigned codePage) {
    Mbcs::setCodePage(codePage);
    std::string utf8 = Mbcs::toUtf8(text);
    Mbcs::setCodePage(1252);
    return utf8;
}

} // namespace

TEST(LanguageFiles, HoldEverythingTheWizardHas) {
    std::set<int> own;
    for (const StringTableEntry& entry : RegOwnStrings())
        own.insert(static_cast<int>(entry.id));
    // First makes sure the wizard's own table has every id the compiled code asks for; only then
    // is it a fit measure for the language files.
    for (int id : namedIds())
        EXPECT_EQ(own.count(id), 1u) << "own string " << id;
    for (const Shipped& language : shipped) {
        std::optional<ResourceFileContents> contents =
            ResourceFile::readFile(std::string(ZV_PROGRAM_DIR) + "/" + language.file);
        ASSERT_TRUE(contents) << language.file;
        EXPECT_EQ(contents->codePage, language.codePage);
        std::set<int> ids;
        for (const auto& [id, text] : contents->strings)
            ids.insert(id);
        // Equality works both ways: an id missing from the file fails, and so does one the wizard
        // does not have.
        EXPECT_EQ(ids, own) << language.file;
        for (WORD dialogId : {IDD_CONNECTION_TYPE, IDD_WAIT}) {
            const DialogTemplate* ownDialog = RegOwnResources().dialog(MAKEINTRESOURCEA(dialogId));
            ASSERT_NE(ownDialog, nullptr);
            ASSERT_EQ(contents->dialogs.count(dialogId), 1u) << dialogId;
            const DialogTemplate& dialog = contents->dialogs.at(dialogId);
            // Equal sizes are required before the loop, which uses one index for both lists. The
            // order of the controls must therefore match as well as their ids and kinds.
            ASSERT_EQ(dialog.controls.size(), ownDialog->controls.size());
            for (std::size_t n = 0; n < dialog.controls.size(); ++n) {
                EXPECT_EQ(dialog.controls[n].id, ownDialog->controls[n].id);
                EXPECT_EQ(dialog.controls[n].kind, ownDialog->controls[n].kind);
            }
        }
        EXPECT_EQ(contents->bitmaps.count(IDB_WIZARD), 1u);
    }
}

TEST(LanguageFiles, ServeTheirLanguage) {
    RegSandbox sandbox;
    for (const Shipped& language : shipped) {
        // The code page must match the module being read, or toUtf8 would decode the title
        // wrongly.
        Mbcs::setCodePage(language.codePage);
        AfxSetResourceHandle(
            LoadLanguageResources(language.file, language.codePage, ZV_PROGRAM_DIR "/"));
        EXPECT_EQ(Mbcs::toUtf8(LoadRegString(IDS_TITLE).str()), language.title);
    }
    // The Japanese module is still the current one, because it comes last in shipped; a language
    // added after it would change what is read here.
    Mbcs::setCodePage(932);
    EXPECT_EQ(Mbcs::toUtf8(GetCountryName(76).str()), "\xe6\x97\xa5\xe6\x9c\xac"); // Japan
    Mbcs::setCodePage(1252);
    AfxSetResourceHandle(RegOwnResources().instance());
}

// Every text of the wizard is translated, except names, codes and addresses,
// which stay as the wizard has them.
TEST(LanguageFiles, LeaveNoTextInEnglish) {
    struct Exceptions {
        const char* file;
        std::set<int> strings; // the same as in English in this language
    };
    // Strings that rightly equal the English in one language only. A text that is the same in all
    // of them belongs in sameEverywhere.
    const Exceptions exceptions[] = {{"PRZNVFRA.res", {178 /* CPA */}},
                                     {"PRZNVJPN.res", {1088 /* "%s: " */}}};
    const std::set<int> mailAddresses = mailAddressIds();
    for (const Exceptions& language : exceptions) {
        std::optional<ResourceFileContents> contents =
            ResourceFile::readFile(std::string(ZV_PROGRAM_DIR) + "/" + language.file);
        ASSERT_TRUE(contents) << language.file;
        for (const StringTableEntry& entry : RegOwnStrings()) {
            const int id = static_cast<int>(entry.id);
            const std::string english = decoded(entry.text, 1252);
            // Indexing gives an empty text for an id the file lacks; that the ids are complete is
            // checked by HoldEverythingTheWizardHas.
            const std::string text = decoded(contents->strings[entry.id], contents->codePage);
            // Strings fall into three groups: those that must equal the English, those that must
            // differ, and those that may do either. Place names, the file's exceptions and texts
            // without letters are in the last group and are not compared.
            if (sameEverywhere.count(id) != 0 || mailAddresses.count(id) != 0) {
                EXPECT_EQ(text, english) << language.file << " string " << id;
            } else if (!isPlaceName(id) && language.strings.count(id) == 0 && hasLetters(english)) {
                EXPECT_NE(text, english) << language.file << " string " << id;
            }
        }
        for (const auto& [dialogId, dialog] : contents->dialogs) {
            const DialogTemplate* own = RegOwnResources().dialog(MAKEINTRESOURCEA(dialogId));
            ASSERT_NE(own, nullptr) << dialogId;
            if (hasLetters(own->caption)) {
                EXPECT_NE(decoded(dialog.caption, contents->codePage), decoded(own->caption, 1252))
                    << language.file << " caption of " << dialogId;
            }
            for (const DialogControl& control : own->controls) {
                // Controls are paired by id here, not by position. The search stops at the first
                // match, so controls that share an id are all compared with that one.
                auto translated = std::find_if(
                    dialog.controls.begin(), dialog.controls.end(),
                    [&](const DialogControl& other) { return other.id == control.id; });
                ASSERT_NE(translated, dialog.controls.end()) << dialogId << " " << control.id;
                if (hasLetters(control.text) && sameControlsEverywhere.count(control.id) == 0) {
                    EXPECT_NE(decoded(translated->text, contents->codePage),
                              decoded(control.text, 1252))
                        << language.file << " dialog " << dialogId << " control " << control.id;
                }
            }
        }
    }
}
