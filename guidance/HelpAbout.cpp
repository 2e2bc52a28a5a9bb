// The main window's "Помощь" and "О программе": the help file and the About box.

#include "app/Unit2.h"

#include "guidance/Unit4.h"
#include "platform/Desktop.h"
#include "settings/DataPaths.h"
#include "settings/SoundCues.h"

void TForm2::Button5Click()
{
    playCue(DataPath::Click);
    // The desktop's help viewer runs on its own; whether it could open the file is its affair.
    platform::openWithDesktop(DataPath::HelpFile);
}

void TForm2::Button6Click()
{
    playCue(DataPath::Click);
    // Modeless: the main window stays usable, and a second press only brings the box forward.
    Form4->show();
    Form4->raise();
    Form4->activateWindow();
}
