#pragma once

#include <QImage>
#include <QString>

#include <memory>

class QIODevice;

namespace platform {

// Memory taken by pictures read from files, all of them together. A read claims what it will
// hold at its peak before it allocates anything, and is refused when the claim would pass the
// limit; a claim is given back when the last holder of the picture lets it go. Pictures built
// into the program claim nothing.
class PictureClaim
{
public:
    // The limit when nothing lowered it: a large picture fits with room to spare, and the whole
    // program stays well under half a gigabyte.
    static constexpr qint64 DefaultLimit = 256 * 1024 * 1024;

    // A claim of `bytes`, or null when the pictures held already leave no room for it.
    static std::shared_ptr<PictureClaim> claim(qint64 bytes);
    static qint64 inUse();
    static qint64 limit();
    // Tests lower the limit to show a refusal with small pictures.
    static void setLimit(qint64 bytes);

    ~PictureClaim();
    PictureClaim(const PictureClaim &) = delete;
    PictureClaim &operator=(const PictureClaim &) = delete;

    qint64 bytes() const { return m_bytes; }
    // Gives back what the read needed only while it ran.
    void shrinkTo(qint64 bytes);

private:
    explicit PictureClaim(qint64 bytes)
        : m_bytes(bytes)
    {
    }

    qint64 m_bytes;
};

// A bitmap read from a device, or why it was refused.
struct BitmapRead
{
    QImage image; // null when refused
    QString refusal; // why, when refused
    std::shared_ptr<PictureClaim> claim; // the read's share of the memory for pictures
};

// Reads the bitmap that `device` (open, at its start) holds, whatever the device's name says.
// Before anything is allocated for the picture, its headers are checked (a known depth, and a
// compression that goes with it), its size against the limits and against what the device can
// hold, and its memory at the read's peak is claimed. Uncompressed rows take a known room;
// run-length data makes at most 255 pixels of every two bytes, so it holds at most 127.5
// pixels per byte, however its runs are laid.
BitmapRead readBitmap(QIODevice &device);

// A picture read from a file, not yet made ready to be shown, with its claim on the memory for
// pictures.
struct LoadedImage
{
    QImage image;
    std::shared_ptr<PictureClaim> claim;
};

// Reads a picture file as a bitmap (BMP), whatever its name or content says. `path` is a
// program path. Raises Error naming the native path and the reason when it cannot: a missing
// file, a folder, a file that is not a whole bitmap, a picture too large to hold, or one that
// the pictures held already leave no memory for. Needs no window system.
LoadedImage loadBitmapImage(const QString &path);

} // namespace platform
