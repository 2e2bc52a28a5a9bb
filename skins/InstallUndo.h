#pragma once

#include "skins/InstallRecord.h"

#include <QString>
#include <QStringList>
#include <optional>

// What installing `skin` under the QIP root `root` is about to change, worked out as the
// installation does it: its four folders, the files of its four flat copies (named by the
// copy's own letter-case rule, a package file landing on the base image of the same name) and,
// with `configLines`, QIP's current.cfg.
InstallRecord::Plan planInstallation(const QString &root, const QString &skin,
                                     const std::optional<QStringList> &configLines);

// Puts everything back as it was before the newest recorded installation, when nothing it
// wrote has been changed since, and removes its record. Returns what to tell the user: what
// was done, or why nothing was.
QString undoNewestInstallation();

// Removes the temporary files that writes cut short by a crash left in the folders the recorded
// installation writes (its own, or an undo's). Only when no other write can be under way there.
void removeUnfinishedWrites(const InstallRecord::Record &record);
