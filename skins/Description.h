#pragma once

#include <QString>

// The chosen skin's description: the lines of its package's "desc.txt" (Windows-1251, split at
// CR LF, CR or LF), as the description memo shows them. Raises platform::Error naming the file
// when it cannot be read.
QString readSkinDescription(const QString &qipRoot, const QString &skin);
