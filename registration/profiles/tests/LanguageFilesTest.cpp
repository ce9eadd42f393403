#include "registration/app/tests/RegTestSupport.h"

#include "platform/dialog/Mbcs.h"
#include "platform/dialog/ResourceFile.h"
#include "registration/app/CRegException.h"
#include "registration/app/RegStrings.h"
#include "registration/profiles/CRegCountry.h"
#include "registration/profiles/CRegProduct.h"
#include "registration/profiles/LanguageResources.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct Shipped {
    const char* file;
    unsigned codePage;
    const char* title;
};

const Shipped shipped[] = {
    {"PRZNVFRA.res", 1252, "Enregistrement du produit Zentrivo"},
    {"PRZNVJPN.res", 932, "Zentrivo \xe8\xa3\xbd\xe5\x93\x81\xe7\x99\xbb\xe9\x8c\xb2"},
};

// Every string id the compiled tables name.
std::set<int> namedIds() {
    std::set<int> ids{IDS_TITLE};
    for (int country = 0; country < COUNTRY_COUNT; ++country)
        ids.insert(GetCountryNameId(country));
    const CRegProduct* product = GetCurrentProduct();
    for (int site = 0; site < product->GetWebSiteCount(); ++site) {
        ids.insert(product->GetWebSiteTitleId(site));
        ids.insert(product->GetWebSiteAddressId(site));
    }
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

} // namespace

TEST(LanguageFiles, HoldEverythingTheWizardHas) {
    std::set<int> own;
    for (const StringTableEntry& entry : RegOwnStrings())
        own.insert(static_cast<int>(entry.id));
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
        EXPECT_EQ(ids, own) << language.file;
        for (WORD dialogId : {IDD_CONNECTION_TYPE, IDD_WAIT}) {
            const DialogTemplate* ownDialog = RegOwnResources().dialog(MAKEINTRESOURCEA(dialogId));
            ASSERT_NE(ownDialog, nullptr);
            ASSERT_EQ(contents->dialogs.count(dialogId), 1u) << dialogId;
            const DialogTemplate& dialog = contents->dialogs.at(dialogId);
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
        Mbcs::setCodePage(language.codePage);
        AfxSetResourceHandle(
            LoadLanguageResources(language.file, language.codePage, ZV_PROGRAM_DIR "/"));
        EXPECT_EQ(Mbcs::toUtf8(LoadRegString(IDS_TITLE).str()), language.title);
    }
    Mbcs::setCodePage(932);
    EXPECT_EQ(Mbcs::toUtf8(GetCountryName(76).str()), "\xe6\x97\xa5\xe6\x9c\xac"); // Japan
    Mbcs::setCodePage(1252);
    AfxSetResourceHandle(RegOwnResources().instance());
}
