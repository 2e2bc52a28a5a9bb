#pragma once

#include <QString>

class QComboBox;

// Lists engine::usableSkinPackages(qipRoot) into `catalogue`'s list. With `clearFirst` the list
// is emptied first; the text field keeps its text either way, and no entry is current.
// Reports nothing.
void FillSkinCatalogue(QComboBox *catalogue, const QString &qipRoot, bool clearFirst);
