#pragma once

#include <QList>
#include <QSize>
#include <QString>

// The pictures of a package the preview shows, and the places it shows them.
namespace engine {

// One place of the preview that shows a picture of the package.
struct PreviewArea
{
    QString control; // what it shows, in the user's words
    QSize size; // the control's size
    enum Fit { Stretched, Natural } fit;

    bool operator==(const PreviewArea &) const = default;
};

// One of the preview's pictures of a package and where the preview shows it.
struct PreviewPicture
{
    QString file; // "clbg.bmp"
    QList<PreviewArea> areas;

    bool operator==(const PreviewPicture &) const = default;
};

// The main window's size as it first opens, which its preview pages are laid out for.
inline constexpr QSize StandardWindowSize{653, 444};

// The preview's nine pictures and their places with the main window at StandardWindowSize,
// fitted as the settings say (PodgonGlav stretches the contact list's background, PodgonMsg
// the chat window's two).
QList<PreviewPicture> standardPreviewPictures();

} // namespace engine
