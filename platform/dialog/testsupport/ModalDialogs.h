// Answering modal dialogs in the Qt-based programs' tests, from inside their
// modal loop. Main thread only.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Clicks the button with this text in the next modal dialog once it shows,
// after running look on it; gives up (closing it) after five seconds.
inline void clickWhenShown(const std::string& buttonText,
                           std::function<void(QWidget& dialog)> look = {}) {
    auto* poll = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(poll, &QTimer::timeout, [=] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr || !dialog->isVisible()) {
            if (clock->elapsed() < 5000)
                return;
            ADD_FAILURE() << "no dialog showed";
        } else {
            if (look)
                look(*dialog);
            QAbstractButton* chosen = nullptr;
            for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
                if (button->text() == QString::fromStdString(buttonText))
                    chosen = button;
            if (chosen != nullptr) {
                chosen->click();
            } else {
                ADD_FAILURE() << "the dialog has no button " << buttonText;
                dialog->close();
            }
        }
        poll->stop();
        poll->deleteLater();
        delete clock;
    });
    poll->start(5);
}
