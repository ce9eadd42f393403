/*
 * Runs the connection-type dialog and the message boxes for real, checking first the dialog's
 * contents and results, then pictures of them in two languages. Because a modal call blocks, each
 * test arranges the button click before it opens the dialog; the callback reads or photographs the
 * widget while it is shown. The resource handle, code page and message-box hook are shared state,
 * so they are put back afterwards.
 */
#include "registration/testsupport/RegTestSupport.h"

#include "platform/dialog/Mbcs.h"
#include "platform/dialog/QtApplication.h"
#include "platform/dialog/QtMessageBox.h"
#include "platform/dialog/ResourceFile.h"
#include "platform/dialog/testsupport/GoldenImage.h"
#include "platform/dialog/testsupport/ModalDialogs.h"
#include "registration/app/CRegException.h"
#include "registration/app/ConnectionTypeDialog.h"
#include "registration/app/RegPresenter.h"

#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The shipped language file's resources, made current with its code page.
class LanguageFile {
  public:
    LanguageFile(const char* name, unsigned codePage) {
        std::optional<ResourceFileContents> contents =
            ResourceFile::readFile(std::string(ZV_PROGRAM_DIR) + "/" + name);
        // If the file cannot be read, the current resources stay in use and only the code page
        // changes.
        if (contents) {
            ResourceFile::addTo(module_, *contents);
            AfxSetResourceHandle(module_.instance());
        }
        Mbcs::setCodePage(codePage);
    }
    // The destructor body runs before module_ is destroyed, so the resource handle has left the
    // module by the time it goes. The page goes back to a fixed 1252, not to a saved value.
    ~LanguageFile() {
        AfxSetResourceHandle(RegOwnResources().instance());
        Mbcs::setCodePage(1252);
    }

  private:
    ResourceModule module_;
};

QImage shotOf(const std::function<void()>& show, const std::string& button) {
    QImage shot;
    // Must precede show(), which returns only after the click has closed the dialog; by then the
    // callback has filled shot.
    clickWhenShown(button, [&](QWidget& dialog) { shot = dialog.grab().toImage(); });
    show();
    return shot;
}

} // namespace

TEST(ConnectionTypeDialog, ShowsTheFourWaysAndTheServer) {
    RegSandbox sandbox;
    QtApplication::ensure();
    QStringList options;
    int edits = 0;
    QString title;
    clickWhenShown("OK", [&](QWidget& dialog) {
        title = dialog.windowTitle();
        for (auto* option : dialog.findChildren<QRadioButton*>())
            options << option->text();
        edits = static_cast<int>(dialog.findChildren<QLineEdit*>().size());
    });
    EXPECT_EQ(RunConnectionTypeDialog(nullptr), IDOK);
    EXPECT_EQ(title, "Product Registration");
    EXPECT_EQ(options, (QStringList{"Direct", "Socks Server", "HTTP Server", "Autoproxy Server"}));
    EXPECT_EQ(edits, 1);
    // The click arranged above served one run, so the second run needs its own.
    clickWhenShown("Cancel");
    EXPECT_EQ(RunConnectionTypeDialog(nullptr), IDCANCEL);
}

TEST(Golden, DialogsAndBoxesInEnglishAndJapanese) {
    RegSandbox sandbox;
    QtApplication::ensure();
    QtMessageBox boxes;
    MessageBoxHook* previous = MessageBoxHook::install(&boxes);
    // Exception 102 gives a box with OK alone and 115 one with Yes and No, so the two cover both
    // button layouts.
    auto warning = [] {
        CRegException exception(102);
        ReportRegException(&exception);
    };
    auto question = [] {
        CRegException exception(115);
        ReportRegException(&exception);
    };
    auto connection = [] { RunConnectionTypeDialog(nullptr); };
    expectLooksLikeGolden(shotOf(connection, "OK"), ZV_GOLDEN_DIR, "connection-type-enu");
    expectLooksLikeGolden(shotOf(warning, "OK"), ZV_GOLDEN_DIR, "warning-enu");
    expectLooksLikeGolden(shotOf(question, "&No"), ZV_GOLDEN_DIR, "yes-no-enu");
    {
        // The inner scope ends the Japanese resources and code page before the hook is put back.
        LanguageFile japanese("PRZNVJPN.res", 932);
        expectLooksLikeGolden(shotOf(connection, "OK"), ZV_GOLDEN_DIR, "connection-type-jpn");
        expectLooksLikeGolden(shotOf(warning, "OK"), ZV_GOLDEN_DIR, "warning-jpn");
        expectLooksLikeGolden(shotOf(question, "&No"), ZV_GOLDEN_DIR, "yes-no-jpn");
    }
    // boxes is a local object, so the hook must stop pointing at it before the test returns.
    MessageBoxHook::install(previous);
}
