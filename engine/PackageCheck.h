#pragma once

#include "engine/Outcome.h"
#include "engine/PreviewPictures.h"

#include <QList>
#include <QString>

// Checking a skin package before it is installed: what the preview and the installation will
// find in it, told in the user's words.
namespace engine {

struct PackageCheck
{
    enum Verdict { Ready, WithRemarks, WillNotInstall };
    Verdict verdict = Ready;
    bool found = false; // the package's folder is there
    QString text; // the whole report, its last line the verdict

    // Refused when there is no such package; Done when it is ready; DoneWithRemarks otherwise.
    Outcome outcome() const;
};

// Looks at the package `skin` in the staging folder of `root`: the folder itself, desc.txt,
// the preview's pictures (read by the preview's own loader), the files the installation will
// not copy, names that differ only in letter case, files that replace base images of the same
// name, and the count and size of the files it will copy. Changes nothing.
PackageCheck checkSkinPackage(const QString &root, const QString &skin,
                              const QList<PreviewPicture> &pictures = standardPreviewPictures());

} // namespace engine
