/*
 * Decodes the bytes with Qt's windows-1252 decoder, or as Latin-1 when Qt offers no such decoder.
 */
#include "platform/dialog/Windows1252.h"

#include <QStringDecoder>

QString Windows1252::toQString(std::string_view text)
{
    QStringDecoder decoder("windows-1252");
    if (!decoder.isValid())
        return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    return decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}
