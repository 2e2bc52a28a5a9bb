/*
 * Undoes, or after a crash forgets, the steps that are not installations: a removal to the Trash,
 * a switch of current.cfg, or an addition, which is handed to undoAddition and additionNeverTaken.
 * undoStep reads the record in a folder and dispatches by its kind. Each undo checks everything
 * before it changes anything, and it removes the record only after the change succeeded, so a
 * refused or failed undo leaves the record in place for another try. dropStepNeverTaken compares
 * the disk with the record, and it drops the record only when the step never began.
 */
#include "engine/StepUndo.h"

#include "engine/AdditionUndo.h"
#include "engine/InstallRecordStore.h"
#include "engine/StepRecord.h"
#include "platform/Checksum.h"
#include "platform/NativeFiles.h"
#include "platform/PutInPlace.h"
#include "platform/SafeFile.h"
#include "platform/SystemReason.h"

#include <QFileInfo>

namespace engine {

namespace {

using StepRecord::Kind;
using StepRecord::Record;

bool exists(const QString &path)
{
    // A dangling symbolic link counts as present. QFileInfo::exists follows links and is false for
    // a link whose target is gone, yet the name is still taken.
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

QString what(const Record &record)
{
    // Names the step for the messages. Switch leaves the switch so that the function always ends
    // in a return.
    switch (record.kind) {
    case Kind::Removal:
        return QStringLiteral("удаление скина «%1»").arg(record.skin);
    case Kind::Addition:
        return QStringLiteral("добавление скина «%1»").arg(record.skin);
    case Kind::Switch:
        break;
    }
    return QStringLiteral("выбор текущего скина «%1»").arg(record.skin);
}

// The folder in the Trash is the one the removal moved there. The undo moves it back whole and
// touches nothing inside it, so what was changed in it meanwhile comes back with it. Records of
// older versions hold the tree's fingerprint instead: the tree must be as it was. The device
// number is not compared: the path already names the file system, and btrfs subvolumes and
// removable disks may get another number after a restart.
bool stillInTrash(const Record &record)
{
    // A record with no Trash path has nothing to bring back.
    if (record.trashed.isEmpty())
        return false;
    if (!record.tree.isEmpty())
        return StepRecord::treeFingerprint(record.trashed) == record.tree;
    // Without a fingerprint, the identity decides. An inode of 0 means none was taken. Otherwise
    // the entry must still be a folder with the same inode and birth time.
    platform::EntryIdentity now;
    return record.identity.inode != 0 && platform::readEntryIdentity(record.trashed, &now) == 0 && now.folder
        && now.inode == record.identity.inode && now.bornNs == record.identity.bornNs;
}

UndoResult undoRemoval(const QString &folder, const Record &record)
{
    // All checks come before putInPlace, so a refusal changes nothing. The message names the Trash
    // path, or the skin's path when the record has none.
    if (!stillInTrash(record))
        return refusedStep(UndoKind::ChangedSince, record,
                           QStringLiteral("папки скина в корзине нет или она изменена\n\n%1")
                               .arg(record.trashed.isEmpty() ? record.path : record.trashed));
    if (exists(record.path))
        return refusedStep(UndoKind::PathTaken, record,
                           QStringLiteral("на месте скина теперь другая папка или файл\n\n%1").arg(record.path));
    if (const int error = platform::putInPlace(record.trashed, record.path))
        return refusedStep(
            UndoKind::Incomplete, record,
            QStringLiteral("папку не удалось вернуть из корзины (%1)").arg(platform::systemReason(error)));
    // These run only once the folder is back: the .trashinfo and the undo record go, and their
    // results are not checked.
    platform::removeFile(record.trashInfo);
    InstallRecord::removeRecord(folder);
    return {UndoKind::Undone,
            QStringLiteral("Удаление скина «%1» отменено: папка возвращена из корзины.\n\n%2")
                .arg(record.skin, record.path)};
}

UndoResult undoSwitch(const QString &folder, const Record &record)
{
    QByteArray now;
    const bool present = exists(record.config);
    // current.cfg must still hold exactly what the switch wrote, so a missing file or any edit
    // since refuses the undo.
    if (!present || !platform::readFileContents(record.config, &now) || platform::Sha256::hash(now) != record.after)
        return refusedStep(UndoKind::ChangedSince, record,
                           QStringLiteral("после него изменён файл\n\n%1").arg(record.config));
    QByteArray before;
    // When current.cfg did not exist before, nothing was saved and `before` stays empty.
    if (record.existed && !StepRecord::readSavedBefore(folder, record, &before))
        return {UndoKind::RecordDamaged,
                QStringLiteral("Последнее действие (%1) отменить нельзя: сохранённая копия current.cfg потеряна "
                               "или испорчена.\n\nНичего не изменено.")
                    .arg(what(record))};
    const bool ok = record.existed ? platform::replaceFileContents(record.config, before)
            && platform::setPermissions(record.config, record.mode) == 0
                                   : platform::removeFile(record.config) == 0;
    // On failure the record stays, so the undo can be tried again.
    if (!ok)
        return {UndoKind::Incomplete,
                QStringLiteral("Выбор текущего скина «%1» отменить не удалось: current.cfg не записан.\n\n%2")
                    .arg(record.skin, record.config)};
    InstallRecord::removeRecord(folder);
    return {UndoKind::Undone,
            QStringLiteral("Выбор текущего скина «%1» отменён: файл current.cfg %2.")
                .arg(record.skin,
                     record.existed ? QStringLiteral("возвращён прежний")
                                    : QStringLiteral("удалён: до выбора его не было"))};
}

bool neverTaken(const Record &record)
{
    if (record.kind == Kind::Addition)
        return additionNeverTaken(record);
    if (record.kind == Kind::Removal)
        return exists(record.path) && (record.trashed.isEmpty() || !exists(record.trashed));
    QByteArray now;
    const bool present = exists(record.config) && platform::readFileContents(record.config, &now);
    const QByteArray checksum = present ? platform::Sha256::hash(now) : QByteArray();
    // For example, a current.cfg that was absent before and is still absent gives an empty
    // checksum and asBefore true, so the step was never taken. When the switch wrote the very
    // content the file already held, before equals after, and the step is never judged untaken.
    const bool asBefore = record.existed ? present && checksum == record.before : !exists(record.config);
    return asBefore && checksum != record.after;
}

} // namespace

UndoResult refusedStep(UndoKind kind, const Record &record, const QString &why)
{
    return {
        kind,
        QStringLiteral("Последнее действие (%1) отменить нельзя: %2\n\nНичего не изменено.").arg(what(record), why)};
}

bool dropStepNeverTaken(const QString &folder)
{
    Record record;
    QString reason;
    // A damaged record is kept rather than dropped, because only a record read whole can show that
    // the step never began.
    if (!StepRecord::read(folder, &record, &reason) || !neverTaken(record))
        return false;
    // For a removal or an addition, the record's .trashinfo is removed along with the record.
    if (record.kind != Kind::Switch && !record.trashInfo.isEmpty())
        platform::removeFile(record.trashInfo);
    InstallRecord::removeRecord(folder);
    return true;
}

UndoResult undoStep(const QString &folder)
{
    Record record;
    QString reason;
    if (!StepRecord::read(folder, &record, &reason)) {
        // A damaged record is set aside so that it no longer stands in front of the older ones.
        // The message names where it went, or leaves that out when setting it aside failed.
        const QString aside = InstallRecord::setAside(folder);
        return {UndoKind::RecordDamaged,
                QStringLiteral("Последнее действие отменить нельзя: запись о нём повреждена (%1).\n"
                               "Файлы скинов не изменены.%2")
                    .arg(reason,
                         aside.isEmpty() ? QString()
                                         : QStringLiteral("\n\nЗапись убрана из списка отмен в папку\n%1").arg(aside))};
    }
    switch (record.kind) {
    case Kind::Removal:
        return undoRemoval(folder, record);
    case Kind::Addition:
        return undoAddition(folder, record);
    case Kind::Switch:
        break;
    }
    return undoSwitch(folder, record);
}

} // namespace engine
