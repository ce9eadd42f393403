/*
 * Drives the real contact page through scripted wizard runs and checks what its entry fields
 * accept. One group of tests types one character beyond each field's limit in English, French and
 * Japanese; the other types characters that the form's code page may lack. Each test passes its
 * check to onContactPage, which picks a country, runs the check on the live page and then leaves
 * the wizard.
 */
#include "registration/pages/tests/ShippedLanguage.h"
#include "registration/pages/tests/WizardFixture.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Runs the contact page in the language with the country chosen, then
// leaves the wizard.
class ContactFields : public WizardFixture {
  protected:
    ContactFields() { GetRegOptions().splashdelay = "0"; }
    // The script has to be complete before RunSplash, which returns only when the run is over;
    // that is why the handler can capture the arguments by reference. The final expectation
    // catches a run that ended without completing the script, in which the check might not have
    // been reached.
    void onContactPage(const char* country, std::function<void(HWND)> check) {
        WizardScript script;
        script.on(IDC_CONTACT_NEXT, [&](HWND page) {
            choose(page, IDC_COUNTRY, country);
            check(page);
        });
        exitFrom(script, IDC_CONTACT_NEXT);
        pages_.RunSplash();
        EXPECT_TRUE(script.finished());
    }

    ScriptedBoxes boxes_;
};

// The limit counts bytes in the form's code page, which equal characters only for single-byte
// text.
struct Limit {
    int field;
    std::size_t bytes;
};

// Every entry field of the page takes its limit and not one character more.
void expectLimits(HWND page, std::vector<Limit> limits) {
    for (const Limit& limit : limits) {
        SCOPED_TRACE(limit.field);
        type(page, limit.field, "");
        // For a limit of 30 this types 31 letters, and the field must hold exactly 30.
        typeKeys(page, limit.field, std::string(limit.bytes + 1, 'a').c_str());
        EXPECT_EQ(textOf(page, limit.field), std::string(limit.bytes, 'a'));
        auto* edit = qobject_cast<QLineEdit*>(controlOf(page, limit.field));
        // A failed ASSERT returns from this helper only, skipping the remaining fields; the test
        // itself goes on.
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text().size(), static_cast<qsizetype>(limit.bytes)); // what it shows
    }
}

const std::vector<Limit> contactLimits = {
    {IDC_FIRST_NAME, 30},  {IDC_INITIAL, 1},      {IDC_LAST_NAME, 30}, {IDC_JOB_TITLE, 60},
    {IDC_COMPANY, 50},     {IDC_SECOND_LINE, 50}, {IDC_STREET, 50},    {IDC_CITY, 40},
    {IDC_POSTAL_CODE, 10}, {IDC_PHONE, 20},       {IDC_EXTENSION, 5},  {IDC_EMAIL, 60},
};

} // namespace

TEST_F(ContactFields, TakeTheirLimitsInEnglishForTheUnitedStates) {
    onContactPage("United States", [](HWND page) { expectLimits(page, contactLimits); });
}

TEST_F(ContactFields, TakeTheirLimitsInFrenchForCanada) {
    ShippedLanguage french(new CRegLanguageFrench, "PRZNVFRA.res", 1252);
    onContactPage("Canada", [](HWND page) { expectLimits(page, contactLimits); });
}

TEST_F(ContactFields, TakeTheirLimitsInBytesInJapaneseForJapan) {
    ShippedLanguage japanese(new CRegLanguageJapanese, "PRZNVJPN.res", 932);
    onContactPage("\x93\xFA\x96\x7B", [](HWND page) {
        // Works on a copy, since the shared table also serves the tests where these two fields are
        // not checked as free text.
        std::vector<Limit> limits = contactLimits;
        limits.push_back({IDC_PREFIX, 50}); // the free-text titles
        limits.push_back({IDC_SUFFIX, 50});
        expectLimits(page, limits);
        // A double-byte character takes two bytes of the 30.
        type(page, IDC_LAST_NAME, "");
        typeKeys(page, IDC_LAST_NAME,
                 "\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3042"
                 "\u3042\u3042\u3042\u3042\u3042\u3042");
        // Sixteen characters of two bytes each would need 32 bytes; fifteen fill the 30 exactly,
        // and the last is refused whole rather than cut in half.
        EXPECT_EQ(textOf(page, IDC_LAST_NAME).size(), 30u);
    });
}

namespace {

struct Typed {
    int field;
    const char* keys;  // UTF-8
    const char* taken; // in the form's code page
};

// Each field takes of the keys what the form's code page holds; a field
// that refused everything looks as it did before.
void expectTaken(HWND page, const std::vector<Typed>& typed) {
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.keys);
        type(page, t.field, "");
        QWidget* edit = controlOf(page, t.field);
        // Taken after the field is cleared, so it shows the empty field that a complete refusal
        // must leave behind.
        QImage before = edit->grab().toImage();
        typeKeys(page, t.field, t.keys);
        EXPECT_EQ(textOf(page, t.field), t.taken);
        // Compares the widget's Unicode text as well, so a character dropped from the control's
        // text but still displayed would fail.
        EXPECT_EQ(qobject_cast<QLineEdit*>(edit)->text().toStdString(), Mbcs::toUtf8(t.taken));
        if (*t.taken == 0) {
            EXPECT_EQ(edit->grab().toImage(), before);
        }
    }
}

} // namespace

TEST_F(ContactFields, RefuseWhatTheEnglishFormsCodePageLacks) {
    onContactPage("United States", [](HWND page) {
        // Refusal works by character, not by whole input: "Köln 本" loses only its last character
        // and keeps the space before it.
        expectTaken(page, {{IDC_LAST_NAME, "Иванова", ""},
                           {IDC_JOB_TITLE, "本", ""},
                           {IDC_CITY, "日本", ""},
                           {IDC_LAST_NAME, "Müller", "M\xFCller"},
                           {IDC_CITY, "Köln 本", "K\xF6ln "}});
    });
}

TEST_F(ContactFields, RefuseWhatTheJapaneseFormsCodePageLacks) {
    ShippedLanguage japanese(new CRegLanguageJapanese, "PRZNVJPN.res", 932);
    onContactPage("\x93\xFA\x96\x7B", [](HWND page) {
        // Here the accented Latin letter is the one refused, while the two characters before it
        // stay as four bytes.
        expectTaken(page, {{IDC_CITY, "한국", ""}, {IDC_CITY, "東京é", "\x93\x8C\x8B\x9E"}});
    });
}
