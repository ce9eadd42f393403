// Driving the wizard's real dialogs from a test: a script of steps, each run
// on the first modal dialog that shows and matches it (by a control it has),
// from inside the dialogs' own loops; and the user's actions on a dialog's
// controls. A script that does not finish in 20 seconds fails the test
// program. Main thread only.
#pragma once

#include "platform/dialog/DialogWindow.h"
#include "platform/dialog/QtApplication.h"
#include "platform/dialog/WinUser.h"
#include "platform/dialog/WindowHandles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>

// The splash has no controls; every other dialog is known by one of its own.
constexpr int SPLASH = 0;

class WizardScript {
  public:
    using Step = std::function<void(HWND dialog)>;

    WizardScript() {
        QtApplication::ensure();
        clock_.start();
        QObject::connect(&poll_, &QTimer::timeout, [this] { tick(); });
        poll_.start(5);
    }
    // Runs the step on the next dialog that has the control (SPLASH: none).
    WizardScript& on(int control, Step step) {
        steps_.push_back({control, std::move(step)});
        return *this;
    }
    bool finished() const { return steps_.empty(); }
    int remaining() const { return static_cast<int>(steps_.size()); }

  private:
    struct Pending {
        int control;
        Step step;
    };
    static bool matches(QWidget* dialog, int control) {
        HWND handle = WindowHandles::handleOf(dialog);
        if (control == SPLASH)
            return DialogWindow::fromHandle(handle) != nullptr &&
                   dialog->findChildren<QWidget*>().isEmpty();
        return GetDlgItem(handle, control) != nullptr;
    }
    void tick() {
        if (clock_.elapsed() > 20000) {
            ADD_FAILURE() << "the wizard script stopped with " << steps_.size() << " steps left";
            std::fflush(nullptr);
            std::_Exit(3);
        }
        QWidget* dialog = QApplication::activeModalWidget();
        if (steps_.empty() || dialog == nullptr || !dialog->isVisible() ||
            !matches(dialog, steps_.front().control))
            return;
        // Run from the event loop, not this timer, whose next ticks must
        // come while the step's own dialogs run.
        HWND handle = WindowHandles::handleOf(dialog);
        QMetaObject::invokeMethod(
            qApp, [step = std::move(steps_.front().step), handle] { step(handle); },
            Qt::QueuedConnection);
        steps_.pop_front();
    }

    std::deque<Pending> steps_;
    QTimer poll_;
    QElapsedTimer clock_;
};

inline QWidget* controlOf(HWND dialog, int id) {
    return WindowHandles::widget(GetDlgItem(dialog, id));
}

inline void type(HWND dialog, int id, const char* text) {
    SetWindowTextA(GetDlgItem(dialog, id), text);
}

// The user types the text (UTF-8) into the control, key by key.
inline void typeKeys(HWND dialog, int id, const char* utf8) {
    QWidget* control = controlOf(dialog, id);
    for (QChar c : QString::fromUtf8(utf8)) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(control, &press);
    }
}

inline std::string textOf(HWND dialog, int id) {
    char text[4096];
    int length = GetWindowTextA(GetDlgItem(dialog, id), text, sizeof text);
    return std::string(text, static_cast<std::size_t>(length));
}

// Chooses the list's first entry that begins with the text, as a click does.
inline void choose(HWND dialog, int id, const char* text) {
    auto* list = qobject_cast<QComboBox*>(controlOf(dialog, id));
    ASSERT_NE(list, nullptr) << id;
    int at = static_cast<int>(SendMessageA(GetDlgItem(dialog, id), CB_FINDSTRING, WPARAM(-1),
                                           reinterpret_cast<LPARAM>(text)));
    ASSERT_GE(at, 0) << text;
    list->setCurrentIndex(at);
    emit list->activated(at);
}

inline void click(HWND dialog, int id) {
    auto* button = qobject_cast<QAbstractButton*>(controlOf(dialog, id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

// The user tabs out of the control.
inline void leave(HWND dialog, int id) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(controlOf(dialog, id), &out);
    QApplication::processEvents();
}

// The key goes where the keyboard sends it: the dialog's focus widget.
inline void pressKey(HWND dialog, Qt::Key key) {
    QWidget* window = WindowHandles::widget(dialog);
    QWidget* focus = QApplication::focusWidget();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(focus != nullptr && focus->window() == window ? focus : window, &press);
}

// The control of the dialog that has (or last had) the focus.
inline int focusedId(HWND dialog) {
    QWidget* focus = WindowHandles::widget(dialog)->focusWidget();
    for (int id = 1000; id < 1300; ++id) {
        if (focus != nullptr && controlOf(dialog, id) == focus)
            return id;
    }
    return 0;
}
