#pragma once

#include <QSortFilterProxyModel>

// The tiles whose package's name or description holds the search text, letter case ignored and
// «ё» read as «е»; all of them for an empty search.
class GalleryFilter final : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setSearch(const QString &text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString m_search; // folded
};
