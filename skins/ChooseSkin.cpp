// Choosing a skin: the choice is stored, recorded for QIP and described.

#include "app/Unit2.h"

#include "engine/Description.h"
#include "settings/DataPaths.h"
#include "settings/SettingsKey.h"
#include "settings/SoundCues.h"
#include "settings/TextTable.h"
#include "skins/SkinActions.h"

void TForm2::ComboBox1Change()
{
    // A skin picked in the list is what the preview shows from now on.
    previewChosenPackage();
    {
        SettingsKey key;
        playCue(key, DataPath::RelativeDeployment);
        // A typed name is taken like a chosen one: nothing checks it against the list.
        const QString skin = ComboBox1->currentText();
        key.write(SettingsValue::SkinName, skin);
        // The current-skin record installation may hand to QIP: the skin, then "1".
        Memo2->setPlainText(skin + QStringLiteral("\n1"));
        Memo1->clear();

        // A name that could lead outside the staging folder is never used to read a file.
        if (refuseUnusableSkinName(skin))
            return;
        Memo1->setPlainText(engine::readSkinDescription(Edit1->text(), skin));

        if (key.exists(SettingsValue::Help))
            Label21->setText(TextTable().text(QStringLiteral("Help"), QStringLiteral("2")));
    }
    Button2->setEnabled(true);
    Button3->setEnabled(true);
}
