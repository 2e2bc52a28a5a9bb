#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The single-byte code page of the program's text files (Windows-1251).
QString decodeAnsi(QByteArrayView bytes);
// Characters the code page lacks become '?', as Windows writes them.
QByteArray encodeAnsi(QStringView text);

} // namespace platform
