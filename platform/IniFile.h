#pragma once

#include <QByteArrayView>
#include <QString>

namespace platform {

// A private-profile INI file as Windows reads and writes it: [Section] headers and key=value
// lines, sections and keys matched without regard to letter case, blanks around a value and
// one pair of enclosing quotes stripped, a value cut at 2047 characters, ANSI code page.
class IniFile
{
public:
    // `fileName` is a program path. Opening touches nothing and cannot fail.
    explicit IniFile(QString fileName);

    // The value, or `defaultValue` when the file, the section or the key is missing or the
    // file cannot be read.
    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;

    // Writes key=value into the section, creating the file, section or key as needed and
    // keeping every other line as it was. Raises Error("Unable to write to <file>") on failure.
    void writeString(const QString &section, const QString &key, const QString &value);

private:
    QString m_fileName;
};

// The file format itself, over the file's bytes. Only the first section of a name counts, and
// in it only the first key of a name; lines that are neither a [Section] header nor hold a
// '=' are ignored, and so are lines starting with ';'.

// The key's value as readString gives it, or `defaultValue`.
QString iniValue(QByteArrayView contents, QStringView section, QStringView key, const QString &defaultValue);

// `contents` with key=value written into the section: the key's line replaced, else a line
// added after the section's last non-blank line, else the section added at the end. Every
// other byte stays as it was; new lines end in CR LF.
QByteArray withIniValue(QByteArrayView contents, QStringView section, QStringView key, QStringView value);

} // namespace platform
