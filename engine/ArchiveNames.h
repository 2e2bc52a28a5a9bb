#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// Names of archive entries as the program stores them: decoded to text and made into a path
// that stays inside the package folder.
namespace engine::ArchiveNames {

// The DOS Cyrillic code page (CP866) that archivers on Russian Windows write names in.
QString decodeDos(QByteArrayView bytes);
// Back to CP866; false when the text holds a character the code page lacks.
bool encodeDos(QStringView text, QByteArray &bytes);

// True when a name reads as garbage rather than words: characters no file name of a skin would
// hold (box drawing, symbols, control characters), letters of several alphabets' odd corners
// (Ђ, Џ, ...), or Cyrillic letter patterns Russian words do not have (a word starting with ъ, ь
// or ы; ъ or ь after a vowel; a capital after a small letter; three or more letters without a
// vowel). This is what a name written in one Cyrillic code page looks like when read in another.
bool looksLikeNonsense(QStringView name);

// A name stored without a Unicode mark: CP866, unless that reads as nonsense while the same
// bytes read as Windows-1251 do not (archives made by tools that wrote the ANSI code page).
QString decodeLegacyName(QByteArrayView bytes);

// A name the archive reader already gave as text (from UTF-8, UTF-16 or CP866): kept, unless it
// is CP866-readable nonsense whose bytes read as Windows-1251 words; then those words.
QString correctLegacyName(const QString &name);

// An entry's name as the archive reader gives it: UTF-8 text (names with a Unicode mark, and
// zip and rar names the reader took from CP866), checked by correctLegacyName; bytes that are not
// UTF-8 (tar and cpio store names as they were) by decodeLegacyName.
QString decodeEntryName(QByteArrayView bytes);

// An entry's path inside the package folder: the components to create, or why it cannot be
// placed. Backslashes count as separators, a drive letter and leading separators are dropped
// (the path is taken from the package folder), "." and empty components are dropped; a ".."
// component, a component of dots only or one too long for a file system refuses the entry.
// Control characters become '_'.
struct EntryPath
{
    QStringList parts;
    QString refusal; // empty when parts may be used
};
EntryPath safeEntryPath(const QString &name);

} // namespace engine::ArchiveNames
