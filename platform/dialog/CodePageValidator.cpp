#include "platform/dialog/CodePageValidator.h"

#include "platform/dialog/Mbcs.h"

#include <QApplication>
#include <QLineEdit>

CodePageValidator::CodePageValidator(QLineEdit& edit) : QValidator(&edit) {
    settingText(edit.text());
    connect(&edit, &QLineEdit::textChanged, this, &CodePageValidator::settingText);
    connect(&edit, &QLineEdit::inputRejected, this, [] { QApplication::beep(); });
}

void CodePageValidator::install(QLineEdit& edit) {
    edit.setValidator(new CodePageValidator(edit));
}

CodePageValidator* CodePageValidator::of(const QLineEdit& edit) {
    return const_cast<CodePageValidator*>(dynamic_cast<const CodePageValidator*>(edit.validator()));
}

void CodePageValidator::settingText(const QString& text) {
    shown_ = Mbcs::fromUtf8(text.toStdString()).size();
}

QValidator::State CodePageValidator::validate(QString& input, int&) const {
    std::optional<std::size_t> size = Mbcs::encodedSize(input.toStdString());
    return size && (*size <= limit_ || *size <= shown_) ? Acceptable : Invalid;
}
