#pragma once

#include <QByteArray>
#include <QString>

#include <array>

namespace platform {

// The single-byte code page of the program's text files (Windows-1251).
QString decodeAnsi(QByteArrayView bytes);
// Characters the code page lacks become '?', as Windows writes them.
QByteArray encodeAnsi(QStringView text);

// Any single-byte code page, given as the character of each byte.
QString decodeSingleByte(QByteArrayView bytes, const std::array<char16_t, 256> &characters);

} // namespace platform
