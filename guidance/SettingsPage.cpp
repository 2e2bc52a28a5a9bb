// The settings page: three switches, each a pair of buttons of which one shows. The setting
// is changed first, so switching on with a store that cannot be written raises its error and
// leaves the pair as it was. Switching off deletes the value, and the store's delete reports
// nothing: if it cannot be made, the pair turns anyway and the value is back at the next start.

#include "app/Unit2.h"
#include "settings/DataPaths.h"
#include "settings/SettingsKey.h"
#include "settings/SoundCues.h"

namespace {

// Switches the flag and shows the button that turns it back: `turnOn` while it is off,
// `turnOff` while it is on.
void switchFlag(const QString &flag, bool on, QWidget *turnOn, QWidget *turnOff)
{
    SettingsKey key;
    if (on) {
        key.switchOn(flag);
        turnOn->hide();
        turnOff->show();
    } else {
        key.switchOff(flag);
        turnOn->show();
        turnOff->hide();
    }
}

} // namespace

void TForm2::Button7Click()
{
    switchFlag(SettingsValue::Help, true, Button7, Button8);
}

void TForm2::Button8Click()
{
    switchFlag(SettingsValue::Help, false, Button7, Button8);
}

void TForm2::Button9Click()
{
    switchFlag(SettingsValue::Sound, true, Button9, Button10);
    prepareCues(SettingsKey()); // the first cues after this start at once
}

void TForm2::Button10Click()
{
    switchFlag(SettingsValue::Sound, false, Button9, Button10);
}

// Loading the skin in QIP also shows on the main page's check box.
void TForm2::Button11Click()
{
    switchFlag(SettingsValue::LoadSkinQIP, true, Button11, Button12);
    CheckBox1->setChecked(true);
}

void TForm2::Button12Click()
{
    switchFlag(SettingsValue::LoadSkinQIP, false, Button11, Button12);
    CheckBox1->setChecked(false);
}
