// Where the preview's pictures come from: the package chosen in the skin list, or an installed
// skin of QIP's skin folder, which holds the same picture files.

#include "app/Unit2.h"
#include "engine/SkinNames.h"
#include "engine/SkinPaths.h"
#include "platform/ImageBox.h"
#include "preview/Unit3.h"

QString TForm2::previewedSkinFolder() const
{
    // The list's texts are read at every load: the user may pick another skin while the chooser
    // is open.
    const bool installed = !m_installedPreview.skin.isEmpty();
    const QString skin = installed ? m_installedPreview.skin : ComboBox1->currentText();
    engine::requireUsableSkinName(skin);
    if (installed)
        return engine::SkinPath::installedSkin(m_installedPreview.root, skin);
    return engine::SkinPath::packageFile(Edit1->text(), skin, QString());
}

void TForm2::loadSkinPicture(platform::ImageBox *image, const QString &fileName)
{
    image->loadFromFile(previewedSkinFolder() + fileName);
}

void TForm2::previewInstalledSkin(const QString &skin)
{
    m_installedPreview = {Edit1->text(), skin};
    Form3->nameInstalledSkin(skin);
    // The pages open in this window: bring it forward under the chooser.
    raise();
    activateWindow();
    showPreviewChooser();
}

void TForm2::previewChosenPackage()
{
    if (m_installedPreview.skin.isEmpty())
        return;
    m_installedPreview = {};
    Form3->nameInstalledSkin(QString());
}
