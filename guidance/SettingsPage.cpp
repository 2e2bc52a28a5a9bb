// The settings page: three switches, each a pair of buttons of which one shows. The setting
// is changed first, so switching on with a store that cannot be written raises its error and
// leaves the pair as it was. Switching off deletes the value, and the store's delete reports
// nothing: if it cannot be made, the pair turns anyway and the value is back at the next start.

#include "app/Unit2.h"

#include "settings/SettingsKey.h"

void TForm2::Button7Click()
{
    SettingsKey key;
    key.switchOn(SettingsValue::Help);
    Button7->hide();
    Button8->show();
}

void TForm2::Button8Click()
{
    SettingsKey key;
    key.switchOff(SettingsValue::Help);
    Button7->show();
    Button8->hide();
}

void TForm2::Button9Click()
{
    SettingsKey key;
    key.switchOn(SettingsValue::Sound);
    Button9->hide();
    Button10->show();
}

void TForm2::Button10Click()
{
    SettingsKey key;
    key.switchOff(SettingsValue::Sound);
    Button9->show();
    Button10->hide();
}

void TForm2::Button11Click()
{
    SettingsKey key;
    key.switchOn(SettingsValue::LoadSkinQIP);
    Button11->hide();
    Button12->show();
    CheckBox1->setChecked(true);
}

void TForm2::Button12Click()
{
    SettingsKey key;
    key.switchOff(SettingsValue::LoadSkinQIP);
    Button11->show();
    Button12->hide();
    CheckBox1->setChecked(false);
}
