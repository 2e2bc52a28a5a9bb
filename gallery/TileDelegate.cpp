/*
 * Paints each gallery tile in three layers: a rounded frame tinted for selection, focus or hover,
 * then one or two pictures taken from the model's image roles, then the name and the first line of
 * the description, both elided to fit. tileSize derives one size for every tile from the font and
 * GalleryModel::PictureBox, and sizeHint returns that same size. paint lays out its boxes with the
 * same Margin and Gap, so the pictures and text land where the size made room for them.
 */
#include "gallery/TileDelegate.h"

#include "gallery/GalleryModel.h"

#include <QPainter>

namespace {

// Margin pads the inside of the tile on all four sides.
constexpr int Margin = 8;
// Gap separates the two pictures, and also the pictures from the name below them.
constexpr int Gap = 6;

void paintPlaceholder(QPainter *painter, const QRect &box, const QPalette &palette)
{
    painter->save();
    painter->setPen(QPen(palette.color(QPalette::Mid), 1, Qt::DashLine));
    painter->setBrush(palette.color(QPalette::AlternateBase));
    // Inset by a sixth on each side, so the frame takes up the middle two thirds: a 120×90 box
    // gives an 80×60 frame.
    const QRect frame = box.adjusted(box.width() / 6, box.height() / 6, -box.width() / 6, -box.height() / 6);
    painter->drawRoundedRect(frame, 4, 4);
    // A landscape mark: a picture is meant here.
    painter->setPen(QPen(palette.color(QPalette::Mid), 2));
    const QPoint c = frame.center();
    // A small mountain outline within 14 pixels across and 8 up or down from the frame's centre.
    painter->drawPolyline(
        QPolygon({c + QPoint(-14, 8), c + QPoint(-4, -4), c + QPoint(4, 4), c + QPoint(8, 0), c + QPoint(14, 8)}));
    painter->restore();
}

void paintPicture(QPainter *painter, const QRect &box, const QModelIndex &index, int role, int refusalRole,
                  const QPalette &palette)
{
    const QImage image = index.data(role).value<QImage>();
    if (!image.isNull()) {
        // The size in device-independent pixels: an image made at twice the pixels for a
        // high-density screen still takes only its box's room.
        const QSize shown = image.deviceIndependentSize().toSize();
        // Centred across the box and sitting on its bottom. QRect's bottom() is the last row, so
        // bottom() + 1 is the edge: in a box from y 8 to 87, a 60-pixel-high picture starts at y
        // 28.
        const QRect target(box.x() + (box.width() - shown.width()) / 2, box.bottom() + 1 - shown.height(),
                           shown.width(), shown.height());
        painter->drawImage(target, image);
        return;
    }
    // With no image and no refusal text, the picture is still being made and the box is left
    // blank.
    if (!index.data(refusalRole).toString().isEmpty())
        paintPlaceholder(painter, box, palette);
}

} // namespace

QSize TileDelegate::tileSize(const QFontMetrics &metrics)
{
    const QSize box = GalleryModel::PictureBox;
    // Width holds two boxes and a gap between margins. Height holds one box, a gap, and two text
    // lines with 2 pixels between them. A 100×75 box and 16-pixel lines give 222×131.
    return QSize(Margin * 2 + box.width() * 2 + Gap, Margin * 2 + box.height() + Gap + metrics.height() * 2 + 2);
}

QSize TileDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return tileSize(option.fontMetrics);
}

void TileDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The tile's own frame: the pictures keep their colours under it, the texts stay readable.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Inset by 1.5, so even the 2-pixel focused pen, centred on the edge, stays inside
    // option.rect.
    const QRectF frame = QRectF(option.rect).adjusted(1.5, 1.5, -1.5, -1.5);
    QColor highlight = option.palette.color(QPalette::Highlight);
    if (option.state & QStyle::State_Selected) {
        QColor fill = highlight;
        // A focused selection is tinted more strongly than one whose view has lost the focus.
        fill.setAlpha(option.state & QStyle::State_HasFocus ? 60 : 35);
        painter->setBrush(fill);
        painter->setPen(QPen(highlight, option.state & QStyle::State_HasFocus ? 2 : 1));
        painter->drawRoundedRect(frame, 6, 6);
    } else if (option.state & QStyle::State_MouseOver) {
        highlight.setAlpha(20);
        painter->setBrush(highlight);
        painter->setPen(Qt::NoPen);
        painter->drawRoundedRect(frame, 6, 6);
    }
    // Restored before the pictures, so they are drawn without the frame's brush, pen or
    // antialiasing.
    painter->restore();

    const QRect inner = option.rect.adjusted(Margin, Margin, -Margin, -Margin);
    const QSize box = GalleryModel::PictureBox;
    const bool single = index.data(GalleryModel::SinglePictureRole).toBool();
    // A tile with a single picture centres it, instead of leaving the right half empty.
    const QRect left(inner.topLeft() + QPoint(single ? (inner.width() - box.width()) / 2 : 0, 0), box);
    // topRight() is the box's last column, hence Gap + 1: the right box starts exactly Gap pixels
    // after the left one ends.
    const QRect right(left.topRight() + QPoint(Gap + 1, 0), box);
    paintPicture(painter, left, index, GalleryModel::ContactListRole, GalleryModel::ContactListRefusalRole,
                 option.palette);
    if (!single)
        paintPicture(painter, right, index, GalleryModel::ChatRole, GalleryModel::ChatRefusalRole, option.palette);

    const QColor text = option.palette.color(QPalette::Text);
    QRect line(inner.left(), left.bottom() + Gap, inner.width(), option.fontMetrics.height());
    painter->save();
    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(text);
    const QString name = index.data(Qt::DisplayRole).toString();
    // The name is elided with the bold font's own metrics, since bold text is wider, and in the
    // middle, so both its start and end stay visible.
    painter->drawText(line, Qt::AlignHCenter | Qt::AlignVCenter,
                      QFontMetrics(bold).elidedText(name, Qt::ElideMiddle, line.width()));
    // The 2-pixel step between the lines matches the + 2 in tileSize.
    line.translate(0, option.fontMetrics.height() + 2);
    painter->setFont(option.font);
    painter->setPen(option.palette.color(QPalette::PlaceholderText));
    const QString first = index.data(GalleryModel::FirstLineRole).toString();
    painter->drawText(line, Qt::AlignHCenter | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(first, Qt::ElideRight, line.width()));
    painter->restore();
}
