#include "platform/dialog/DialogUnits.h"

#include <QFontMetrics>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int logicalDotsPerInch = 96;
constexpr int pointsPerInch = 72;

// a * b / c rounded to the nearest integer, halves away from zero, as the
// Windows conversions round.
int mulDiv(int a, int b, int c) {
    std::int64_t product = static_cast<std::int64_t>(a) * b;
    bool negative = (product < 0) != (c < 0);
    std::int64_t divisor = std::llabs(c);
    std::int64_t quotient = (std::llabs(product) + divisor / 2) / divisor;
    return static_cast<int>(negative ? -quotient : quotient);
}

} // namespace

DialogUnits::DialogUnits(const QFont& font) {
    QFontMetrics metrics(font);
    int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    baseX_ = (letters / 26 + 1) / 2;
    baseY_ = metrics.height();
}

QFont DialogUnits::templateFont(const DialogTemplate& dialog) {
    QFont font(QString::fromLatin1(dialog.faceName.c_str()));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(mulDiv(dialog.pointSize, logicalDotsPerInch, pointsPerInch));
    return font;
}

int DialogUnits::toPixelsX(int units) const {
    return mulDiv(units, baseX_, 4);
}

int DialogUnits::toPixelsY(int units) const {
    return mulDiv(units, baseY_, 8);
}
