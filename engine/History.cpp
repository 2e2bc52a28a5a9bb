/*
 * Reads the undo history from the folders InstallRecord::recordFolders lists, taking the last of
 * them as the newest step. A folder that StepRecord recognises is a removal, addition or switch;
 * any other folder is read as an installation manifest. newestStep names that step for
 * undoCaption. undoNewestStep looks at the list again on its own and hands the folder to undoStep
 * or undoNewestInstallation, so it undoes the captioned step only while the folders stay unchanged
 * between the two calls.
 */
#include "engine/History.h"

#include "engine/InstallRecordStore.h"
#include "engine/StepRecord.h"
#include "engine/StepUndo.h"

namespace engine {

namespace {

StepKind stepKindOf(StepRecord::Kind kind)
{
    switch (kind) {
    case StepRecord::Kind::Removal:
        return StepKind::Removal;
    case StepRecord::Kind::Addition:
        return StepKind::Addition;
    case StepRecord::Kind::Switch:
        // Switch leaves the switch and reaches the single return below, so every record kind maps
        // to a step kind.
        break;
    }
    return StepKind::Switch;
}

} // namespace

std::optional<HistoryStep> newestStep()
{
    const QStringList folders = InstallRecord::recordFolders();
    if (folders.isEmpty())
        return std::nullopt;
    const QString &folder = folders.last();
    QString reason;
    if (StepRecord::isStepRecord(folder)) {
        StepRecord::Record record;
        // An unreadable step record is still offered as a step, with an empty skin name, so the
        // caption uses its nameless form.
        if (!StepRecord::read(folder, &record, &reason))
            return HistoryStep{StepKind::Removal, QString()};
        return HistoryStep{stepKindOf(record.kind), record.skin};
    }
    InstallRecord::Record record;
    InstallRecord::readManifest(folder, &record, &reason);
    return HistoryStep{StepKind::Installation, record.skin};
}

QString undoCaption(const std::optional<HistoryStep> &step)
{
    if (!step)
        return QStringLiteral("Отменить последнее действие");
    // Addition and switch captions always include this quoted name, even when it is empty.
    const QString skin = QStringLiteral("«%1»").arg(step->skin);
    switch (step->kind) {
    case StepKind::Installation:
        return step->skin.isEmpty() ? QStringLiteral("Отменить установку")
                                    : QStringLiteral("Отменить установку ") + skin;
    case StepKind::Removal:
        return step->skin.isEmpty() ? QStringLiteral("Отменить удаление") : QStringLiteral("Отменить удаление ") + skin;
    case StepKind::Addition:
        return QStringLiteral("Отменить добавление ") + skin;
    case StepKind::Switch:
        break;
    }
    return QStringLiteral("Отменить выбор текущего скина ") + skin;
}

UndoResult undoNewestStep()
{
    const QStringList folders = InstallRecord::recordFolders();
    // This is the same test newestStep makes, so the step undone is the one the caption named.
    if (!folders.isEmpty() && StepRecord::isStepRecord(folders.last()))
        return undoStep(folders.last());
    return undoNewestInstallation();
}

} // namespace engine
