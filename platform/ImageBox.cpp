#include "platform/ImageBox.h"

#include "platform/PictureLoading.h"

#include <QPaintEvent>
#include <QPainter>

namespace platform {
namespace {

QPixmap (*g_builtInPictureReader)(const QString &) = nullptr;

} // namespace

void ImageBox::setBuiltInPictureReader(QPixmap (*reader)(const QString &resourceName))
{
    g_builtInPictureReader = reader;
}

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

void ImageBox::setBuiltInPicture(const QString &resourceName)
{
    replacePicture(QPixmap(), nullptr);
    m_builtInPicture = resourceName;
}

const QPixmap &ImageBox::shown() const
{
    if (m_picture.isNull() && !m_builtInPicture.isEmpty() && g_builtInPictureReader)
        m_picture = g_builtInPictureReader(m_builtInPicture);
    return m_picture;
}

void ImageBox::setPictureOf(const ImageBox &other)
{
    const QPixmap picture = other.shown();
    replacePicture(picture, other.m_claim);
    m_builtInPicture = other.m_builtInPicture;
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
    m_builtInPicture.clear();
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
    if (shown().isNull() || size().isEmpty())
        return;
    QPainter painter(this);
    // A picture drawn for a screen scaled by two covers half its pixel size; a stretched one
    // is scaled to the control's pixels on the screen, not to its nominal size.
    const auto pixels = [](const QRect &area, qreal ratio) {
        return QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio).toRect();
    };
    if (!m_stretch) {
        const QRect visible = event->rect() & QRect(QPoint(0, 0), m_picture.deviceIndependentSize().toSize());
        painter.drawPixmap(visible, m_picture, pixels(visible, m_picture.devicePixelRatio()));
        return;
    }
    // Scaling a large picture takes long; do it once per size, not on every paint.
    const qreal ratio = devicePixelRatio();
    const QSize target = (QSizeF(size()) * ratio).toSize();
    if (m_scaled.size() != target) {
        m_scaled = m_picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaled.setDevicePixelRatio(ratio);
    }
    painter.drawPixmap(event->rect(), m_scaled, pixels(event->rect(), ratio));
}

} // namespace platform
