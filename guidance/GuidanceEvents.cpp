// The cues of the buttons that have no handler of their own for the pointer's entry.

#include "app/Unit2.h"

#include "platform/Events.h"
#include "settings/DataPaths.h"
#include "settings/SoundCues.h"

void TForm2::soundCueOnEntry(std::initializer_list<QWidget *> buttons)
{
    for (QWidget *button : buttons)
        platform::onMouseEnter(button, [] { playCue(DataPath::Deployment); });
}
