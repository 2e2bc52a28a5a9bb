/*
 * Keeps a row only when its SearchTextRole text contains the folded search; setSearch folds the
 * trimmed text and refilters.
 */
#include "gallery/GalleryFilter.h"

#include "engine/GalleryPackages.h"
#include "gallery/GalleryModel.h"

void GalleryFilter::setSearch(const QString &text)
{
    const QString folded = engine::searchFolded(text.trimmed());
    // Text that folds the same, such as "ab " after "ab", leaves the filter as it is.
    if (folded == m_search)
        return;
    m_search = folded;
    invalidateRowsFilter();
}

bool GalleryFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (m_search.isEmpty())
        return true;
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    return index.data(GalleryModel::SearchTextRole).toString().contains(m_search);
}
