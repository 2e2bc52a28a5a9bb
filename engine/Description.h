#pragma once

#include <QString>

namespace engine {

// A description is a few kilobytes; no more than this much of a "desc.txt" is read and shown.
constexpr qint64 DescriptionShownBytes = 1024 * 1024;

// The chosen skin's description: the lines of its package's "desc.txt" (Windows-1251, split at
// CR LF, CR or LF), as the description memo shows them. Of a file larger than
// DescriptionShownBytes only the whole lines of its start are read, followed by one closing
// line saying the file was cut, with its size. Raises platform::Error naming the file when it
// cannot be read.
QString readSkinDescription(const QString &qipRoot, const QString &skin);

// The text the description memo is given for a description's lines: every line whole and in
// order, gathered into paragraphs of at most 4096 characters joined by line separators (which
// show as line breaks); a longer line is cut into paragraphs of that length. The memo lays each
// paragraph out whole, so a huge or binary file never holds the window.
QString descriptionText(const QStringList &lines);

} // namespace engine
