/*
 * Runs real installations from a small program folder in a sandbox and checks the window's result,
 * the copied files and the install key. InstallShowingWindow blocks until its window closes, so
 * pressOkWhenDone starts a timer beforehand that reads the window and presses OK from inside the
 * modal loop. What it saw is handed back in a Shown. The last test needs no window and checks the
 * progress reports directly.
 */
#include "LauncherTestSupport.h"

#include "launcher/setup/Installation.h"
#include "launcher/setup/InstallerWindow.h"
#include "platform/dialog/QtApplication.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// What the installer's window showed once it had its result.
struct Shown {
    QString title, message;
    bool messageFits = false, barVisible = false;
    int barValue = -1, barMaximum = -1;
    QImage shot;
};

// Waits, from inside the window's modal loop, until its OK button can be
// pressed, notes what the window shows, then presses OK.
void pressOkWhenDone(Shown& shown) {
    auto* poll = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    // The pointers are captured by value because this function returns before the first tick.
    // shown is captured by reference and must outlive the window.
    QObject::connect(poll, &QTimer::timeout, [=, &shown] {
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QPushButton* ok = window ? window->findChild<QPushButton*>() : nullptr;
        if (ok == nullptr || !ok->isEnabled()) {
            // After 10 seconds the test fails and the window is closed, so that a stuck
            // installation does not keep the poll going for ever.
            if (clock->elapsed() < 10000)
                return;
            ADD_FAILURE() << "the installer did not finish";
            if (window)
                window->done(0);
        } else {
            shown.title = window->windowTitle();
            auto* label = window->findChild<QLabel*>();
            shown.message = label->text();
            // heightForWidth gives the height the wrapped text needs at the label's present width;
            // a smaller label would cut it off.
            shown.messageFits = label->height() >= label->heightForWidth(label->width());
            auto* bar = window->findChild<QProgressBar*>();
            shown.barVisible = bar->isVisible();
            shown.barValue = bar->value();
            shown.barMaximum = bar->maximum();
            shown.shot = window->grab().toImage();
            ok->click();
        }
        // Stopped before the clock is deleted, as another tick would use it. The timer is deleted
        // later because its own signal is still being handled.
        poll->stop();
        poll->deleteLater();
        delete clock;
    });
    poll->start(5);
}

class InstallerWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QtApplication::ensure();
        writeProgramFolder(programs);
    }

    bool install(Shown& shown) {
        Installation installation(programs, target);
        // Must come before the next call, which returns only after the window has been closed.
        pressOkWhenDone(shown);
        return InstallShowingWindow(installation);
    }

    // Declared before the paths, whose initializers call sandbox.path().
    LauncherSandbox sandbox;
    fs::path programs = sandbox.path() / "bin", target = sandbox.path() / "Games" / "Zentrivo";
};

TEST_F(InstallerWindowTest, ShowsWhereTheGameIsOnceCopied) {
    Shown shown;
    EXPECT_TRUE(install(shown));
    EXPECT_EQ(shown.title, QStringLiteral("Zentrivo Setup"));
    EXPECT_EQ(shown.message,
              QString::fromStdString("Zentrivo is installed in " + target.string() +
                                     ".\n\nTo play, start the launcher again and choose Play."));
    EXPECT_TRUE(shown.messageFits);
    EXPECT_TRUE(shown.barVisible);
    EXPECT_EQ(shown.barValue, shown.barMaximum);
    EXPECT_TRUE(fs::exists(target / "GamePks" / "Demo" / "Pack.MMS"));
    EXPECT_EQ(installedFolder(), target.string() + "/");
}

TEST_F(InstallerWindowTest, ShowsWhyTheGameCouldNotBeInstalled) {
    // Without the program file checkGame fails, which is the first step, so nothing is copied and
    // no key is written.
    fs::remove(programs / "zentrivo");
    Shown shown;
    EXPECT_FALSE(install(shown));
    EXPECT_EQ(shown.message,
              QString::fromStdString("Zentrivo could not be installed: the game's program file "
                                     "zentrivo is not in " +
                                     programs.string() + "."));
    EXPECT_TRUE(shown.messageFits);
    EXPECT_FALSE(shown.barVisible);
    EXPECT_EQ(installedFolder(), "");
}

TEST(Installation, ReportsProgressUpToEveryByteOfTheGame) {
    LauncherSandbox sandbox;
    fs::path programs = sandbox.path() / "bin";
    writeProgramFolder(programs);
    std::ofstream(programs / "ZentrSnd.MMA") << std::string(5000, 's');
    std::uintmax_t size = 0;
    // Adds up what the installer should copy; the launcher's own program is left out, as the
    // installer skips it.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(programs))
        if (entry.is_regular_file() && entry.path().filename() != "launcher")
            size += entry.file_size();

    std::vector<std::pair<std::uintmax_t, std::uintmax_t>> reports;
    Installation installation(programs, sandbox.path() / "game");
    ASSERT_TRUE(installation.install(
        [&](std::uintmax_t copied, std::uintmax_t total) { reports.emplace_back(copied, total); }));
    // At least the opening report of 0 and one after a copied file.
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports.front().first, 0u);
    EXPECT_EQ(reports.back().first, size);
    for (std::size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].second, size);
        // Strictly rising, since folders and empty files add no report.
        EXPECT_TRUE(i == 0 || reports[i].first > reports[i - 1].first) << "report " << i;
    }
}

} // namespace
