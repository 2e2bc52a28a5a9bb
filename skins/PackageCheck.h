#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// Checking a skin package before it is installed: what the preview and the installation will
// find in it, told in the user's words.

// One place of the preview that shows a picture of the package.
struct PreviewArea
{
    QString control; // what it shows, in the user's words
    QSize size; // the control's size now
    enum Fit { Stretched, Natural } fit;
};

// One of the preview's pictures of a package and where the preview shows it.
struct PreviewPicture
{
    QString file; // "clbg.bmp"
    QList<PreviewArea> areas;
};

struct PackageCheck
{
    enum Verdict { Ready, WithRemarks, WillNotInstall };
    Verdict verdict = Ready;
    QString text; // the whole report, its last line the verdict
};

// Looks at the package `skin` in the staging folder of `root`: the folder itself, desc.txt,
// the preview's pictures (read by the preview's own loader), the files the installation will
// not copy, names that differ only in letter case, files that replace base images of the same
// name, and the count and size of the files it will copy. Changes nothing.
PackageCheck checkSkinPackage(const QString &root, const QString &skin, const QList<PreviewPicture> &pictures);
