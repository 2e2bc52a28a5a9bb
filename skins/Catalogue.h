#pragma once

#include <QString>

class QComboBox;

// Lists the skin packages in the staging folder of `qipRoot` (the mask "*.VX", any letter
// case, folders and plain files alike, hidden entries skipped) into `catalogue`'s list, in the
// order the search yields them; names that could leave the skin folder are left out. With
// `clearFirst` the list is emptied first; the text field keeps its text either way. Reports
// nothing: a missing or unreadable staging folder gives an empty list.
void FillSkinCatalogue(QComboBox *catalogue, const QString &qipRoot, bool clearFirst);
