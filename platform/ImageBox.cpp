#include "platform/ImageBox.h"

#include "platform/BitmapReader.h"

#include <QPaintEvent>
#include <QPainter>

namespace platform {

ImageBox::ImageBox(QWidget *parent)
    : QWidget(parent)
{
    // Whatever lies beneath shows where the picture does not cover the control.
    setAttribute(Qt::WA_NoSystemBackground);
}

ImageBox::~ImageBox() = default;

void ImageBox::setPicture(const QPixmap &picture)
{
    replacePicture(picture, nullptr);
}

void ImageBox::setPictureOf(const ImageBox &other)
{
    replacePicture(other.m_picture, other.m_claim);
}

void ImageBox::loadFromFile(const QString &path)
{
    LoadedPicture loaded = loadBitmap(path);
    replacePicture(loaded.pixmap, std::move(loaded.claim));
}

// The old picture goes before its claim, so the claim never outlives what it stands for.
void ImageBox::replacePicture(const QPixmap &picture, std::shared_ptr<PictureClaim> claim)
{
    m_picture = picture;
    m_scaled = QPixmap();
    m_claim = std::move(claim);
    update();
}

void ImageBox::setStretch(bool stretch)
{
    if (m_stretch == stretch)
        return;
    m_stretch = stretch;
    m_scaled = QPixmap();
    update();
}

void ImageBox::paintEvent(QPaintEvent *event)
{
    if (m_picture.isNull() || size().isEmpty())
        return;
    QPainter painter(this);
    if (!m_stretch) {
        const QRect visible = event->rect() & m_picture.rect();
        painter.drawPixmap(visible, m_picture, visible);
        return;
    }
    // Scaling a large picture takes long; do it once per size, not on every paint.
    if (m_scaled.size() != size())
        m_scaled = m_picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter.drawPixmap(event->rect(), m_scaled, event->rect());
}

} // namespace platform
