#pragma once

#include <QPixmap>
#include <QWidget>

#include <memory>

namespace platform {

class PictureClaim;

// A picture control. Not stretched, the picture is drawn at its own size from the top-left
// corner and clipped, the control beneath showing around it; stretched, it is scaled to the
// control's bounds without keeping its proportions. Stretching belongs to the control and
// survives later pictures. The control paints no background of its own (transparent).
// A picture loaded from a file keeps its claim on the memory for pictures (BitmapReader.h)
// while the control shows it. A picture built into the program is named instead and read
// when the control is first drawn or its picture asked for, so the pictures of windows and
// pages not yet on screen cost nothing at start-up. Usable in Designer forms as a promoted
// QWidget (header "platform/ImageBox.h").
class ImageBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QPixmap picture READ picture WRITE setPicture)
    Q_PROPERTY(QString builtInPicture READ builtInPicture WRITE setBuiltInPicture)
    Q_PROPERTY(bool stretch READ stretch WRITE setStretch)

public:
    explicit ImageBox(QWidget *parent = nullptr);
    ~ImageBox() override;

    QPixmap picture() const { return shown(); }
    void setPicture(const QPixmap &picture);
    // The built-in picture shown, by its resource name (":/pictures/…"); empty when the picture
    // came otherwise. Setting one reads nothing yet.
    QString builtInPicture() const { return m_builtInPicture; }
    void setBuiltInPicture(const QString &resourceName);
    // How the program reads its built-in pictures; set once, before the first is drawn.
    static void setBuiltInPictureReader(QPixmap (*reader)(const QString &resourceName));
    // Shows the picture `other` shows, sharing its memory and its claim.
    void setPictureOf(const ImageBox &other);

    bool stretch() const { return m_stretch; }
    void setStretch(bool stretch);

    // Replaces the picture with the bitmap at `path` (a program path); on failure raises and
    // keeps the old one.
    void loadFromFile(const QString &path);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void replacePicture(const QPixmap &picture, std::shared_ptr<PictureClaim> claim);
    // The picture, the built-in one read at the first call.
    const QPixmap &shown() const;

    mutable QPixmap m_picture;
    QString m_builtInPicture; // read into m_picture when first needed
    std::shared_ptr<PictureClaim> m_claim; // null for a picture not read from a file
    QPixmap m_scaled; // the picture stretched to the control's current size, made on demand
    bool m_stretch = false;
};

} // namespace platform
