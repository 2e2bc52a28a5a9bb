#include "skins/FillCatalogue.h"

#include "engine/Catalogue.h"

#include <QComboBox>
#include <QSignalBlocker>

void FillSkinCatalogue(QComboBox *catalogue, const QString &qipRoot, bool clearFirst)
{
    const QStringList packages = engine::usableSkinPackages(qipRoot);

    // Clearing empties the text field and the first entry added to an empty list replaces it,
    // so the skin name is put back; the list is filled in one go, without a change signal.
    // A list just filled has no current entry, so the first step down by key or wheel picks the
    // first entry (and a single one can be picked at all).
    const QString skinName = catalogue->currentText();
    const QSignalBlocker blocker(catalogue);
    if (clearFirst)
        catalogue->clear();
    catalogue->addItems(packages);
    catalogue->setCurrentIndex(-1);
    catalogue->setEditText(skinName);
}
