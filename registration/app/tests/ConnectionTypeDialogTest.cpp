#include "registration/app/tests/RegTestSupport.h"

#include "platform/dialog/QtApplication.h"
#include "registration/app/ConnectionTypeDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Clicks the button with this text in the modal dialog once it shows,
// after looking at the dialog; gives up (closing it) after five seconds.
void clickWhenShown(const QString& text, std::function<void(QWidget&)> look) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, text, look] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr && ++*tries < 500)
            return;
        timer->stop();
        timer->deleteLater();
        if (dialog == nullptr)
            return;
        look(*dialog);
        for (auto* button : dialog->findChildren<QAbstractButton*>()) {
            if (button->text() == text) {
                button->click();
                return;
            }
        }
        dialog->close();
    });
    timer->start(10);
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
    clickWhenShown("Cancel", [](QWidget&) {});
    EXPECT_EQ(RunConnectionTypeDialog(nullptr), IDCANCEL);
}
