#pragma once

#include "engine/GalleryPackages.h"
#include "engine/Thumbnail.h"

#include <QAbstractListModel>
#include <QHash>
#include <QSize>

#include <optional>

class ThumbnailLoader;

// The staged packages as the gallery's tiles. A tile's thumbnails are asked for when it is
// painted and filled in when made.
class GalleryModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        FirstLineRole = Qt::UserRole + 1,
        SearchTextRole,
        ContactListRole, // the thumbnail (QImage), or a null QImage while it is made
        ChatRole,
        ContactListRefusalRole, // why the picture shows a placeholder, or nothing
        ChatRefusalRole,
        SinglePictureRole // true for a tile with no chat picture at all (an installed skin)
    };

    // Each picture of a tile fits in a box of this many logical pixels.
    static constexpr QSize PictureBox{96, 112};

    GalleryModel(ThumbnailLoader *loader, QObject *parent = nullptr);

    void setPackages(QList<engine::GalleryPackage> packages);
    const QList<engine::GalleryPackage> &packages() const { return m_packages; }
    // The row of the package of that name, or -1.
    int rowOf(const QString &name) const;
    // The screen scale thumbnails are made for.
    void setScale(qreal scale);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    std::optional<engine::Thumbnail> thumbnail(const engine::PictureFile &picture) const;
    void thumbnailMade(const QString &nativePath);

    ThumbnailLoader *m_loader;
    QList<engine::GalleryPackage> m_packages;
    QHash<QString, int> m_rowOfPicture; // native path → row
    qreal m_scale = 1.0;
};
