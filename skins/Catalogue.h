#pragma once

#include <QString>
#include <QStringList>

class QComboBox;

// The skin packages in the staging folder of `qipRoot`: the mask "*.VX", any letter case,
// folders and plain files alike, hidden entries skipped, in the order the search yields them;
// names that could leave the skin folder, and names not valid in the file system's encoding,
// are left out. Empty for a missing or unreadable folder.
QStringList usableSkinPackages(const QString &qipRoot);

// Lists usableSkinPackages(qipRoot) into `catalogue`'s list. With `clearFirst` the list is
// emptied first; the text field keeps its text either way, and no entry is current.
// Reports nothing.
void FillSkinCatalogue(QComboBox *catalogue, const QString &qipRoot, bool clearFirst);
