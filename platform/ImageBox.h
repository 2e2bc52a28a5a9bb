#pragma once

#include <QPixmap>
#include <QWidget>

namespace platform {

// Reads a picture file as a bitmap (BMP), whatever its name or content says. `path` is a
// program path. Raises Error naming the native path and the reason when it cannot: a missing
// file, a folder, a file that is not a whole bitmap, a picture too large to hold.
QPixmap loadBitmap(const QString &path);

// A picture control. Not stretched, the picture is drawn at its own size from the top-left
// corner and clipped, the control beneath showing around it; stretched, it is scaled to the
// control's bounds without keeping its proportions. Stretching belongs to the control and
// survives later pictures. The control paints no background of its own (transparent).
// Usable in Designer forms as a promoted QWidget (header "platform/ImageBox.h").
class ImageBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QPixmap picture READ picture WRITE setPicture)
    Q_PROPERTY(bool stretch READ stretch WRITE setStretch)

public:
    explicit ImageBox(QWidget *parent = nullptr);

    QPixmap picture() const { return m_picture; }
    void setPicture(const QPixmap &picture);

    bool stretch() const { return m_stretch; }
    void setStretch(bool stretch);

    // Replaces the picture with the bitmap at `path`; on failure raises and keeps the old one.
    void loadFromFile(const QString &path);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
    QPixmap m_scaled; // the picture stretched to the control's current size, made on demand
    bool m_stretch = false;
};

} // namespace platform
