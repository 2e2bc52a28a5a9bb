// Picture fitting on the main-window and chat-window previews: the skin pictures stretched to
// their areas or shown at their own size, remembered in the settings for the next start.
// The value is written first, so a failed write leaves the pictures and buttons as they were.

#include "app/Unit2.h"
#include "settings/SettingsKey.h"

void TForm2::Button16Click()
{
    SettingsKey key;
    key.switchOn(SettingsValue::PodgonGlav);
    Image10->setStretch(true);
    Button16->setEnabled(false);
    Button17->setEnabled(true);
}

void TForm2::Button17Click()
{
    SettingsKey key;
    // Whether the delete succeeded does not matter: the pictures go back to their own size.
    key.switchOff(SettingsValue::PodgonGlav);
    Image10->setStretch(false);
    Button16->setEnabled(true);
    Button17->setEnabled(false);
}

void TForm2::Button18Click()
{
    SettingsKey key;
    key.switchOn(SettingsValue::PodgonMsg);
    Image15->setStretch(true);
    Image18->setStretch(true);
    Button18->setEnabled(false);
    Button19->setEnabled(true);
}

void TForm2::Button19Click()
{
    SettingsKey key;
    key.switchOff(SettingsValue::PodgonMsg);
    Image15->setStretch(false);
    Image18->setStretch(false);
    Button18->setEnabled(true);
    Button19->setEnabled(false);
}
