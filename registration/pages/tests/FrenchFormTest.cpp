/*
 * Runs the registration wizard's real dialogs in French, and in part in English and Japanese, and
 * checks the query they write, the choices a second run brings back, the wording of message boxes
 * and whether texts fit their controls. A test makes its ShippedLanguage first, then queues steps
 * on a WizardScript, and only then opens the wizard or a dialog, because that call does not return
 * until the steps have closed it. The steps run in the order they were queued, from inside the
 * dialogs' own loops, and hand their findings to the test through captured locals.
 */
#include "registration/pages/tests/ShippedLanguage.h"
#include "registration/pages/tests/WizardFixture.h"

#include "platform/kernel/testsupport/HeldFileLock.h"
#include "registration/app/CRegException.h"
#include "registration/app/RegResources.h"
#include "registration/pages/CSurveyPage.h"
#include "registration/pages/SmallDialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The wizard sending nowhere (connect=no), its query on standard output.
// Texts typed or chosen are Windows-1252 bytes: "\xC9tats" begins
// "États-Unis", "Qu\xE9" "Québec".
class FrenchForm : public WizardFixture {
  protected:
    // The base class has saved the options before this body runs, so its destructor undoes these
    // three settings.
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
    // Next is not clicked here, so a caller can still replace a choice before leaving the page, as
    // the English run does with "Mrs." over the "M" below.
    choose(page, IDC_COUNTRY, country);
    // Entries are matched by how they begin, so this takes the first title in the list that starts
    // with M, whatever the language.
    choose(page, IDC_PREFIX, "M");
    type(page, IDC_FIRST_NAME, "Ada");
    type(page, IDC_INITIAL, "B");
    type(page, IDC_LAST_NAME, "Lovelace");
    type(page, IDC_STREET, "1 Main Street");
    type(page, IDC_CITY, "Springfield");
    choose(page, IDC_STATE, state);
    type(page, IDC_POSTAL_CODE, zip);
    type(page, IDC_PHONE, "217 555 0100");
    type(page, IDC_EMAIL, "ada@example.org");
}

// Submits from the survey page and leaves from the connection-error dialog,
// the reminder chosen.
void submitAndLeave(WizardScript& script) {
    // Queues the steps without running them. As a script works strictly in order, any step for the
    // contact page has to be added before this call.
    script.on(IDC_SUBMIT, [](HWND survey) { click(survey, IDC_SUBMIT); })
        .on(IDC_CONNECT_ERROR_OK, [](HWND error) { click(error, IDC_CONNECT_ERROR_OK); });
}

// Finds "key=" and takes what follows up to the next "&" or line end. In
// "stateProv=IL&suffix=fils\n" the key "suffix" is found at 13, its value starts at 13 + 6 + 1 =
// 20 and the line end is at 24, which gives four characters, "fils". With no delimiter left the
// count is huge and substr stops at the end of the query. The first match counts, so the key must
// not be the tail of a longer key that comes earlier.
std::string valueIn(const std::string& query, const std::string& key) {
    std::size_t at = query.find(key + "=");
    // A missing key reads differently from a key with an empty value, which gives "".
    if (at == std::string::npos)
        return "(none)";
    at += key.size() + 1;
    return query.substr(at, query.find_first_of("&\n", at) - at);
}

// The visible texts of the dialog that their controls cut.
std::vector<std::string> cutTexts(HWND dialog) {
    std::vector<std::string> cut;
    // The search goes through all levels of children, so controls inside group boxes or other
    // containers are measured too.
    for (QWidget* control : WindowHandles::widget(dialog)->findChildren<QWidget*>()) {
        if (!control->isVisible())
            continue;
        // A wrapping label may use several lines, so the height it needs at its present width is
        // compared: one that needs 39 pixels and has 26 is cut. A label on a single line is cut
        // when its text wants more width than it has.
        if (auto* label = qobject_cast<QLabel*>(control)) {
            const bool fits = label->wordWrap()
                                  ? label->heightForWidth(label->width()) <= label->height()
                                  : label->sizeHint().width() <= label->width();
            if (!fits)
                cut.push_back(label->text().toStdString());
        } else if (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control)) {
            // The size hint of these buttons includes the box or circle beside the text, so the
            // width alone decides.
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
    script.on(IDC_CONTACT_NEXT, [&](HWND page) {
        // The country is chosen before the visibility is read, so the check sees the form as it
        // stands for an American address.
        choose(page, IDC_COUNTRY, "\xC9tats");
        for (int id : {IDC_STATE_LABEL, IDC_STATE, IDC_INITIAL_LABEL, IDC_INITIAL, IDC_SUFFIX_LABEL,
                       IDC_SUFFIX})
            if (!IsWindowVisible(GetDlgItem(page, id)))
                hidden.push_back(id);
        fillPage(page, "\xC9tats", "Illinois", "62701");
        choose(page, IDC_SUFFIX, "fils");
        click(page, IDC_CONTACT_NEXT);
    });
    submitAndLeave(script);
    const std::string query = run(script);
    // The message is built only when the check fails, and then the list has an entry, so hidden[0]
    // does not touch an empty vector.
    EXPECT_TRUE(hidden.empty()) << hidden[0];
    EXPECT_EQ(valueIn(query, "stateProv"), "IL");
    EXPECT_EQ(valueIn(query, "initial"), "B");
    EXPECT_EQ(valueIn(query, "suffix"), "fils");
}

TEST_F(FrenchForm, ChoicesSavedInEnglishComeBackInFrench) {
    {
        WizardScript script;
        script
            .on(IDC_CONTACT_NEXT,
                [](HWND page) {
                    // The prefix set by fillPage is replaced just below, since the French run must
                    // find one particular title.
                    fillPage(page, "Canada", "Quebec", "H2X 1Y4");
                    choose(page, IDC_PREFIX, "Mrs.");
                    choose(page, IDC_SUFFIX, "Jr.");
                    click(page, IDC_CONTACT_NEXT);
                })
            .on(IDC_SUBMIT, [](HWND survey) {
                choose(survey, IDC_QUESTION1, "Retail store");
                choose(survey, IDC_QUESTION2, "Read positive review");
                choose(survey, IDC_QUESTION3, "7 - 8");
                click(survey, IDC_SUBMIT);
            });
        script.on(IDC_CONNECT_ERROR_OK, [](HWND error) { click(error, IDC_CONNECT_ERROR_OK); });
        run(script);
    }
    // The records in memory go, but the sandbox with the saved settings stays. Without this the
    // second run could show the first run's answers without having read them back.
    ForgetTheRun();
    ShippedLanguage french(new CRegLanguageFrench, "PRZNVFRA.res", 1252);
    std::vector<std::string> shown;
    WizardScript script;
    script
        .on(IDC_CONTACT_NEXT,
            [&](HWND page) {
                // The controls give bytes of the current code page, while the expected literals
                // are UTF-8, so each text is converted before it is kept.
                for (int id : {IDC_PREFIX, IDC_SUFFIX, IDC_COUNTRY, IDC_STATE})
                    shown.push_back(Mbcs::toUtf8(textOf(page, id)));
                click(page, IDC_CONTACT_NEXT);
            })
        .on(IDC_SUBMIT, [&](HWND survey) {
            for (int id : {IDC_QUESTION1, IDC_QUESTION2, IDC_QUESTION3})
                shown.push_back(Mbcs::toUtf8(textOf(survey, id)));
        });
    // The first step this adds waits for the same survey page as the step above, which reads the
    // page and leaves it open. It must be added after that step, or the page would be closed
    // unread.
    exitFrom(script, IDC_SUBMIT);
    run(script);
    // The first four are from the contact page, the last three from the survey, in the order of
    // the loops above. "Canada" and "7 - 8" read the same in both languages; the other five show
    // that a choice comes back as its French counterpart and not as the saved run's English text.
    EXPECT_EQ(shown, (std::vector<std::string>{"Madame", "fils", "Canada", "Québec", "Magasin",
                                               "Critique favorable du produit", "7 - 8"}));
}

TEST_F(FrenchForm, PrintQuestionIsFrench) {
    ShippedLanguage french(new CRegLanguageFrench, "PRZNVFRA.res", 1252);
    setenv("ZENTRIVO_PRINT_FILE", (sandbox_.path() / "form.pdf").c_str(), 1);
    // Answers the print question with Cancel. The test reads the question from this object and not
    // from the fixture's boxes_.
    ScriptedBoxes boxes({IDCANCEL});
    WizardScript script;
    script.on(IDC_CONTACT_NEXT, [](HWND page) {
        fillPage(page, "Canada", "Qu\xE9", "H2X 1Y4");
        click(page, IDC_CONTACT_NEXT);
    });
    script.on(IDC_SUBMIT, [](HWND survey) { click(survey, IDC_SUBMIT); })
        .on(IDC_CONNECT_ERROR_OK,
            [](HWND error) {
                // Confirming with this option set brings up the print question. As it is
                // cancelled, the error dialog has to be answered once more, which the next step
                // does by choosing the reminder.
                click(error, IDC_PRINT_AND_MAIL);
                click(error, IDC_CONNECT_ERROR_OK);
            })
        .on(IDC_CONNECT_ERROR_OK, [](HWND error) {
            click(error, IDC_PROMPT_LATER);
            click(error, IDC_CONNECT_ERROR_OK);
        });
    run(script);
    // Cleared before the assertion below, which leaves the test at once if it fails and would
    // otherwise pass the variable on to later tests.
    unsetenv("ZENTRIVO_PRINT_FILE");
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown[0].text, "Imprimer sur File ?");
    EXPECT_EQ(boxes.shown[0].caption, "Imprimer");
}

TEST_F(FrenchForm, NoTextOfAnyDialogIsCutInAnyLanguage) {
    struct Shipped {
        const char* name;
        // A function and not a ready object, so that a language is created only when its turn in
        // the loop comes.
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
    // Each dialog is built inside its lambda, so the strings from LoadRegString are loaded under
    // the language current at that moment and not when this table is set up.
    const Dialog dialogs[] = {
        {IDC_SUBMIT, [] { CSurveyPage(nullptr).DoModal(); }},
        {IDC_THANK_YOU_EXIT, [] { CThankYouDlg().DoModal(); }},
        {IDC_CONNECT_ERROR_OK,
         [] { CConnectErrorDlg(nullptr, LoadRegString(634) + LoadRegString(127)).DoModal(); }},
        {IDC_PHONE_FORM_NEXT, [] { CPhoneFormDlg().DoModal(); }},
        {IDC_PHONE_EXIT_NEXT,
         [] {
             CPlainDlg(IDD_PHONE_EXIT, {IDC_PHONE_EXIT_BACK, IDC_PHONE_EXIT_NEXT}).DoModal();
         }},
        {IDC_PRIVACY_OK, [] { CPrivacyDlg().DoModal(); }},
        {IDC_EXIT_LEAVE, [] { CExitConfirmDlg().DoModal(); }},
        {IDOK, [] { CDialog(IDD_ABOUT).DoModal(); }},
    };
    std::vector<std::string> cut;
    // Cut texts are gathered instead of failing at once, so one run reports them for every
    // language and dialog, each with its language's name.
    auto note = [&](const char* language, HWND dialog) {
        for (const std::string& text : cutTexts(dialog))
            cut.push_back(std::string(language) + ": " + text);
    };
    for (const Shipped& shipped : languages) {
        // Lives for one round of the loop; its destructor puts English back before the next
        // language is set.
        ShippedLanguage language(shipped.make(), shipped.file, shipped.codePage);
        // The contact page as the wizard runs it (its school label is set then).
        WizardScript script;
        script.on(IDC_CONTACT_NEXT, [&](HWND page) { note(shipped.name, page); });
        exitFrom(script, IDC_CONTACT_NEXT);
        run(script);
        // The contact page's script stays alive and keeps polling during this loop. Its limit of
        // 20 seconds therefore covers all the dialogs of one language, not just the contact page.
        for (const Dialog& dialog : dialogs) {
            WizardScript one;
            one.on(dialog.button, [&](HWND shown) {
                note(shipped.name, shown);
                // Ends the dialog directly, so the action behind its closing button, such as
                // saving and sending on Submit, does not run.
                EndDialog(shown, IDCANCEL);
            });
            dialog.run();
            EXPECT_TRUE(one.finished()) << dialog.button;
        }
        // Show returns at once and runs no loop of its own, so this dialog is measured directly
        // between Show and Destroy, without a script.
        CPrintAbortDlg abort;
        abort.Show();
        note(shipped.name, abort.m_hWnd);
        abort.Destroy();
    }
    for (const std::string& text : cut)
        ADD_FAILURE() << "cut: " << text;
}

// Answers that cannot be saved are said whole in the buyer's language, the reason the
// settings give included.
TEST_F(FrenchForm, TheUnsavedAnswersWarningIsWholeInFrenchAndJapanese) {
    const std::string hive = (sandbox_.path() / "settings" / "HKCU.reg").string();
    HeldFileLock held(hive + ".lock");
    // Without the lock the answers could be saved, and there would be no warning to compare.
    ASSERT_TRUE(held.held());
    struct Shipped {
        const char* name;
        std::function<CRegLanguage*()> make;
        const char* file;
        unsigned codePage;
        // Built at run time because it names the sandbox's path twice: first the settings file,
        // then its lock file within the reason. The colon between the parts follows the language,
        // " : " in French and ": " in Japanese.
        std::string warning; // UTF-8
    } languages[] = {
        {"French", [] { return new CRegLanguageFrench; }, "PRZNVFRA.res", 1252,
         "Vos réponses n'ont pas pu être enregistrées sur cet ordinateur ; elles ne seront pas "
         "reprises la prochaine fois : " +
             hive + " : " + hive + ".lock est utilisé par un autre programme."},
        {"Japanese", [] { return new CRegLanguageJapanese; }, "PRZNVJPN.res", 932,
         "回答をこのコンピューターに保存できなかったため、次回は入力されません: " + hive + ": " +
             hive + ".lock は別のプログラムが使用中です。"},
    };
    for (const Shipped& shipped : languages) {
        SCOPED_TRACE(shipped.name);
        ShippedLanguage language(shipped.make(), shipped.file, shipped.codePage);
        WizardScript script;
        submitAndLeave(script);
        // boxes_ collects the boxes of both rounds, so the count so far is the index of this
        // round's first box. If French showed one box, the Japanese warning is shown[1].
        const std::size_t before = boxes_.shown.size();
        CSurveyPage(nullptr).DoModal();
        EXPECT_TRUE(script.finished()) << script.remaining();
        // The warning comes first, as Submit saves before it sends.
        ASSERT_GT(boxes_.shown.size(), before);
        // Has to be converted while the ShippedLanguage is alive, since the bytes are in its code
        // page, 1252 or 932.
        EXPECT_EQ(Mbcs::toUtf8(boxes_.shown[before].text), shipped.warning);
        // Drops the records this round left in memory, so the next language starts from the same
        // state.
        ForgetTheRun();
    }
}
