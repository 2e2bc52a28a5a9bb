#pragma once

#include <QStyledItemDelegate>

// Paints a gallery tile: the contact-list and chat pictures side by side, scaled to keep their
// proportions, the package's name and the first line of its description. A picture that could
// not be read shows a neutral placeholder; one still being made an empty frame.
class TileDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QSize tileSize(const QFontMetrics &metrics);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
