#pragma once

#include "engine/QipSearch.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The places the QIP search looks in: the Wine prefixes the usual tools keep, and the mounted
// Windows partitions. Listing them reads the home folder's top folders and the mount table only;
// whether a place holds anything is for the search of each place to find out.
namespace engine::QipPlaces {

struct Place
{
    QipSource source = QipSource::Wine;
    QString folder; // absolute native path
    QString name; // as the menus show it
};

// The candidate prefixes under `home` (and `winePrefix` when set), each folder once.
QList<Place> winePrefixes(const QString &home, const QString &winePrefix);

// The mount points of the Windows file systems (ntfs, ntfs3, fuseblk, vfat, exfat, msdos) a
// mount table in /proc/self/mounts form lists, each once.
QList<Place> windowsPartitions(const QByteArray &mountTable);

// A folder counts as a Wine prefix when it holds drive_c and system.reg.
bool isWinePrefix(const QString &folder);

} // namespace engine::QipPlaces
