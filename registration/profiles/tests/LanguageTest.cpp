/*
 * Checks what each language asks for, its names and code page, how a locale name leads to a
 * language and a country, and when a language's resource file is used in place of the wizard's
 * own. The later tests write small resource files into the sandbox, or use the built ones, and
 * read texts and pictures back through the module. Creating a language makes its code page
 * current, and strings come from the current resource handle. Both outlive a single test, so the
 * tests that change them put back 1252 and the wizard's own module.
 */
#include "registration/testsupport/RegTestSupport.h"

#include "platform/dialog/GdiHandles.h"
#include "platform/dialog/Mbcs.h"
#include "platform/dialog/ResourceFile.h"
#include "registration/app/CRegException.h"
#include "registration/app/RegBitmaps.h"
#include "registration/profiles/CRegCountry.h"
#include "registration/profiles/CRegLanguage.h"
#include "registration/profiles/LanguageResources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>

namespace {

// Turns a position in the flag table into the matching question. Position 8, the state, has no
// case because its answer needs a country; it would fall to the default and give the bold-headings
// answer, so the caller must leave it out.
bool flagOf(const CRegLanguage& language, int n) {
    switch (n) {
    case 0:
        return language.AsksFirstName();
    case 1:
        return language.AsksLastName();
    case 2:
        return language.AsksPrefix();
    case 3:
        return language.AsksSuffix();
    case 4:
        return language.AsksInitial();
    case 5:
        return language.AsksSecondAddressLine();
    case 6:
        return language.AsksStreet();
    case 7:
        return language.AsksCity();
    case 9:
        return language.AsksPostalCode();
    case 10:
        return language.AsksCountry();
    case 11:
        return language.AsksJobTitle();
    case 12:
        return language.AsksCompany();
    case 13:
        return language.AsksPhone();
    case 14:
        return language.AsksExtension();
    case 15:
        return language.AsksField17();
    case 16:
        return language.OffersFrenchMail();
    default:
        return language.UsesBoldHeadings();
    }
}

// Creates a language that the caller owns, without making it the current one, and drops what is
// printed meanwhile. Its code page does become current and stays so after the object is gone.
std::unique_ptr<CRegLanguage> make(const char* name) {
    testing::internal::CaptureStdout();
    std::unique_ptr<CRegLanguage> language(CreateLanguage(name));
    testing::internal::GetCapturedStdout();
    return language;
}

} // namespace

TEST(Language, FlagsOfEveryLanguage) {
    RegSandbox sandbox;
    // By index: first name, last name, prefix, suffix, initial, second line,
    // street, city, (state), postal code, country, job title, company,
    // telephone, extension, field 17, French mail, bold headings.
    const struct {
        const char *code, *flags;
    } rows[] = {
        {"ITA", "111001110111111101"}, {"ELL", "111011110111111101"}, {"DAN", "111001110111111101"},
        {"RUS", "111001110111111101"}, {"JPN", "111101111111111100"}, {"CHS", "111001110111111100"},
        {"KOR", "011001110111111100"}, {"SVE", "110011110111111101"}, {"THA", "111111110111111100"},
        {"FRA", "111111111111111111"}, {"ESP", "111000110111111101"}, {"DEU", "111101110111111101"},
        {"CHT", "111001110111111100"}, {"NLD", "111001110111111101"}, {"NOR", "110001110111111101"},
        {"CSY", "111101110111111101"}, {"TRK", "110001110111111101"}, {"PLK", "111000110111111101"},
        {"ENU", "111111111111111111"}, {"HUN", "111101110111111101"}, {"FIN", "110001110111111101"},
        {"PTG", "110011110111111101"}, {"PTB", "110010111111111101"},
    };
    // The rows stand in the order of the language ids, ITA as 0 to PTB as 22. The code in small
    // letters also serves as a name for CreateLanguage.
    for (int index = 0; index < 23; ++index) {
        CString name = rows[index].code;
        name.MakeLower();
        std::unique_ptr<CRegLanguage> language = make(name);
        ASSERT_EQ(language->GetId(), index) << rows[index].code;
        EXPECT_EQ(GetLanguageCodeOf(index).str(), rows[index].code);
        for (int n = 0; n < 18; ++n) {
            // The digit at position 8 is never compared. Without a country the state is not asked
            // for, even in rows that have a 1 there, such as JPN.
            if (n != 8) {
                EXPECT_EQ(flagOf(*language, n), rows[index].flags[n] == '1')
                    << rows[index].code << " flag " << n;
            }
        }
        EXPECT_FALSE(language->AsksState(nullptr)) << rows[index].code;
    }
    AfxSetResourceHandle(RegOwnResources().instance());
    Mbcs::setCodePage(1252);
}

// Whether a state is asked for depends on the pair, not on the country alone: the United States
// has a list, yet Japanese and German do not ask for it. English asks for all four countries that
// have lists, and not for Germany, which has none.
TEST(Language, StateIsAskedByLanguageAndCountry) {
    RegSandbox sandbox;
    struct Case {
        const char* language;
        int country;
        bool asked;
    } cases[] = {
        {"english", 158, true},   {"english", 21, true},           {"english", 27, true},
        {"english", 76, true},    {"english", 56, false},          {"french", 27, true},
        {"french", 158, true},    {"french", 51, false},           {"japanese", 76, true},
        {"japanese", 158, false}, {"portuguese_brazil", 21, true}, {"german", 56, false},
        {"german", 158, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(make(c.language)->AsksState(GetCountryProfile(c.country)), c.asked)
            << c.language << c.country;
    Mbcs::setCodePage(1252);
}

TEST(Language, NamesAndCodePages) {
    RegSandbox sandbox;
    EXPECT_EQ(FindLanguageId("portuguese_brazil"), 22);
    EXPECT_EQ(FindLanguageId("spanish - modern sort"), 10);
    EXPECT_EQ(FindLanguageId("French"), -1); // exact and case-sensitive
    EXPECT_EQ(FindLanguageId("endoflist"), -1);
    // An unknown name still gives a usable language, English, whereas FindLanguageId answers -1
    // for a name it does not know.
    EXPECT_EQ(make("xyz")->GetId(), LANGUAGE_ENGLISH);
    EXPECT_EQ(make("xyz")->GetResourceFileName().str(), "PRZNVENU.res");
    EXPECT_EQ(make("portuguese_brazil")->GetResourceFileName().str(), "PRZNVPTB.res");
    struct Case {
        const char* name;
        unsigned codePage;
    } cases[] = {{"japanese", 932}, {"chs", 936},      {"korean", 949}, {"cht", 950},
                 {"czech", 1250},   {"polish", 1250},  {"hun", 1250},   {"russian", 1251},
                 {"greek", 1253},   {"turkish", 1254}, {"thai", 874},   {"german", 1252},
                 {"english", 1252}};
    for (const Case& c : cases) {
        EXPECT_EQ(make(c.name)->GetCodePage(), c.codePage) << c.name;
        // The language made in the line above is already destroyed here; the code page it set
        // remains.
        EXPECT_EQ(Mbcs::codePage(), c.codePage) << c.name; // made current with the language
    }
    Mbcs::setCodePage(1252);
}

// Two forms are understood: names in words, such as "French_France.1252", and codes, such as
// "fr_CA.UTF-8". For Chinese the form matters: "Chinese_Taiwan.950" gives language 5, but zh_TW
// gives 12. For Portuguese the country part chooses between 21 and 22. An unknown pair of codes
// falls back to English and the United States, while an unknown word keeps that country but gives
// language -1.
TEST(Locale, LanguageAndCountryOfLocaleNames) {
    struct Case {
        const char* locale;
        int language, country;
    } cases[] = {
        {"English_United States.1252", 18, 158},
        {"Portuguese_Brazil.1252", 22, 21},
        {"Portuguese_Portugal.1252", 21, 121},
        {"Chinese_Taiwan.950", 5, 145},
        {"Spanish - Modern Sort_Spain.1252", 10, 137},
        {"German_Switzerland.1252", 11, 143},
        {"French_France.1252", 9, 51},
        {"English_United Kingdom.1252", 18, 157},
        {"Chinese_People's Republic of China.936", 5, 33},
        {"Klingon", -1, 158},
        {"de_DE.UTF-8", 11, 56},
        {"de_AT", 11, 7},
        {"pt_BR.UTF-8", 22, 21},
        {"pt_PT.UTF-8", 21, 121},
        {"zh_TW.UTF-8", 12, 145},
        {"zh_HK.UTF-8", 12, 66},
        {"zh_CN.GB2312", 5, 33},
        {"ja_JP.UTF-8", 4, 76},
        {"fr_CA.UTF-8", 9, 27},
        {"fr_BE.UTF-8", 9, 14},
        {"en_GB.UTF-8", 18, 157},
        {"ko_KR.EUC-KR", 6, 136},
        {"th_TH.UTF-8", 8, 148},
        {"sv_SE@euro", 7, 142},
        {"xx_XX.UTF-8", 18, 158},
        {"C", 18, 158},
        {"C.UTF-8", 18, 158},
        {"POSIX", 18, 158},
    };
    for (const Case& c : cases) {
        // The language is found in two steps, from locale to name and from name to id, so this
        // also checks that the names of the first step are ones the second knows.
        EXPECT_EQ(FindLanguageId(LanguageNameOfLocale(c.locale)), c.language) << c.locale;
        EXPECT_EQ(CountryIndexOfLocale(c.locale), c.country) << c.locale;
    }
}

TEST(LanguageResources, OnlyAWholeFileInItsCodePageServes) {
    RegSandbox sandbox;
    ResourceFileContents french;
    french.strings[564] = "Enregistrement du produit Zentrivo";
    std::vector<BYTE> bytes = ResourceFile::write(french);
    // The folder ends in "/", as the one from GetProgramFolder does.
    CString folder = (sandbox.path().string() + "/").c_str();
    auto writeFile = [&](const char* name, std::span<const BYTE> data) {
        std::ofstream(sandbox.path() / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()),
                   static_cast<std::streamsize>(data.size()));
    };
    writeFile("PRZNVFRA.res", bytes);
    // Three bytes short, so the file is not whole and must be turned down even though its
    // beginning is in order.
    writeFile("PRZNVDEU.res", std::span(bytes).first(bytes.size() - 3));
    writeFile("PRZNVJPN.res", bytes); // written in 1252, not 932

    HINSTANCE own = RegOwnResources().instance();
    HINSTANCE loaded = LoadLanguageResources("PRZNVFRA.res", 1252, folder);
    ASSERT_NE(loaded, own);
    AfxSetResourceHandle(loaded);
    EXPECT_EQ(LoadRegString(564).str(), "Enregistrement du produit Zentrivo");
    EXPECT_EQ(LoadLanguageResources("PRZNVFRA.res", 1252, folder), loaded); // loaded once
    EXPECT_EQ(LoadLanguageResources("PRZNVDEU.res", 1252, folder), own);
    EXPECT_EQ(LoadLanguageResources("PRZNVJPN.res", 932, folder), own);
    // This file was never written; a missing file leads to the wizard's own resources and not to
    // an error.
    EXPECT_EQ(LoadLanguageResources("PRZNVITA.res", 1252, folder), own);
    AfxSetResourceHandle(own);
    // Reading the same id again shows that the text follows the current handle.
    EXPECT_EQ(LoadRegString(564).str(), "Zentrivo Product Registration");
}

// A language file's pictures at depths other than 8 bits: a 24-bit one has
// no palette and is drawn all the same; a 4-bit one with 16 colours used has
// a 16-entry palette and its pixels after those entries.
TEST(LanguageResources, PicturesOfOtherDepthsAreDrawn) {
    RegSandbox sandbox;
    // Builds a picture two pixels wide and one high: a 40-byte header, four bytes for each palette
    // entry, then the pixel rows. Rows are filled up to a multiple of four bytes, so two 24-bit
    // pixels take 8 bytes, not 6, and two 4-bit pixels take 4, not 1.
    auto dib = [](WORD bits, DWORD colours, std::vector<BYTE> rows) {
        BITMAPINFOHEADER header{40, 2, 1, 1, bits, BI_RGB, 0, 0, 0, colours, 0};
        std::vector<BYTE> bytes(40 + 4 * colours, 0);
        std::memcpy(bytes.data(), &header, 40);
        // A palette entry is stored as blue, green, red and a spare byte, so entry 15 starts at 40
        // + 60 = 100 and its green is byte 101. The other entries stay black.
        if (colours != 0)
            bytes[40 + 4 * 15 + 1] = 255; // colour 15 green
        bytes.insert(bytes.end(), rows.begin(), rows.end());
        return bytes;
    };
    ResourceFileContents contents;
    contents.strings[564] = "Registrazione del prodotto Zentrivo";
    // 24-bit pixels are stored blue first, so 0, 0, 255 is red and 255, 0, 0 is blue.
    contents.bitmaps[1135] = dib(24, 0, {0, 0, 255, 255, 0, 0, 0, 0}); // red, blue
    // The high half of a byte is the left pixel: F0 gives colour 15, then colour 0. If the pixels
    // were read from the wrong place after the palette, these colours would not come out.
    contents.bitmaps[1136] = dib(4, 16, {0xF0, 0, 0, 0});              // green, black
    std::vector<BYTE> bytes = ResourceFile::write(contents);
    std::ofstream(sandbox.path() / "PRZNVITA.res", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));

    HINSTANCE module =
        LoadLanguageResources("PRZNVITA.res", 1252, (sandbox.path().string() + "/").c_str());
    ASSERT_NE(module, RegOwnResources().instance());
    AfxSetResourceHandle(module);
    EXPECT_EQ(LoadRegString(564).str(), "Registrazione del prodotto Zentrivo");
    EXPECT_EQ(LoadBitmapPalette(1135), nullptr);
    ASSERT_NE(LoadBitmapPalette(1136), nullptr);
    EXPECT_EQ(GdiHandles::findAs<GdiPalette>(LoadBitmapPalette(1136))->entries.size(), 16u);
    EXPECT_EQ(GetBitmapSize(1135).width, 2);

    HDC dc = CreateCompatibleDC(nullptr);
    // The canvas starts grey, so a pixel that was not drawn cannot pass for one of the expected
    // colours, black included.
    std::vector<BYTE> canvas = dib(24, 0, std::vector<BYTE>(2 * 8, 0x80));
    // dib writes a height of 1; the 16 bytes given are two rows of 8, so the header is corrected
    // to match.
    reinterpret_cast<BITMAPINFOHEADER*>(canvas.data())->biHeight = 2;
    HBITMAP target = CreateDIBitmap(nullptr, reinterpret_cast<BITMAPINFOHEADER*>(canvas.data()),
                                    CBM_INIT, canvas.data() + 40,
                                    reinterpret_cast<BITMAPINFO*>(canvas.data()), DIB_RGB_COLORS);
    HGDIOBJ previous = SelectObject(dc, target);
    // The first picture goes to row 0 and the second to row 1, so one canvas shows both.
    DrawBitmap(dc, 0, 0, 0, 0, 1135, 0, 0);
    DrawBitmap(dc, 0, 1, 0, 0, 1136, 0, 0);
    // A reference into the bitmap behind target, so it must not be used after DeleteObject.
    const QImage& drawn = GdiHandles::findAs<GdiBitmap>(target)->image;
    EXPECT_EQ(QColor(drawn.pixel(0, 0)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(drawn.pixel(1, 0)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(drawn.pixel(0, 1)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(drawn.pixel(1, 1)), QColor(0, 0, 0));
    // The old bitmap is selected back first, because one still selected into a device context
    // cannot be deleted.
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(target);
    AfxSetResourceHandle(RegOwnResources().instance());
}

// A saved choice is recognised by its text in another language and shown as the same choice in the
// current one: "M." becomes "Mr." under the wizard's own resources, and "Mr." becomes "M." in
// French. A text that matches no choice, like "Herr", stays as it was saved, and so does one that
// is already the current language's.
TEST(Language, ChoicesSavedInAnotherLanguageAreTranslated) {
    RegSandbox sandbox;
    const CString folder = ZV_PROGRAM_DIR "/";
    const std::vector<int> prefixes = {172, 173, 174, 175, 176};
    struct Case {
        const char* file; // the current language's; null: the wizard's own
        unsigned codePage;
        const char *saved, *shown;
    } cases[] = {
        {nullptr, 1252, "M.", "Mr."},
        {nullptr, 1252, "Mrs.", "Mrs."},
        {nullptr, 1252, "Herr", "Herr"},
        {"PRZNVFRA.res", 1252, "Mr.", "M."},
        {"PRZNVFRA.res", 1252, "Mlle", "Mlle"},
        {"PRZNVJPN.res", 932, "\x97\x6C", "\x97\x6C"}, // its own
        {"PRZNVJPN.res", 932, "Mr.", "Mr."},           // not of its code page
    };
    for (const Case& c : cases) {
        HINSTANCE module = c.file ? LoadLanguageResources(c.file, c.codePage, folder)
                                  : RegOwnResources().instance();
        // The module and the code page belong together and are both set before the call, since the
        // result depends on the current language's texts and on the code page they are written in.
        // In Japanese "Mr." is left alone for that reason.
        AfxSetResourceHandle(module);
        Mbcs::setCodePage(c.codePage);
        EXPECT_EQ(TranslateSavedChoice(c.saved, prefixes, folder).str(), c.shown) << c.saved;
    }
    AfxSetResourceHandle(RegOwnResources().instance());
    Mbcs::setCodePage(1252);
}
