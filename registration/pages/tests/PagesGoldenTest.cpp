/*
 * Compares pictures of the wizard's pages and small dialogs with stored golden images, mostly in
 * English, with the contact page also in French and Japanese. Steps queued on a WizardScript
 * receive each dialog as it opens, fill it where needed, take its picture through expectShot and
 * then close it or move on. The picture has to come before the click that closes the dialog. An
 * image's name ends in its language: enu, fra or jpn.
 */
#include "registration/pages/tests/ShippedLanguage.h"
#include "registration/pages/tests/WizardFixture.h"
#include "registration/testsupport/RegTestSupport.h"

#include "platform/dialog/testsupport/GoldenImage.h"
#include "registration/app/CRegException.h"
#include "registration/app/RegOptions.h"
#include "registration/app/RegResources.h"
#include "registration/app/WizardDialogs.h"
#include "registration/pages/CSplashDlg.h"
#include "registration/pages/SmallDialogs.h"
#include "registration/pages/WizardPages.h"
#include "registration/posting/CSysInfoRecord.h"
#include "registration/profiles/CRegLanguage.h"
#include "registration/record/CRegRecord.h"
#include "registration/record/CSurveyRecord.h"

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QImage shotOf(HWND dialog) {
    // Pending layout and paint events are handled first, so the picture includes what a step has
    // just typed or chosen.
    QApplication::processEvents();
    return WindowHandles::widget(dialog)->grab().toImage();
}

void expectShot(HWND dialog, const std::string& name) {
    expectLooksLikeGolden(shotOf(dialog), ZV_GOLDEN_DIR, name);
}

class Golden : public WizardFixture {
  protected:
    Golden() {
        // Keeps the splash up until a step acts on it. Every script that starts the wizard here
        // therefore needs a step for SPLASH, or its later steps would wait behind it.
        GetRegOptions().splashdelay = "60";
        // Set for each test before its body runs; a test in another language replaces it with a
        // ShippedLanguage.
        SetCurrentLanguage(new CRegLanguageEnglish);
    }
    // Shoots the contact page (after fill), then leaves the wizard.
    void shootContactPage(const std::string& name, std::function<void(HWND)> fill) {
        // The fill function gets the open contact page and must leave it open, as the picture and
        // the exit steps come after it. Capturing name and fill by reference works because
        // RunSplash returns only when the wizard has closed.
        WizardScript script;
        script.on(SPLASH, [](HWND splash) { pressKey(splash, Qt::Key_Space); })
            .on(IDC_CONTACT_NEXT, [&](HWND page) {
                fill(page);
                expectShot(page, name);
            });
        exitFrom(script, IDC_CONTACT_NEXT);
        pages_.RunSplash();
        EXPECT_TRUE(script.finished());
    }

    ScriptedBoxes boxes_;
};

} // namespace

TEST_F(Golden, SplashAboutContactAndSurveyPages) {
    WizardScript script;
    script
        .on(SPLASH,
            [](HWND splash) {
                expectShot(splash, "splash-enu");
                // The about box is on the splash's context menu; a right
                // click opens it (and is no skip).
                QTimer::singleShot(0, [] {
                    // This runs from a timer started before the click below, because the menu has
                    // to be caught while it is open, and the click may not return before the menu
                    // closes.
                    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                    // A failure leaves only this lambda. The about box then does not open, and the
                    // script waits for it until its time limit ends the test program.
                    ASSERT_NE(menu, nullptr);
                    expectLooksLikeGolden(menu->grab().toImage(), ZV_GOLDEN_DIR, "about-menu-enu");
                    QTest::keyClick(menu, Qt::Key_A); // its access key
                });
                // The click goes to the native window, not the widget, because Qt derives the
                // context menu event from a right click at the window level. Sent to the widget,
                // it would arrive as plain mouse events and open no menu.
                QTest::mouseClick(WindowHandles::widget(splash)->windowHandle(), Qt::RightButton,
                                  Qt::NoModifier, QPoint(40, 40));
            })
        .on(IDOK,
            [](HWND about) {
                expectShot(about, "about-enu");
                click(about, IDOK);
            })
        .on(SPLASH, [](HWND splash) { pressKey(splash, Qt::Key_Space); })
        .on(IDC_CONTACT_NEXT,
            [](HWND page) {
                // Taken before anything is typed, so the golden shows the page as it first opens.
                expectShot(page, "contact-enu");
                type(page, IDC_FIRST_NAME, "Ada");
                type(page, IDC_LAST_NAME, "Lovelace");
                type(page, IDC_STREET, "1 Main Street");
                type(page, IDC_CITY, "Springfield");
                choose(page, IDC_STATE, "Illinois");
                choose(page, IDC_PREFIX, "Ms.");
                type(page, IDC_POSTAL_CODE, "62701");
                type(page, IDC_EMAIL, "ada@example.org");
                click(page, IDC_CONTACT_NEXT);
            })
        .on(IDC_SUBMIT,
            [](HWND survey) {
                expectShot(survey, "survey-enu");
                click(survey, IDC_SURVEY_EXIT);
            })
        .on(IDC_EXIT_LEAVE, [](HWND exit) {
            // The picture comes before the reminder is unchecked, so it shows the box in its
            // initial state.
            expectShot(exit, "exit-confirmation-enu");
            CheckDlgButton(exit, IDC_REMIND_LATER, BST_UNCHECKED);
            click(exit, IDC_EXIT_LEAVE);
        });
    pages_.RunSplash();
    EXPECT_TRUE(script.finished());
}

TEST_F(Golden, ContactPageInFrenchWithACanadianAddress) {
    ShippedLanguage french(new CRegLanguageFrench, "PRZNVFRA.res", 1252);
    shootContactPage("contact-fra", [](HWND page) {
        choose(page, IDC_COUNTRY, "Canada");
        // The beginning is enough to find the entry and avoids the accented byte that follows it.
        choose(page, IDC_STATE, "Qu");
        type(page, IDC_FIRST_NAME, "Gabrielle");
        type(page, IDC_LAST_NAME, "Roy");
        // The literal is split because a hex escape takes all hex digits that follow: in one
        // piece, the "a" of "al" would be read as part of the escape.
        type(page, IDC_CITY,
             "Montr\xE9"
             "al");
        type(page, IDC_POSTAL_CODE, "H2X 1Y4");
        CheckDlgButton(page, IDC_FRENCH_MAIL, BST_CHECKED);
    });
}

TEST_F(Golden, ContactPageInJapaneseWithFreeTextTitles) {
    ShippedLanguage japanese(new CRegLanguageJapanese, "PRZNVJPN.res", 932);
    shootContactPage("contact-jpn", [](HWND page) {
        // Under Japanese the title is an edit control and not a list, which is why the steps below
        // type the suffix where the other languages choose it.
        char kind[16];
        GetClassNameA(GetDlgItem(page, IDC_PREFIX), kind, sizeof kind);
        EXPECT_STREQ(kind, "Edit");
        // These are bytes of code page 932, two to a character, so they are right only while the
        // Japanese ShippedLanguage is in force.
        type(page, IDC_LAST_NAME, "\x8E\x52\x93\x63");  // Yamada
        type(page, IDC_FIRST_NAME, "\x89\xD4\x8E\x71"); // Hanako
        type(page, IDC_SUFFIX, "\x97\x6C");             // sama
    });
}

TEST_F(Golden, SmallDialogs) {
    // Set before any dialog is built, so that whatever a dialog draws from these records is the
    // same on every run.
    GetRegRecord()->SetRegistrationNumber("0123456789ABCDE");
    GetSysInfoRecord()->SetProdName("Zentrivo");
    struct Shot {
        const char* name;
        // Serves twice: the script recognises the dialog by this control, and the step clicks it
        // to close the dialog.
        int button;
        std::function<void()> run;
    };
    const Shot shots[] = {
        {"thank-you-enu", IDC_THANK_YOU_EXIT, [] { CThankYouDlg().DoModal(); }},
        {"connect-error-enu", IDC_CONNECT_ERROR_OK,
         [] { CConnectErrorDlg(nullptr, LoadRegString(634) + LoadRegString(127)).DoModal(); }},
        {"phone-form-enu", IDC_PHONE_FORM_NEXT, [] { CPhoneFormDlg().DoModal(); }},
        {"phone-exit-enu", IDC_PHONE_EXIT_NEXT,
         [] {
             CPlainDlg(IDD_PHONE_EXIT, {IDC_PHONE_EXIT_BACK, IDC_PHONE_EXIT_NEXT}).DoModal();
         }},
        {"privacy-enu", IDC_PRIVACY_OK, [] { CPrivacyDlg().DoModal(); }},
    };
    for (const Shot& shot : shots) {
        WizardScript script;
        script.on(shot.button, [&](HWND dialog) {
            expectShot(dialog, shot.name);
            click(dialog, shot.button);
        });
        // Blocks in the dialog's own loop until the step has clicked the button, so the script has
        // to be ready before this call.
        shot.run();
        EXPECT_TRUE(script.finished()) << shot.name;
    }
    CPrintAbortDlg abort;
    abort.Show();
    expectShot(abort.m_hWnd, "print-abort-enu");
    // The click comes while no printout is running; the next pump must still report it as an
    // abort.
    click(abort.m_hWnd, IDC_PRINT_ABORT_CANCEL);
    EXPECT_TRUE(abort.PumpAndCheckAborted());
}
