// A program's text (in the code page in force, see Mbcs) as Qt shows it.
// Any thread.
#pragma once

#include "platform/dialog/Mbcs.h"

#include <QString>

#include <string_view>

inline QString widgetText(std::string_view text) {
    return QString::fromStdString(Mbcs::toUtf8(text));
}
