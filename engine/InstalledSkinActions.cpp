#include "engine/InstalledSkinActions.h"

#include "engine/InstallRecordStore.h"
#include "engine/Installation.h"
#include "engine/Outcome.h"
#include "engine/SkinPaths.h"
#include "engine/StepRecord.h"
#include "platform/Checksum.h"
#include "platform/NativeFiles.h"
#include "platform/Paths.h"
#include "platform/SafeFile.h"
#include "platform/SystemReason.h"
#include "platform/TextList.h"
#include "platform/Trash.h"

namespace engine {

namespace {

InstalledSkin installedSkinNamed(const QString &root, const QString &name)
{
    if (const std::optional<InstalledSkin> skin = findInstalledSkin(root, name))
        return *skin;
    throw Refusal(QStringLiteral("Установленного скина «%1» нет в папке скинов QIP.").arg(name));
}

// The record of a switch: current.cfg before (its content saved in the record) and after.
StepRecord::Record switchRecord(const QString &root, const QString &skin, const QByteArray &after, QByteArray *before)
{
    StepRecord::Record record;
    record.kind = StepRecord::Kind::Switch;
    record.skin = skin;
    record.root = root;
    record.time = QDateTime::currentDateTimeUtc();
    record.config = platform::nativePath(SkinPath::currentSkinFile(root));
    record.after = platform::Sha256::hash(after);
    platform::EntryState state;
    if (platform::readEntryState(record.config, &state) == 0 && state.kind == platform::EntryState::File
        && platform::readFileContents(record.config, before)) {
        record.existed = true;
        record.mode = state.mode;
        record.before = platform::Sha256::hash(*before);
    }
    return record;
}

} // namespace

QString makeCurrentSkin(const QString &root, const QString &name)
{
    const InstalledSkin skin = installedSkinNamed(root, name);
    const QStringList lines = currentSkinRecordFor(skin.name);
    QByteArray before;
    const StepRecord::Record record = switchRecord(root, skin.name, platform::textLinesBytes(lines), &before);
    if (record.existed && record.before == record.after)
        return skin.name;
    QString folder;
    // Without a record the switch goes on, as an installation does: it only cannot be undone.
    const bool recorded = StepRecord::write(record, before, &folder) == 0;
    try {
        platform::saveTextLines(SkinPath::currentSkinFile(root), lines);
    } catch (const platform::Error &) {
        if (recorded)
            InstallRecord::removeRecord(folder);
        throw;
    }
    return skin.name;
}

QString whyNotRemovable(const InstalledSkin &skin)
{
    if (skin.stock)
        return QStringLiteral("Стандартный скин «%1» удалить нельзя: остальные скины берут из него смайлики.")
            .arg(skin.name);
    if (skin.current)
        return QStringLiteral("Скин «%1» — текущий скин QIP, удалить его нельзя. "
                              "Сначала сделайте текущим другой скин.")
            .arg(skin.name);
    return QString();
}

QString removeInstalledSkin(const QString &root, const QString &name)
{
    const InstalledSkin skin = installedSkinNamed(root, name);
    if (const QString why = whyNotRemovable(skin); !why.isEmpty())
        throw Refusal(why);
    StepRecord::Record record;
    record.kind = StepRecord::Kind::Removal;
    record.skin = skin.name;
    record.root = root;
    record.time = QDateTime::currentDateTimeUtc();
    record.path = skin.folder;
    const auto failed = [&](int error) {
        return platform::Error(QStringLiteral("Скин «%1» не удалось переместить в корзину: %2")
                                   .arg(skin.name, platform::systemReason(error)));
    };
    // The undo moves the folder back whole: it needs to know only that the folder then in the
    // Trash is this one, which a rename keeps.
    if (const int error = platform::readEntryIdentity(skin.folder, &record.identity))
        throw failed(error);
    // Where the folder goes is known, and written down, before it moves: a crash in between
    // leaves a record of a removal that never happened, which the next start drops.
    platform::TrashedEntry trashed;
    if (const int error = platform::reserveInTrash(skin.folder, &trashed))
        throw failed(error);
    record.trashed = trashed.trashedPath;
    record.trashInfo = trashed.infoPath;
    QString folder;
    const bool recorded = StepRecord::write(record, {}, &folder) == 0;
    if (const int error = platform::putInTrash(skin.folder, trashed)) {
        if (recorded)
            InstallRecord::removeRecord(folder);
        throw failed(error);
    }
    return trashed.trashedPath;
}

} // namespace engine
