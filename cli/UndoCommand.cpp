// lumeno undo: undoes the newest step of the history (an installation, an addition, a removal, a
// switch of the current skin), as the menu does.

#include "cli/Commands.h"

#include "engine/History.h"
#include "engine/InstallRecordStore.h"
#include "engine/StepRecord.h"

namespace {

// In the order of engine::UndoKind.
const char *const KindNames[]
    = {"undone", "incomplete", "nothingToUndo", "recordDamaged", "changedSince", "addedSince", "pathTaken"};
static_assert(std::size(KindNames) == std::size_t(engine::UndoKind::PathTaken) + 1);

// In the order of engine::StepKind.
const char *const StepNames[] = {"installation", "removal", "switch", "addition"};
static_assert(std::size(StepNames) == std::size_t(engine::StepKind::Addition) + 1);

// The names the message may quote from the newest record: the skin and the paths it wrote.
QStringList namesInNewestRecord()
{
    const QStringList records = engine::InstallRecord::recordFolders();
    if (records.isEmpty())
        return {};
    QString reason;
    if (engine::StepRecord::Record step; engine::StepRecord::read(records.last(), &step, &reason))
        return {step.skin, step.path, step.trashed, step.config};
    engine::InstallRecord::Record record;
    if (!engine::InstallRecord::readManifest(records.last(), &record, &reason))
        return {};
    QStringList names{record.skin};
    for (const auto &file : record.files)
        names << file.path;
    for (const auto &folder : record.folders)
        names << folder.path;
    return names;
}

} // namespace

ExitCode undoCommand(const Invocation &call, Output &out)
{
    clearUnfinishedWorkOf(rootOfRun(call));
    const QStringList names = namesInNewestRecord();
    if (const std::optional<engine::HistoryStep> step = engine::newestStep())
        out.set(QStringLiteral("step"), jsonName(step->kind, StepNames));
    const engine::UndoResult result = engine::undoNewestStep();
    out.set(QStringLiteral("result"), jsonName(result.kind, KindNames));
    out.set(QStringLiteral("message"), result.message);
    const ExitCode code = exitCodeOf(result.outcome());
    if (code == ExitCode::Done || code == ExitCode::DoneWithRemarks) {
        out.say(result.message, names);
        return code;
    }
    // A refusal says why on standard error, as every refusal does.
    throw CommandFailure{code, result.message, names};
}
