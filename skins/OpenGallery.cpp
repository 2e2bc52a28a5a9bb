// «Галерея скинов»: the staged packages and the installed skins as tiles, in a window of their
// own. What a package's tile asks for is done as the main window does it: choosing runs the skin
// list's selection handler. An installed skin is previewed from its own folder.

#include "app/Unit2.h"

#include "app/Forms.h"
#include "gallery/InstalledSkinsPage.h"
#include "gallery/SkinGallery.h"
#include "gallery/StagedPackagesPage.h"
#include "platform/Handlers.h"
#include "skins/SkinActions.h"

#include <QComboBox>

void TForm2::OpenSkinGallery()
{
    if (refuseWithoutQipRoot())
        return;
    auto *gallery = findChild<SkinGallery *>(QString(), Qt::FindDirectChildrenOnly);
    if (!gallery) {
        gallery = new SkinGallery(this);
        StagedPackagesPage *page = gallery->stagedPage();
        platform::onSignal(page, &StagedPackagesPage::chosen, this, [this](const QString &skin) { chooseSkin(skin); });
        platform::onSignal(page, &StagedPackagesPage::previewAsked, this,
                           [this](const QString &skin) { previewSkin(skin); });
        platform::onSignal(page, &StagedPackagesPage::checkAsked, this,
                           [this](const QString &skin) { checkSkinPackage(skin); });
        platform::onSignal(gallery->installedPage(), &InstalledSkinsPage::previewAsked, this,
                           [this](const QString &skin) { previewInstalledSkin(skin); });
        platform::onSignal(gallery, &SkinGallery::undoAsked, this, &TForm2::UndoLastInstallation);
    }
    gallery->open(Edit1->text());
}

void TForm2::chooseSkin(const QString &skin)
{
    // As a pick in the list: the entry becomes current, then the selection handler runs. A
    // package the list does not hold yet (just added by hand) is taken as a typed name is.
    const int entry = ComboBox1->findText(skin, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry >= 0)
        ComboBox1->setCurrentIndex(entry);
    ComboBox1->setEditText(skin);
    ComboBox1Change();
    raise();
    activateWindow();
}

void TForm2::previewSkin(const QString &skin)
{
    // The preview chooser shows the skin chosen in the list.
    chooseSkin(skin);
    Button3Click();
}
