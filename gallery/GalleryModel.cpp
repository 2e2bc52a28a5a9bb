/*
 * Serves the package list as list rows, and each role reads the package at the asked row. The
 * thumbnail roles ask the loader for a picture, and the loader may have none yet; it later emits
 * made with that picture's native path. A hash from path to row, rebuilt by each setPackages,
 * turns that signal into a dataChanged for the one row. setScale marks every thumbnail as changed,
 * so views ask again at the new scale.
 */
#include "gallery/GalleryModel.h"

#include "gallery/ThumbnailLoader.h"

#include <QImage>

GalleryModel::GalleryModel(ThumbnailLoader *loader, QObject *parent)
    : QAbstractListModel(parent)
    , m_loader(loader)
{
    // The connection is made once and outlives every package list, so the hash alone decides which
    // row a late thumbnail reaches.
    connect(loader, &ThumbnailLoader::made, this, &GalleryModel::thumbnailMade);
}

void GalleryModel::setPackages(QList<engine::GalleryPackage> packages)
{
    beginResetModel();
    m_packages = std::move(packages);
    m_rowOfPicture.clear();
    for (int row = 0; row < m_packages.size(); ++row) {
        // Both pictures of a row map to that row. QHash::insert replaces, so a path shared by two
        // packages points at the later row.
        m_rowOfPicture.insert(m_packages[row].contactList.nativePath, row);
        m_rowOfPicture.insert(m_packages[row].chat.nativePath, row);
    }
    endResetModel();
}

int GalleryModel::rowOf(const QString &name) const
{
    // A linear scan that returns the first match, so a repeated name gives the lower row.
    for (int row = 0; row < m_packages.size(); ++row)
        if (m_packages[row].name == name)
            return row;
    return -1;
}

void GalleryModel::setScale(qreal scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    // With no packages, index(-1) would be invalid, so no signal is sent. Ten packages give rows 0
    // to 9.
    if (!m_packages.isEmpty())
        emit dataChanged(index(0), index(int(m_packages.size()) - 1), {ContactListRole, ChatRole});
}

int GalleryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_packages.size());
}

QVariant GalleryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_packages.size())
        return {};
    const engine::GalleryPackage &package = m_packages[index.row()];
    const auto refusal = [this](const engine::PictureFile &picture) {
        const std::optional<engine::Thumbnail> made = thumbnail(picture);
        return made ? made->refusal : QString();
    };
    switch (role) {
    case Qt::DisplayRole:
        return package.name;
    case FirstLineRole:
        return package.firstLine;
    case SearchTextRole:
        return package.searchText;
    case Qt::AccessibleTextRole:
        // Name Foo with first line Bar reads "Foo. Bar". With no first line, only the name is
        // read.
        return package.firstLine.isEmpty() ? package.name : package.name + QStringLiteral(". ") + package.firstLine;
    case ContactListRole:
    case ChatRole: {
        const std::optional<engine::Thumbnail> made
            = thumbnail(role == ContactListRole ? package.contactList : package.chat);
        return made ? made->image : QImage();
    }
    case ContactListRefusalRole:
        return refusal(package.contactList);
    case ChatRefusalRole:
        return refusal(package.chat);
    case SinglePictureRole:
        return package.chat.nativePath.isEmpty();
    case Qt::ToolTipRole: {
        // Empty refusals are dropped after the optional first line is put in front, so the tooltip
        // has at most three lines. With nothing left, no tooltip is given.
        QStringList reasons{refusal(package.contactList), refusal(package.chat)};
        // An installed skin's line of marks and measures may not fit its tile: it is said in full.
        if (package.chat.nativePath.isEmpty())
            reasons.prepend(package.firstLine);
        reasons.removeAll(QString());
        return reasons.isEmpty() ? QVariant() : reasons.join(QLatin1Char('\n'));
    }
    default:
        return {};
    }
}

std::optional<engine::Thumbnail> GalleryModel::thumbnail(const engine::PictureFile &picture) const
{
    if (picture.nativePath.isEmpty()) // a tile without that picture, not a missing file
        return std::nullopt;
    return m_loader->thumbnail(picture, PictureBox, m_scale);
}

void GalleryModel::thumbnailMade(const QString &nativePath)
{
    // A path that is not in the current list, such as one from a list replaced since the request,
    // gives -1 and is ignored.
    const int row = m_rowOfPicture.value(nativePath, -1);
    if (row >= 0)
        emit dataChanged(index(row), index(row), {ContactListRole, ChatRole, Qt::ToolTipRole});
}
