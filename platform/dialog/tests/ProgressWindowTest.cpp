/*
 * Drives a modal progress window from inside its own event loop and checks when it may close and
 * what it shows. Each test hands runActing a function that acts on the open dialog. One test works
 * on the window's own thread, the other calls it from a worker thread and then delivers the posted
 * events.
 */
#include "platform/dialog/ProgressWindow.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

// Runs the window and, from inside its modal loop, act on it; ends the loop
// should act leave the window open.
void runActing(ProgressWindow& window, std::function<void(QDialog&)> act) {
    // Queued before run() blocks; the zero timer fires once the modal loop is processing events.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "the window did not show";
            return;
        }
        act(*dialog);
        if (dialog->isVisible())
            dialog->done(0);
    });
    window.run();
}

TEST(ProgressWindow, ClosesOnlyOnceItHasItsResult) {
    ProgressWindow window("Setup", "Copying...");
    runActing(window, [&window](QDialog& dialog) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // sendEvent returns after the event is handled, so visibility can be checked at once.
        QApplication::sendEvent(&dialog, &escape);
        EXPECT_TRUE(dialog.isVisible()) << "Escape closed it before its result";
        dialog.close();
        EXPECT_TRUE(dialog.isVisible()) << "closed before its result";
        EXPECT_FALSE(dialog.findChild<QPushButton*>()->isEnabled());
        window.showDone("Done.");
        dialog.close();
        EXPECT_FALSE(dialog.isVisible());
    });
}

struct Progress {
    // The amounts, and the bar value expected on a scale of 0 to 1000: 1 of 4 gives 250, and 0 of
    // 0 counts as full.
    std::uintmax_t done, total;
    int bar;
};

class ProgressWindowProgress : public ::testing::TestWithParam<Progress> {};

// The calls of a worker thread reach the window in order: the bar as the
// progress left it, then the result beside the hidden bar.
TEST_P(ProgressWindowProgress, ShowsAnotherThreadsCallsInOrder) {
    const Progress progress = GetParam();
    ProgressWindow window("Setup", "Copying...");
    runActing(window, [&](QDialog& dialog) {
        // The window's thread waits in join, so the worker's calls must not wait for it in turn.
        // They take effect when sendPostedEvents runs.
        std::thread([&] {
            // A different amount that the second call must replace: for 1 of 4 this is 4 of 11,
            // which would leave the bar near 363 if the order were lost.
            window.showProgress(progress.total, progress.total + 7);
            window.showProgress(progress.done, progress.total);
            window.showFailed("It failed: \u201Cdisc\u201D.");
        }).join();
        QCoreApplication::sendPostedEvents();
        auto* bar = dialog.findChild<QProgressBar*>();
        EXPECT_EQ(bar->value(), progress.bar);
        EXPECT_FALSE(bar->isVisible());
        EXPECT_EQ(dialog.findChild<QLabel*>()->text(),
                  QStringLiteral("It failed: \u201Cdisc\u201D."));
        dialog.findChild<QPushButton*>()->click();
    });
}

// The last amounts exceed the int that QProgressBar takes, so they must be scaled down before they
// reach it.
INSTANTIATE_TEST_SUITE_P(
    Amounts, ProgressWindowProgress,
    ::testing::Values(Progress{0, 10, 0}, Progress{1, 4, 250}, Progress{999, 1000, 999},
                      Progress{3, 3, 1000}, Progress{0, 0, 1000},
                      Progress{(std::uintmax_t(1) << 40) / 2, std::uintmax_t(1) << 40, 500}));

} // namespace
