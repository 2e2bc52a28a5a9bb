// The main window's start-up state, established from the settings and the text table.

#include "app/Unit2.h"

#include "engine/Description.h"
#include "engine/SkinNames.h"
#include "platform/ImageBox.h"
#include "platform/Sound.h"
#include "settings/DataPaths.h"
#include "settings/SettingsKey.h"
#include "settings/TextTable.h"
#include "skins/FillCatalogue.h"

#include <QTimer>

void TForm2::FormCreate()
{
    {
        SettingsKey key;

        if (!key.exists(SettingsValue::Dir)) {
            // No QIP root yet: this cue sounds whether sounds are on or not.
            platform::playSound(DataPath::RelativeNo);
            Memo1->clear();
            const TextTable table;
            Edit1->setText(table.text(QStringLiteral("Error"), QStringLiteral("0")));
            Label21->setText(table.text(QStringLiteral("Help"), QStringLiteral("0")));
            ComboBox1->setEnabled(false);
            Button2->setEnabled(false);
            Button3->setEnabled(false);
        }
        if (key.exists(SettingsValue::PodgonGlav)) {
            buildPreviewPages();
            Image10->setStretch(true);
            Button16->setEnabled(false);
            Button17->setEnabled(true);
        }
        if (key.exists(SettingsValue::PodgonMsg)) {
            buildPreviewPages();
            Image15->setStretch(true);
            Image18->setStretch(true);
            Button18->setEnabled(false);
            Button19->setEnabled(true);
        }
        if (key.exists(SettingsValue::Dir))
            Edit1->setText(key.read(SettingsValue::Dir));
        if (key.exists(SettingsValue::SkinName)) {
            // Setting the text from code is no selection: ComboBox1Change does not run.
            ComboBox1->setEditText(key.read(SettingsValue::SkinName));
            // A stored name that could lead outside the staging folder is never used to read a file.
            // A refused name or an unreadable description raises here and ends start-up: the
            // steps below are not taken.
            engine::requireUsableSkinName(ComboBox1->currentText());
            Memo1->setPlainText(engine::readSkinDescription(key.read(SettingsValue::Dir), ComboBox1->currentText()));
        }
        if (!key.exists(SettingsValue::Help)) {
            const TextTable table;
            showHintKeepingHeading(table.text(QStringLiteral("Help"), QStringLiteral("1(choice)")));
        }
        if (key.exists(SettingsValue::Help)) {
            const TextTable table;
            showHintKeepingHeading(table.text(QStringLiteral("Help"), QStringLiteral("1(2)(choice)")));
            Button7->hide();
            Button8->show();
        }
        if (key.exists(SettingsValue::LoadSkinQIP)) {
            CheckBox1->setChecked(true);
            Button11->hide();
            Button12->show();
        }
        if (key.exists(SettingsValue::Sound)) {
            Button9->hide();
            Button10->show();
        }
    }

    // Without a root this searches under the no-root notice, which normally finds nothing.
    FillSkinCatalogue(ComboBox1, Edit1->text(), false);

    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet2), false);
    PageControl1->setCurrentWidget(TabSheet1);
}
