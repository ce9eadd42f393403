// Converts a dialog template's dialog units to pixels from its font the way
// Windows does: a horizontal unit is a quarter of the font's average width of
// the letters A-Z and a-z, a vertical unit an eighth of its height. Any thread
// may use a value of it once made; making one needs the QApplication.
#pragma once

#include "platform/dialog/DialogTemplate.h"

#include <QFont>

class DialogUnits {
  public:
    explicit DialogUnits(const QFont& font);

    // The font a template names, at its point size on a 96 dots-per-inch display.
    static QFont templateFont(const DialogTemplate& dialog);

    int baseX() const { return baseX_; }
    int baseY() const { return baseY_; }
    int toPixelsX(int units) const;
    int toPixelsY(int units) const;

  private:
    int baseX_;
    int baseY_;
};
