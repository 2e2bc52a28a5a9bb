// "Отменить последнюю установку": puts QIP's skin directory back as it was before the newest
// installation the program remembers, and says what was done.

#include "app/Unit2.h"

#include "engine/History.h"
#include "platform/Dialogs.h"
#include "skins/SkinActions.h"

void TForm2::UndoLastInstallation()
{
    if (refuseWithoutQipRoot())
        return;
    platform::showMessage(engine::undoNewestStep().message);
}
