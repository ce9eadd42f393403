#include "launcher/setup/InstallerWindow.h"

#include "launcher/setup/Installation.h"

#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <thread>

namespace {

// The bar counts in thousandths, as the bytes may not fit its int.
constexpr int progressSteps = 1000;

} // namespace

InstallerWindow::InstallerWindow()
    : message_(new QLabel(QStringLiteral("Copying Zentrivo's files to your computer..."))),
      progress_(new QProgressBar), ok_(new QPushButton(QStringLiteral("OK")))
{
    setWindowTitle(QStringLiteral("Zentrivo Setup"));
    message_->setWordWrap(true);
    message_->setMinimumWidth(360);
    progress_->setRange(0, progressSteps);
    ok_->setEnabled(false);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    // The window takes the size of what it shows, the result's longer text included.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(message_);
    layout->addWidget(progress_);
    layout->addWidget(ok_, 0, Qt::AlignRight);
}

void InstallerWindow::showProgress(std::uintmax_t copied, std::uintmax_t total)
{
    progress_->setValue(total == 0 ? progressSteps : int(copied * progressSteps / total));
}

void InstallerWindow::showInstalled(const QString &folder)
{
    progress_->setValue(progressSteps);
    finish(QStringLiteral("Zentrivo is installed in %1.\n\nTo play, start the launcher again and choose Play.")
               .arg(folder));
}

void InstallerWindow::showFailed(const QString &reason)
{
    progress_->hide();
    finish(QStringLiteral("Zentrivo could not be installed: %1.").arg(reason));
}

void InstallerWindow::reject()
{
    if (finished_)
        QDialog::reject();
}

void InstallerWindow::finish(const QString &text)
{
    message_->setText(text);
    layout()->activate();
    finished_ = true;
    ok_->setEnabled(true);
    ok_->setDefault(true);
    ok_->setFocus();
}

bool InstallShowingWindow(Installation &installation)
{
    InstallerWindow window;
    bool installed = false;
    // The window lives until the thread has ended, and it cannot be closed
    // before the thread's last call has reached it.
    std::thread worker([&] {
        installed = installation.install([&window](std::uintmax_t copied, std::uintmax_t total) {
            QMetaObject::invokeMethod(
                &window, [&window, copied, total] { window.showProgress(copied, total); }, Qt::QueuedConnection);
        });
        QString result = QString::fromStdString(installed ? installation.target().string() : installation.failure());
        QMetaObject::invokeMethod(
            &window, [&window, done = installed, result] { done ? window.showInstalled(result) : window.showFailed(result); },
            Qt::QueuedConnection);
    });
    window.exec();
    worker.join();
    return installed;
}
