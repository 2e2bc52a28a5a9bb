#pragma once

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

    const QString &fileName() const { return m_fileName; }

    // The value, or `defaultValue` when the file, the section or the key is missing or the
    // file cannot be read.
    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;

    // Writes key=value into the section, creating the file, section or key as needed and
    // keeping every other line as it was. Raises Error("Unable to write to <file>") on failure.
    void writeString(const QString &section, const QString &key, const QString &value);

private:
    QString m_fileName;
};

} // namespace platform
