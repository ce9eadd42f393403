// The installer's window: the progress of the copying, then where the game
// now is or why it could not be installed, with OK to close it. It cannot be
// closed while the files are being copied. Main thread only.
#pragma once

#include <QDialog>

#include <cstdint>

class Installation;
class QLabel;
class QProgressBar;
class QPushButton;

class InstallerWindow : public QDialog {
public:
    InstallerWindow();

    void showProgress(std::uintmax_t copied, std::uintmax_t total);
    void showInstalled(const QString &folder);
    void showFailed(const QString &reason);

protected:
    void reject() override;

private:
    void finish(const QString &text);

    QLabel *message_;
    QProgressBar *progress_;
    QPushButton *ok_;
    bool finished_ = false;
};

// Installs on a thread of its own while the window shows how it goes, and
// returns once the window is closed: whether the game was installed. Needs
// the application's QApplication.
bool InstallShowingWindow(Installation &installation);
