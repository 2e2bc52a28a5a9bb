#pragma once

#include "engine/GalleryPackages.h"
#include "engine/InstalledSkins.h"

#include <QList>

// The installed skins as the gallery's tiles: the contact-list picture alone, the name, and a
// line with the marks, the size and the file count.
QList<engine::GalleryPackage> installedTiles(const QList<engine::InstalledSkin> &skins);

// «текущий, стандартный · 1,2 МБ, файлов: 34»: the tile's second line.
QString installedTileLine(const engine::InstalledSkin &skin);
