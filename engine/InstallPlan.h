#pragma once

#include "platform/ShellCopy.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace engine {

// The steps of an installation, in the order they run.
enum class InstallStep {
    UndoRecord, // the record that lets it be undone; without one the installation goes on
    CurrentSkin, // QIP's current.cfg, only when activation is asked
    Folders, // the skin's folder and its Smilies, Smilies\Animated and Smilies\Static
    BaseImages, // the program's base images into the skin's folder
    AnimatedSmilies, // the stock skin ICQ5's animated smilies
    StaticSmilies, // and its static ones
    PackageFiles, // the package's own files, over base images of the same name
};

// One of the installation's four flat copies: the files of `sourceMask` into the folder
// `destination`, both program paths.
struct InstallCopy
{
    InstallStep step;
    QString sourceMask;
    QString destination;
};

// The four folders installing `skin` under `root` makes, in order (program paths).
QStringList installFolders(const QString &root, const QString &skin);
// Its four copies, in order: base images first, so that a package file replaces the default.
QList<InstallCopy> installCopies(const QString &root, const QString &skin);

// What an installation is about to write: each target and where its content comes from.
struct PlannedWrite
{
    QString target;
    QString source; // a file whose content is copied there...
    QByteArray content; // ...or these bytes, when `source` is empty
    bool isConfig = false;
};

// One of the four copies as planned: its files, and for each the write of the plan it is.
struct PlannedInstallCopy
{
    platform::ShellCopyPlan files;
    QList<qsizetype> writeOf;
};

// What an installation is about to change. Paths are native.
struct InstallPlan
{
    QString skin;
    QString root;
    QStringList folders; // in the order they are created
    QList<PlannedWrite> writes;
    QList<PlannedInstallCopy> copies; // in installCopies' order: what the installation copies
};

// What installing `skin` under the QIP root `root` is about to change, worked out as the
// installation does it: its four folders, the files of its four flat copies (named by the
// copy's own letter-case rule, a package file landing on the base image of the same name) and,
// with `configLines`, QIP's current.cfg.
InstallPlan planInstallation(const QString &root, const QString &skin, const std::optional<QStringList> &configLines);

} // namespace engine
