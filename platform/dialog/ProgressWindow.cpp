/*
 * Shows a task's progress in a dialog and keeps it open until the task reports its result. The
 * public calls post their work to the inner dialog's thread, so a worker can report while run
 * holds the main thread in the dialog's event loop. showDone and showFailed both end in finish,
 * which unlocks closing.
 */
#include "platform/dialog/ProgressWindow.h"

#include "platform/dialog/QtApplication.h"

#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The bar counts in thousandths, as the amounts may not fit its int.
constexpr int progressSteps = 1000;

} // namespace

class ProgressWindow::Dialog : public QDialog {
  public:
    Dialog(const QString& title, const QString& text);

    void showProgress(std::uintmax_t done, std::uintmax_t total);
    void finish(const QString& text, bool failed);

  protected:
    void reject() override;

  private:
    QLabel* message_;
    QProgressBar* progress_;
    QPushButton* ok_;
    // Set by finish; until then reject ignores Escape and the close box.
    bool finished_ = false;
};

ProgressWindow::Dialog::Dialog(const QString& title, const QString& text)
    : message_(new QLabel(text)), progress_(new QProgressBar),
      ok_(new QPushButton(QStringLiteral("OK"))) {
    setWindowTitle(title);
    message_->setWordWrap(true);
    message_->setMinimumWidth(360);
    progress_->setRange(0, progressSteps);
    ok_->setEnabled(false);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    // The window takes the size of what it shows, the result's longer text included.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The widgets were made without a parent; adding them to the layout makes them children of the
    // dialog, which then owns them.
    layout->addWidget(message_);
    layout->addWidget(progress_);
    layout->addWidget(ok_, 0, Qt::AlignRight);
}

void ProgressWindow::Dialog::showProgress(std::uintmax_t done, std::uintmax_t total) {
    // Whole-number division rounds down: 3 of 8 gives 3000 / 8 = 375 steps. A total of 0 would
    // divide by zero, so it is shown as complete.
    progress_->setValue(total == 0 ? progressSteps : int(done * progressSteps / total));
}

void ProgressWindow::Dialog::finish(const QString& text, bool failed) {
    if (failed)
        progress_->hide();
    else
        progress_->setValue(progressSteps);
    message_->setText(text);
    // Lays the window out at once for the new text and the hidden bar, instead of at the next pass
    // of the event loop.
    layout()->activate();
    finished_ = true;
    ok_->setEnabled(true);
    ok_->setDefault(true);
    ok_->setFocus();
}

void ProgressWindow::Dialog::reject() {
    if (finished_)
        QDialog::reject();
}

ProgressWindow::ProgressWindow(const std::string& title, const std::string& text) {
    // Qt allows no widget before the application object exists, so this must come first.
    QtApplication::ensure();
    dialog_ = std::make_unique<Dialog>(QString::fromStdString(title), QString::fromStdString(text));
}

// Defined here because the unique_ptr needs the complete Dialog type to delete it, and the header
// only declares it.
ProgressWindow::~ProgressWindow() = default;

// On the main thread the calls take effect at once; from another they are queued to it.
void ProgressWindow::showProgress(std::uintmax_t done, std::uintmax_t total) {
    Dialog* dialog = dialog_.get();
    QMetaObject::invokeMethod(dialog, [dialog, done, total] { dialog->showProgress(done, total); });
}

void ProgressWindow::showDone(const std::string& text) {
    Dialog* dialog = dialog_.get();
    // The text is converted and copied into the lambda, as the caller's string may be gone by the
    // time a queued call runs.
    QMetaObject::invokeMethod(
        dialog, [dialog, text = QString::fromStdString(text)] { dialog->finish(text, false); });
}

void ProgressWindow::showFailed(const std::string& text) {
    Dialog* dialog = dialog_.get();
    QMetaObject::invokeMethod(
        dialog, [dialog, text = QString::fromStdString(text)] { dialog->finish(text, true); });
}

void ProgressWindow::run() {
    dialog_->exec();
}
