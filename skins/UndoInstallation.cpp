// The undo entry and Ctrl+Z: puts QIP's skin directory back as it was before the newest step the
// program remembers, says what was done, and lists the gallery's pages (and, after an addition,
// the skin list) again.

#include "app/Unit2.h"

#include "engine/History.h"
#include "gallery/SkinGallery.h"
#include "platform/Dialogs.h"
#include "skins/FillCatalogue.h"
#include "skins/SkinActions.h"

void TForm2::UndoLastInstallation()
{
    if (refuseWithoutQipRoot())
        return;
    const std::optional<engine::HistoryStep> step = engine::newestStep();
    const engine::UndoResult result = engine::undoNewestStep();
    // Only an addition's undo changes the staging folder the skin list shows.
    if (step && step->kind == engine::StepKind::Addition && result.kind == engine::UndoKind::Undone)
        FillSkinCatalogue(ComboBox1, Edit1->text(), true);
    if (auto *gallery = findChild<SkinGallery *>(QString(), Qt::FindDirectChildrenOnly))
        gallery->reload();
    platform::showMessage(result.message);
}
