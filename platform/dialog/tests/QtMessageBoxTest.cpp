/*
 * Puts up real message boxes through QtMessageBox and checks what they show and which Windows
 * answer comes back. Because show does not return until its box is answered, each test arranges
 * the answer first, with a timer that fires inside the box's own event loop and finds the box as
 * the active modal widget. The last test calls show from a worker thread while the main thread
 * keeps processing events.
 */
#include "platform/dialog/QtMessageBox.h"
#include "platform/dialog/QtApplication.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// What a box showed, copied out while it is open, so that a test can compare it after show has
// returned.
struct Seen {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Answers the next message box with act, after noting what it shows.
void answerNextBox(Seen& seen, std::function<void(QMessageBox&)> act) {
    // The zero timer fires only once an event loop runs, so it is armed before show and goes off
    // inside it. Since that is after this function has returned, act is captured by copy, while
    // seen is a reference and must outlive the show call.
    QTimer::singleShot(0, [&seen, act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Noted before act runs, because act closes the box.
        seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                box->standardButton(box->defaultButton())};
        act(*box);
    });
}

void press(QMessageBox& box, QMessageBox::StandardButton which) {
    box.button(which)->click();
}

TEST(QtMessageBox, ShowsTheTypesButtonsAndIconAndAnswersWithTheChosenId) {
    QtApplication::ensure();
    QtMessageBox hook;
    struct Case {
        UINT type;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton defaultButton;
        QMessageBox::StandardButton chosen;
        int answer;
    };
    // Without an MB_DEFBUTTON flag the first button is the default. Some rows choose a button
    // other than the default: MB_RETRYCANCEL with MB_DEFBUTTON2 has Cancel as default but clicks
    // Retry, so IDRETRY can only come from the click.
    const Case cases[] = {
        {MB_YESNO | MB_ICONQUESTION, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question,
         QMessageBox::Yes, QMessageBox::Yes, IDYES},
        {MB_YESNO | MB_ICONQUESTION, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question,
         QMessageBox::Yes, QMessageBox::No, IDNO},
        {MB_OK | MB_ICONWARNING, QMessageBox::Ok, QMessageBox::Warning, QMessageBox::Ok,
         QMessageBox::Ok, IDOK},
        {MB_RETRYCANCEL | MB_ICONHAND | MB_DEFBUTTON2, QMessageBox::Retry | QMessageBox::Cancel,
         QMessageBox::Critical, QMessageBox::Cancel, QMessageBox::Retry, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3,
         QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::NoIcon,
         QMessageBox::Ignore, QMessageBox::Ignore, IDIGNORE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Seen seen;
        answerNextBox(seen, [&c](QMessageBox& box) { press(box, c.chosen); });
        // Bytes 0x93 and 0x94 are the curly quotes of Windows-1252, expected below as U+201C and
        // U+201D, so this also checks that the text is decoded from the code page.
        EXPECT_EQ(hook.show(nullptr, "Line one.\nLine \x93two\x94", "Caption", c.type), c.answer);
        EXPECT_EQ(seen.title, QStringLiteral("Caption"));
        EXPECT_EQ(seen.text, QStringLiteral("Line one.\nLine \u201Ctwo\u201D"));
        EXPECT_EQ(seen.buttons, c.buttons);
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.defaultButton, c.defaultButton);
    }
}

TEST(QtMessageBox, EscapeAnswersCancel) {
    QtApplication::ensure();
    QtMessageBox hook;
    Seen seen;
    answerNextBox(seen, [](QMessageBox& box) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Sent straight to the box, so the key does not depend on which widget has the focus.
        QApplication::sendEvent(&box, &escape);
    });
    EXPECT_EQ(hook.show(nullptr, "text", "caption", MB_OKCANCEL), IDCANCEL);
}

TEST(QtMessageBox, BoxesFromOtherThreadsShowOnTheMainThread) {
    QtApplication::ensure();
    QtMessageBox hook;
    int answer = 0;
    std::atomic<bool> done{false};
    // The box runs its own loop on the main thread; this timer answers it there.
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            press(*box, QMessageBox::Ok);
    });
    // Repeats every 5 ms, since the moment the worker's box appears is not known; a single shot
    // could fire too early.
    answerer.start(5);
    std::thread worker([&] {
        answer = hook.show(nullptr, "from a worker", "Worker", MB_OK);
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    // The main thread has to process events for the worker's box to appear; five seconds bounds
    // the wait.
    while (!done && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!done) {
        worker.detach(); // still waiting for its box; the test has failed
        FAIL() << "the box was not shown on the main thread";
    }
    // Joining first makes the worker's write to the plain int answer visible here.
    worker.join();
    EXPECT_EQ(answer, IDOK);
}

} // namespace
