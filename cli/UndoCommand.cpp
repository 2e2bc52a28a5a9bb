// lumeno undo: undoes the newest installation, as the menu does.

#include "cli/Commands.h"

#include "engine/InstallRecordStore.h"
#include "engine/Undo.h"

namespace {

QString kindName(engine::UndoKind kind)
{
    switch (kind) {
    case engine::UndoKind::Undone:
        return QStringLiteral("undone");
    case engine::UndoKind::Incomplete:
        return QStringLiteral("incomplete");
    case engine::UndoKind::NothingToUndo:
        return QStringLiteral("nothingToUndo");
    case engine::UndoKind::RecordDamaged:
        return QStringLiteral("recordDamaged");
    case engine::UndoKind::ChangedSince:
        return QStringLiteral("changedSince");
    case engine::UndoKind::AddedSince:
        return QStringLiteral("addedSince");
    }
    return QString();
}

// The names the message may quote from the newest record: the skin and the paths it wrote.
QStringList namesInNewestRecord()
{
    const QStringList records = engine::InstallRecord::recordFolders();
    engine::InstallRecord::Record record;
    QString reason;
    if (records.isEmpty() || !engine::InstallRecord::readManifest(records.last(), &record, &reason))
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
    const engine::UndoResult result = engine::undoNewestInstallation();
    out.set(QStringLiteral("result"), kindName(result.kind));
    out.set(QStringLiteral("message"), result.message);
    const ExitCode code = exitCodeOf(result.outcome());
    if (code == ExitCode::Done || code == ExitCode::DoneWithRemarks) {
        out.say(result.message, names);
        return code;
    }
    // A refusal says why on standard error, as every refusal does.
    throw CommandFailure{code, result.message, names};
}
