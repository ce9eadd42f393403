#include "registration/pages/tests/ShippedLanguage.h"
#include "registration/pages/tests/WizardFixture.h"

#include "registration/app/CRegException.h"
#include "registration/app/RegResources.h"
#include "registration/pages/CSurveyPage.h"
#include "registration/pages/SmallDialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The wizard sending nowhere (connect=no), its query on standard output.
// Texts typed or chosen are Windows-1252 bytes: "\xC9tats" begins
// "États-Unis", "Qu\xE9" "Québec".
class FrenchForm : public WizardFixture {
  protected:
    FrenchForm() {
        GetRegOptions().splashdelay = "0";
        GetRegOptions().connect = "no";
        GetRegOptions().regressionTest = "yes";
    }
    // Runs the wizard; what it wrote to standard output (the query).
    std::string run(WizardScript& script) {
        testing::internal::CaptureStdout();
        pages_.RunSplash();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(script.finished()) << script.remaining();
        return out;
    }

    ScriptedBoxes boxes_;
};

// A buyer in the country and state, with every field the form asks.
void fillPage(HWND page, const char* country, const char* state, const char* zip) {
    choose(page, 1043, country);
    choose(page, 1042, "M");
    type(page, 1009, "Ada");
    type(page, 1008, "B");
    type(page, 1010, "Lovelace");
    type(page, 1017, "1 Main Street");
    type(page, 1016, "Springfield");
    choose(page, 1150, state);
    type(page, 1014, zip);
    type(page, 1013, "217 555 0100");
    type(page, 1011, "ada@example.org");
}

// Submits from the survey page and leaves from the connection-error dialog,
// the reminder chosen.
void submitAndLeave(WizardScript& script) {
    script.on(1002, [](HWND survey) { click(survey, 1002); }).on(1155, [](HWND error) {
        click(error, 1155);
    });
}

std::string valueIn(const std::string& query, const std::string& key) {
    std::size_t at = query.find(key + "=");
    if (at == std::string::npos)
        return "(none)";
    at += key.size() + 1;
    return query.substr(at, query.find_first_of("&\n", at) - at);
}

// The visible texts of the dialog that their controls cut.
std::vector<std::string> cutTexts(HWND dialog) {
    std::vector<std::string> cut;
    for (QWidget* control : WindowHandles::widget(dialog)->findChildren<QWidget*>()) {
        if (!control->isVisible())
            continue;
        if (auto* label = qobject_cast<QLabel*>(control)) {
            const bool fits = label->wordWrap()
                                  ? label->heightForWidth(label->width()) <= label->height()
                                  : label->sizeHint().width() <= label->width();
            if (!fits)
                cut.push_back(label->text().toStdString());
        } else if (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control)) {
            if (control->sizeHint().width() > control->width())
                cut.push_back(static_cast<QAbstractButton*>(control)->text().toStdString());
        }
    }
    return cut;
}

} // namespace

TEST_F(FrenchForm, AnAmericanAddressHasItsStateInitialAndSuffix) {
    ShippedLanguage french(new CRegLanguageFrench, "PRZNVFRA.res", 1252);
    std::vector<int> hidden;
    WizardScript script;
    script.on(1026, [&](HWND page) {
        choose(page, 1043, "\xC9tats");
        for (int id : {1066, 1150, 1056, 1008, 1059, 1041})
            if (!IsWindowVisible(GetDlgItem(page, id)))
                hidden.push_back(id);
        fillPage(page, "\xC9tats", "Illinois", "62701");
        choose(page, 1041, "fils");
        click(page, 1026);
    });
    submitAndLeave(script);
    const std::string query = run(script);
    EXPECT_TRUE(hidden.empty()) << hidden[0];
    EXPECT_EQ(valueIn(query, "stateProv"), "IL");
    EXPECT_EQ(valueIn(query, "initial"), "B");
    EXPECT_EQ(valueIn(query, "suffix"), "fils");
}

TEST_F(FrenchForm, ChoicesSavedInEnglishComeBackInFrench) {
    {
        WizardScript script;
        script
            .on(1026,
                [](HWND page) {
                    fillPage(page, "Canada", "Quebec", "H2X 1Y4");
                    choose(page, 1042, "Mrs.");
                    choose(page, 1041, "Jr.");
                    click(page, 1026);
                })
            .on(1002, [](HWND survey) {
                choose(survey, 1028, "Retail store");
                choose(survey, 1029, "Read positive review");
                choose(survey, 1030, "7 - 8");
                click(survey, 1002);
            });
        script.on(1155, [](HWND error) { click(error, 1155); });
        run(script);
    }
    ForgetTheRun();
    ShippedLanguage french(new CRegLanguageFrench, "PRZNVFRA.res", 1252);
    std::vector<std::string> shown;
    WizardScript script;
    script
        .on(1026,
            [&](HWND page) {
                for (int id : {1042, 1041, 1043, 1150})
                    shown.push_back(Mbcs::toUtf8(textOf(page, id)));
                click(page, 1026);
            })
        .on(1002, [&](HWND survey) {
            for (int id : {1028, 1029, 1030})
                shown.push_back(Mbcs::toUtf8(textOf(survey, id)));
        });
    exitFrom(script, 1002);
    run(script);
    EXPECT_EQ(shown, (std::vector<std::string>{"Madame", "fils", "Canada", "Québec", "Magasin",
                                               "Critique favorable du produit", "7 - 8"}));
}

TEST_F(FrenchForm, PrintQuestionIsFrench) {
    ShippedLanguage french(new CRegLanguageFrench, "PRZNVFRA.res", 1252);
    setenv("ZENTRIVO_PRINT_FILE", (sandbox_.path() / "form.pdf").c_str(), 1);
    ScriptedBoxes boxes({IDCANCEL});
    WizardScript script;
    script.on(1026, [](HWND page) {
        fillPage(page, "Canada", "Qu\xE9", "H2X 1Y4");
        click(page, 1026);
    });
    script.on(1002, [](HWND survey) { click(survey, 1002); })
        .on(1155,
            [](HWND error) {
                click(error, 1052);
                click(error, 1155);
            })
        .on(1155, [](HWND error) {
            click(error, 1051);
            click(error, 1155);
        });
    run(script);
    unsetenv("ZENTRIVO_PRINT_FILE");
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown[0].text, "Imprimer sur File ?");
    EXPECT_EQ(boxes.shown[0].caption, "Imprimer");
}

TEST_F(FrenchForm, NoTextOfAnyDialogIsCutInAnyLanguage) {
    struct Shipped {
        const char* name;
        std::function<CRegLanguage*()> make;
        const char* file;
        unsigned codePage;
    };
    const Shipped languages[] = {
        {"English", [] { return new CRegLanguageEnglish; }, nullptr, 1252},
        {"French", [] { return new CRegLanguageFrench; }, "PRZNVFRA.res", 1252},
        {"Japanese", [] { return new CRegLanguageJapanese; }, "PRZNVJPN.res", 932},
    };
    // Each dialog run by itself, known by the button that closes it.
    struct Dialog {
        int button;
        std::function<void()> run;
    };
    const Dialog dialogs[] = {
        {1002, [] { CSurveyPage(nullptr).DoModal(); }},
        {1157, [] { CThankYouDlg().DoModal(); }},
        {1155,
         [] { CConnectErrorDlg(nullptr, LoadRegString(634) + LoadRegString(127)).DoModal(); }},
        {1055, [] { CPhoneFormDlg().DoModal(); }},
        {1083,
         [] {
             CPlainDlg(IDD_PHONE_EXIT, {1082, 1083}).DoModal();
         }},
        {1154, [] { CPrivacyDlg().DoModal(); }},
        {1158, [] { CExitConfirmDlg().DoModal(); }},
        {IDOK, [] { CDialog(IDD_ABOUT).DoModal(); }},
    };
    std::vector<std::string> cut;
    auto note = [&](const char* language, HWND dialog) {
        for (const std::string& text : cutTexts(dialog))
            cut.push_back(std::string(language) + ": " + text);
    };
    for (const Shipped& shipped : languages) {
        ShippedLanguage language(shipped.make(), shipped.file, shipped.codePage);
        // The contact page as the wizard runs it (its school label is set then).
        WizardScript script;
        script.on(1026, [&](HWND page) { note(shipped.name, page); });
        exitFrom(script, 1026);
        run(script);
        for (const Dialog& dialog : dialogs) {
            WizardScript one;
            one.on(dialog.button, [&](HWND shown) {
                note(shipped.name, shown);
                EndDialog(shown, IDCANCEL);
            });
            dialog.run();
            EXPECT_TRUE(one.finished()) << dialog.button;
        }
        CPrintAbortDlg abort;
        abort.Show();
        note(shipped.name, abort.m_hWnd);
        abort.Destroy();
    }
    for (const std::string& text : cut)
        ADD_FAILURE() << "cut: " << text;
}
