#pragma once

#include "engine/QipPlaces.h"
#include "engine/QipSearch.h"

#include <QList>
#include <QString>
#include <optional>

// The search of one place: a Wine prefix (its registry, then its usual folders) or a Windows
// partition (its Program Files* folders and its top), each two levels deep. Follows no link
// out of the place's tree.
namespace engine::QipPlaceSearch {

// The installations in `place`, the registry's first, each once; nothing for a folder that is
// not a prefix.
QList<QipInstallation> search(const QipPlaces::Place &place);

// What makes `folder` a QIP installation: a Skins folder (any letter case) holding ICQ5, or a
// Skins folder beside qip.exe. Nothing when it is none; the place fields are left empty.
std::optional<QipInstallation> examine(const QString &folder);

// A Windows path in a prefix ("C:\Program Files\QIP") as a native path through the prefix's
// drives (dosdevices, else drive_c for C:), matched without regard to letter case; empty when it
// does not exist or leads out of the prefix's tree.
QString mapIntoPrefix(const QString &prefix, const QString &windowsPath);

} // namespace engine::QipPlaceSearch
