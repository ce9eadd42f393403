/*
 * Answers a message box request with a modal QMessageBox and turns the button the user picked back
 * into its ID* code. show first makes sure of the application, then either runs showHere directly
 * or queues it to the application's thread and sleeps until the answer arrives. buttonsOf ties
 * each Qt button to its code, and showHere uses that one list to fill the box, choose the default
 * and translate the click.
 */
#include "platform/dialog/QtMessageBox.h"

#include "platform/dialog/QtApplication.h"
#include "platform/dialog/WidgetText.h"
#include "platform/dialog/WindowHandles.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace {

using Button = std::pair<QMessageBox::StandardButton, int>;

// The order counts: showHere uses the default-button number of the type as an index into this
// list, so it must be the order in which Windows numbers the buttons. An unlisted type gets a
// single OK.
std::vector<Button> buttonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT},
                {QMessageBox::Retry, IDRETRY},
                {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {
            {QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon iconOf(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int showHere(HWND owner, const char* text, const char* caption, UINT type) {
    QMessageBox box(WindowHandles::widget(owner));
    box.setWindowTitle(widgetText(caption ? caption : "Error"));
    box.setText(widgetText(text ? text : ""));
    box.setIcon(iconOf(type));
    std::vector<Button> buttons = buttonsOf(type);
    QMessageBox::StandardButtons standard;
    for (const Button& button : buttons)
        standard |= button.first;
    box.setStandardButtons(standard);
    // MB_YESNOCANCEL with MB_DEFBUTTON2 (0x100) gives index 1, which is No. An index past the
    // list, such as 2 for OK and Cancel, falls back to the first button.
    std::size_t preferred = (type & MB_DEFMASK) >> 8;
    box.setDefaultButton(buttons[preferred < buttons.size() ? preferred : 0].first);
    box.exec();
    for (const Button& button : buttons) {
        if (box.clickedButton() == box.button(button.first))
            return button.second;
    }
    // Qt names the escape button when the box is closed; a box that has none
    // and is closed all the same answers with its default button.
    return MessageBoxHook::defaultButton(type);
}

} // namespace

int QtMessageBox::show(HWND owner, const char* text, const char* caption, UINT type) {
    QApplication& application = QtApplication::ensure();
    if (QThread::currentThread() == application.thread())
        return showHere(owner, text, caption, type);
    // The answer is handed back under a lock of our own, which every checking
    // tool can see, rather than through Qt's blocking connection.
    std::mutex lock;
    std::condition_variable answered;
    std::optional<int> answer;
    // The lambda refers to this call's locals, so show must not return before it has run; the wait
    // below sees to that.
    QMetaObject::invokeMethod(
        &application,
        [&] {
            int shown = showHere(owner, text, caption, type);
            std::lock_guard<std::mutex> hold(lock);
            answer = shown;
            answered.notify_one();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> hold(lock);
    // The predicate covers spurious wake-ups and an answer that came before the wait began.
    answered.wait(hold, [&] { return answer.has_value(); });
    return *answer;
}
