#include "registration/app/tests/RegTestSupport.h"
#include "registration/pages/tests/ShippedLanguage.h"
#include "registration/pages/tests/WizardFixture.h"

#include "platform/dialog/tests/GoldenImage.h"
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
    QApplication::processEvents();
    return WindowHandles::widget(dialog)->grab().toImage();
}

void expectShot(HWND dialog, const std::string& name) {
    expectLooksLikeGolden(shotOf(dialog), ZV_GOLDEN_DIR, name);
}

class Golden : public WizardFixture {
  protected:
    Golden() {
        GetRegOptions().splashdelay = "60";
        SetCurrentLanguage(new CRegLanguageEnglish);
    }
    // Shoots the contact page (after fill), then leaves the wizard.
    void shootContactPage(const std::string& name, std::function<void(HWND)> fill) {
        WizardScript script;
        script.on(SPLASH, [](HWND splash) { pressKey(splash, Qt::Key_Space); })
            .on(1026, [&](HWND page) {
                fill(page);
                expectShot(page, name);
            });
        exitFrom(script, 1026);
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
                    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                    ASSERT_NE(menu, nullptr);
                    expectLooksLikeGolden(menu->grab().toImage(), ZV_GOLDEN_DIR, "about-menu-enu");
                    QTest::keyClick(menu, Qt::Key_A); // its access key
                });
                QTest::mouseClick(WindowHandles::widget(splash)->windowHandle(), Qt::RightButton,
                                  Qt::NoModifier, QPoint(40, 40));
            })
        .on(IDOK,
            [](HWND about) {
                expectShot(about, "about-enu");
                click(about, IDOK);
            })
        .on(SPLASH, [](HWND splash) { pressKey(splash, Qt::Key_Space); })
        .on(1026,
            [](HWND page) {
                expectShot(page, "contact-enu");
                type(page, 1009, "Ada");
                type(page, 1010, "Lovelace");
                type(page, 1017, "1 Main Street");
                type(page, 1016, "Springfield");
                choose(page, 1150, "Illinois");
                choose(page, 1042, "Ms.");
                type(page, 1014, "62701");
                type(page, 1011, "ada@example.org");
                click(page, 1026);
            })
        .on(1002,
            [](HWND survey) {
                expectShot(survey, "survey-enu");
                click(survey, 1141);
            })
        .on(1158, [](HWND exit) {
            expectShot(exit, "exit-confirmation-enu");
            CheckDlgButton(exit, 1148, BST_UNCHECKED);
            click(exit, 1158);
        });
    pages_.RunSplash();
    EXPECT_TRUE(script.finished());
}

TEST_F(Golden, ContactPageInFrenchWithACanadianAddress) {
    ShippedLanguage french(new CRegLanguageFrench, "PRZNVFRA.res", 1252);
    shootContactPage("contact-fra", [](HWND page) {
        choose(page, 1043, "Canada");
        choose(page, 1150, "Qu");
        type(page, 1009, "Gabrielle");
        type(page, 1010, "Roy");
        type(page, 1016,
             "Montr\xE9"
             "al");
        type(page, 1014, "H2X 1Y4");
        CheckDlgButton(page, 1045, BST_CHECKED);
    });
}

TEST_F(Golden, ContactPageInJapaneseWithFreeTextTitles) {
    ShippedLanguage japanese(new CRegLanguageJapanese, "PRZNVJPN.res", 932);
    shootContactPage("contact-jpn", [](HWND page) {
        char kind[16];
        GetClassNameA(GetDlgItem(page, 1042), kind, sizeof kind);
        EXPECT_STREQ(kind, "Edit");
        type(page, 1010, "\x8E\x52\x93\x63"); // Yamada
        type(page, 1009, "\x89\xD4\x8E\x71"); // Hanako
        type(page, 1041, "\x97\x6C");         // sama
    });
}

TEST_F(Golden, SmallDialogs) {
    GetRegRecord()->SetRegistrationNumber("0123456789ABCDE");
    GetSysInfoRecord()->SetProdName("Zentrivo");
    struct Shot {
        const char* name;
        int button;
        std::function<void()> run;
    };
    const Shot shots[] = {
        {"thank-you-enu", 1157, [] { CThankYouDlg().DoModal(); }},
        {"connect-error-enu", 1155,
         [] { CConnectErrorDlg(nullptr, LoadRegString(634) + LoadRegString(127)).DoModal(); }},
        {"phone-form-enu", 1055, [] { CPhoneFormDlg().DoModal(); }},
        {"phone-exit-enu", 1083,
         [] {
             CPlainDlg(IDD_PHONE_EXIT, {1082, 1083}).DoModal();
         }},
        {"privacy-enu", 1154, [] { CPrivacyDlg().DoModal(); }},
    };
    for (const Shot& shot : shots) {
        WizardScript script;
        script.on(shot.button, [&](HWND dialog) {
            expectShot(dialog, shot.name);
            click(dialog, shot.button);
        });
        shot.run();
        EXPECT_TRUE(script.finished()) << shot.name;
    }
    CPrintAbortDlg abort;
    abort.Show();
    expectShot(abort.m_hWnd, "print-abort-enu");
    click(abort.m_hWnd, 1153);
    EXPECT_TRUE(abort.PumpAndCheckAborted());
}
