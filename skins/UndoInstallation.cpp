// The undo entry and Ctrl+Z: puts QIP's skin directory back as it was before the newest step the
// program remembers, says what was done, and lists the gallery's pages again.

#include "app/Unit2.h"

#include "engine/History.h"
#include "gallery/SkinGallery.h"
#include "platform/Dialogs.h"
#include "skins/SkinActions.h"

void TForm2::UndoLastInstallation()
{
    if (refuseWithoutQipRoot())
        return;
    const engine::UndoResult result = engine::undoNewestStep();
    if (auto *gallery = findChild<SkinGallery *>(QString(), Qt::FindDirectChildrenOnly))
        gallery->reload();
    platform::showMessage(result.message);
}
