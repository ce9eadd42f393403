// What an edit of a dialog takes from the user: only text that the code page
// in force holds, and no more bytes of it than the edit's limit
// (EM_LIMITTEXT), so that what the user sees is what the program reads. Text
// the program sets is not checked, and a text already over the limit may
// still be shortened. Input it refuses makes the edit beep. Main thread
// only, as the edit it belongs to.
#pragma once

#include <QValidator>

#include <cstddef>

class QLineEdit;

class CodePageValidator : public QValidator {
  public:
    static constexpr std::size_t DEFAULT_LIMIT = 32767;

    // Installs a validator on the edit, with the default limit.
    static void install(QLineEdit& edit);
    // The edit's validator, or null when it has none of ours.
    static CodePageValidator* of(const QLineEdit& edit);

    void setLimit(std::size_t bytes) { limit_ = bytes; }
    // The program is about to set the edit's text: it stands, however long.
    void settingText(const QString& text);
    State validate(QString& input, int& position) const override;

  private:
    explicit CodePageValidator(QLineEdit& edit);

    std::size_t limit_ = DEFAULT_LIMIT;
    std::size_t shown_ = 0; // bytes of the edit's text now, or of the one being set
};
