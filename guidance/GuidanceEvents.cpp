// The cues of the buttons that have no handler of their own for the pointer's entry.

#include "app/Unit2.h"

#include "platform/Events.h"
#include "settings/DataPaths.h"

void TForm2::bindGuidanceEvents()
{
    // The settings page's buttons and the pages' close buttons only sound a cue on entry.
    const QList<QWidget *> cueOnly{Button7,  Button8,  Button9,  Button10, Button11,
                                   Button12, Button13, Button14, Button15, BitBtn8};
    for (QWidget *button : cueOnly) {
        platform::onMouseEnter(button, [] { playCue(DataPath::Deployment); });
    }
}
