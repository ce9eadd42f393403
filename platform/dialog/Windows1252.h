// Converts the programs' Windows-1252 texts to Qt's UTF-16 at the widget
// boundary. Any thread may use it.
#pragma once

#include <QString>

#include <string_view>

class Windows1252 {
public:
    static QString toQString(std::string_view text);
};
